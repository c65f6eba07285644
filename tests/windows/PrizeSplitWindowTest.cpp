// The prize split window: the five amounts from the pool and the percentages,
// the error that stops the calculation, and what showing the window resets.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <array>
#include <functional>
#include <string>

#include "clock/MainWindow.h"
#include "clock/PrizeSplitWindow.h"
#include "clock/RebuysAddOnsWindow.h"
#include "platform/Boxes.h"
#include "platform/FloatText.h"
#include "platform/PictureButton.h"
#include "platform/QtText.h"
#include "tests/support/AppDirFixture.h"
#include "tests/support/KeysBack.h"

namespace {

using Five = std::array<const char*, 5>;

class PrizeSplit : public AppDirFixture {
protected:
    void SetUp() override
    {
        AppDirFixture::SetUp();
        createForms();
    }
    void type(const char* pool, const Five& percents)
    {
        setTextOf(PrizeSplitCalculation->PrizeToSplit, pool);
        QLineEdit* const boxes[] = {PrizeSplitCalculation->Percent1, PrizeSplitCalculation->Percent2,
                                    PrizeSplitCalculation->Percent3, PrizeSplitCalculation->Percent4,
                                    PrizeSplitCalculation->Percent5};
        for (int i = 0; i < 5; ++i)
            setTextOf(boxes[i], percents[i]);
    }
    std::array<std::string, 5> amounts() const
    {
        return {textOf(PrizeSplitCalculation->Pos1), textOf(PrizeSplitCalculation->Pos2),
                textOf(PrizeSplitCalculation->Pos3), textOf(PrizeSplitCalculation->Pos4),
                textOf(PrizeSplitCalculation->Pos5)};
    }
};

struct SplitCase {
    const char* pool;
    Five percents;
    Five amounts;
};

const SplitCase SplitCases[] = {
    {"300", {"60", "30", "10", "0", "0"}, {"180", "90", "30", "0", "0"}},
    {"333", {"60", "30", "10", "0", "0"}, {"199.8", "99.9", "33.3", "0", "0"}},
    {"77", {"60", "30", "10", "0", "0"}, {"46.2", "23.1", "7.7", "0", "0"}},
    {"101", {"50", "50", "0", "0", "0"}, {"50.5", "50.5", "0", "0", "0"}},
    {"1000", {"33.3", "12.5", " 7 ", "-5", "150"}, {"333", "125", "70", "-50", "1500"}},
    {"100", {"33.33333", "1e1", "0.5", "+2", "1."}, {"33.33333", "10", "0.5", "2", "1"}},
    {"10", {"1", "0.01", "0.001", "0", "0"}, {"0.1", "0.001", "0.0001", "0", "0"}},
    {"1", {"0.0001", "0", "0", "0", "0"}, {"1E-6", "0", "0", "0", "0"}},
    {"1e20", {"100", "0", "0", "0", "0"}, {"1E20", "0", "0", "0", "0"}},
    {"0", {"60", "30", "10", "0", "0"}, {"0", "0", "0", "0", "0"}},
    {" 250.5", {"100", "0", "0", "0", "0"}, {"250.5", "0", "0", "0", "0"}},
};

TEST_F(PrizeSplit, SplitsThePoolByPercentages)
{
    for (const SplitCase& c : SplitCases) {
        type(c.pool, c.percents);
        PrizeSplitCalculation->BtnCalculateClick(PrizeSplitCalculation->BtnCalculate);
        const auto shown = amounts();
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(shown[i], c.amounts[i]) << "pool " << c.pool << ", place " << i + 1;
        }
    }
    EXPECT_TRUE(BoxScript::shown().empty());
}

TEST_F(PrizeSplit, ArithmeticIsExtendedThenRoundedToADouble)
{
    // 10 x 0.01 x 3 in doubles is 0.30000000000000004; in extended
    // precision, rounded to a double once, it is the double nearest 0.3.
    EXPECT_EQ(PrizeSplitShare("3", "10"), 0.3);
    EXPECT_EQ(PrizeSplitShare("3", "5"), 0.15);
    EXPECT_EQ(FloatToStr(PrizeSplitShare("333", "60")), "199.8");
}

struct BadCase {
    const char* pool;
    Five percents;
    Five amounts; // after the failed calculation, from all "7"
};

const BadCase BadCases[] = {
    // A bad percentage in the third place: places 1 and 2 computed, 3 to 5 as they were.
    {"300", {"60", "30", "abc", "0", "0"}, {"180", "90", "7", "7", "7"}},
    {"300", {"60", "30", "", "0", "0"}, {"180", "90", "7", "7", "7"}},
    {"300", {"60", "30", "10", "0", "5%"}, {"180", "90", "30", "0", "7"}},
    {"300", {"1,5", "30", "10", "0", "0"}, {"7", "7", "7", "7", "7"}},
    // The pool is read for every place, so it fails the first.
    {"$300", {"60", "30", "10", "0", "0"}, {"7", "7", "7", "7", "7"}},
    {"", {"60", "30", "10", "0", "0"}, {"7", "7", "7", "7", "7"}},
};

TEST_F(PrizeSplit, TheFirstTextThatIsNoNumberStopsTheRestWithOneMessage)
{
    for (const BadCase& c : BadCases) {
        for (QLineEdit* pos : {PrizeSplitCalculation->Pos1, PrizeSplitCalculation->Pos2, PrizeSplitCalculation->Pos3,
                               PrizeSplitCalculation->Pos4, PrizeSplitCalculation->Pos5})
            pos->setText("7");
        BoxScript::clear();
        type(c.pool, c.percents);
        PrizeSplitCalculation->BtnCalculateClick(PrizeSplitCalculation->BtnCalculate);
        const auto shown = amounts();
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(shown[i], c.amounts[i]) << "pool '" << c.pool << "', place " << i + 1;
        ASSERT_EQ(BoxScript::shown().size(), 1u) << c.pool;
        EXPECT_EQ(BoxScript::shown()[0].kind, BoxKind::MessageDialog);
        EXPECT_EQ(BoxScript::shown()[0].caption, "Tavendor Dealvane");
        EXPECT_EQ(BoxScript::shown()[0].text, "Error! Please use integer values only.");
    }
}

// The window shown from the rebuys/add-ons window and given the keys.
class PrizeSplitKeys : public PrizeSplit {
protected:
    void SetUp() override
    {
        PrizeSplit::SetUp();
        AddOnForm->BtnPrizeSplitClick(AddOnForm);
        ASSERT_TRUE(QTest::qWaitForWindowActive(PrizeSplitCalculation));
    }
};

std::vector<QLineEdit*> typedBoxes()
{
    return {PrizeSplitCalculation->PrizeToSplit, PrizeSplitCalculation->Percent1, PrizeSplitCalculation->Percent2,
            PrizeSplitCalculation->Percent3,     PrizeSplitCalculation->Percent4, PrizeSplitCalculation->Percent5};
}

TEST_F(PrizeSplitKeys, TheWindowOpensWithTheKeysInThePool)
{
    EXPECT_EQ(QApplication::focusWidget(), PrizeSplitCalculation->PrizeToSplit);
}

// After the error the keys are in the box of the first text that is no
// number, its text selected, wherever they were when the calculation was
// pressed: the next keys replace it and no other box changes.
TEST_F(PrizeSplitKeys, TheFirstWrongBoxGetsTheKeysBackWhateverWayTheCalculationRan)
{
    struct Way {
        const char* name;
        std::function<void(QLineEdit* wrong)> press;
    };
    const Way ways[] = {
        {"the button, keys in the wrong box",
         [](QLineEdit* wrong) {
             QTest::mouseClick(wrong, Qt::LeftButton);
             QTest::mouseClick(PrizeSplitCalculation->CalcPrizeSplitBtn, Qt::LeftButton);
         }},
        {"a click into another box and keys there, then the button",
         [](QLineEdit* wrong) {
             QLineEdit* other = wrong == PrizeSplitCalculation->PrizeToSplit ? PrizeSplitCalculation->Percent5
                                                                              : PrizeSplitCalculation->PrizeToSplit;
             QTest::mouseClick(other, Qt::LeftButton);
             other->selectAll();
             QTest::keyClicks(other, "500");
             QTest::mouseClick(PrizeSplitCalculation->CalcPrizeSplitBtn, Qt::LeftButton);
         }},
        {"Shift+Tab, then the hidden twin",
         [](QLineEdit* wrong) {
             QTest::mouseClick(wrong, Qt::LeftButton);
             QTest::keyClick(wrong, Qt::Key_Backtab);
             PrizeSplitCalculation->BtnCalculate->click();
         }},
    };
    struct Case { const char* pool; Five percents; QLineEdit* wrong; };
    const Case cases[] = {
        {"500", {"60", "30", "10", "qq", "0"}, PrizeSplitCalculation->Percent4},
        {"$500", {"60", "30", "10", "0", "0"}, PrizeSplitCalculation->PrizeToSplit},
        // A place reads its percentage before the pool.
        {"$500", {"x", "30", "10", "0", "0"}, PrizeSplitCalculation->Percent1},
        {"500", {"60", "30", "a", "0", "b"}, PrizeSplitCalculation->Percent3},
    };
    for (const Case& c : cases) {
        for (const Way& way : ways) {
            SCOPED_TRACE(c.wrong->objectName().toStdString() + ", " + way.name);
            type(c.pool, c.percents);
            BoxScript::clear();
            way.press(c.wrong);
            EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{"Error! Please use integer values only."});
            std::vector<QString> others;
            for (QLineEdit* box : typedBoxes())
                if (box != c.wrong)
                    others.push_back(box->text());
            expectKeysBackIn(c.wrong, "34");
            std::vector<QString> othersAfter;
            for (QLineEdit* box : typedBoxes())
                if (box != c.wrong)
                    othersAfter.push_back(box->text());
            EXPECT_EQ(othersAfter, others);
        }
    }
}

TEST_F(PrizeSplit, ShowingResetsTheAmountsAndKeepsWhatWasTyped)
{
    EXPECT_EQ(fromQ(PrizeSplitCalculation->windowTitle()), "Prize Split Calculation");
    EXPECT_EQ(textOf(PrizeSplitCalculation->Percent1), "60");
    EXPECT_EQ(textOf(PrizeSplitCalculation->Percent3), "10");
    for (QLineEdit* pos : {PrizeSplitCalculation->Pos1, PrizeSplitCalculation->Pos5})
        EXPECT_TRUE(pos->isReadOnly());
    EXPECT_TRUE(PrizeSplitCalculation->BtnCalculate->isHidden());
    EXPECT_EQ(fromQ(PrizeSplitCalculation->BtnCalculate->text()), "Calculate");

    type("500", {"50", "30", "20", "0", "0"});
    PrizeSplitCalculation->show();
    QTest::mouseClick(PrizeSplitCalculation->CalcPrizeSplitBtn, Qt::LeftButton);
    EXPECT_EQ(amounts()[0], "250");
    QTest::mouseClick(PrizeSplitCalculation->HideBtn, Qt::LeftButton);
    EXPECT_FALSE(PrizeSplitCalculation->isVisible());

    PrizeSplitCalculation->show();
    for (const std::string& amount : amounts())
        EXPECT_EQ(amount, "0");
    EXPECT_EQ(textOf(PrizeSplitCalculation->PrizeToSplit), "500");
    EXPECT_EQ(textOf(PrizeSplitCalculation->Percent1), "50");

    // The next prize-pool change overwrites the typed amount, the amounts stay.
    QTest::mouseClick(PrizeSplitCalculation->CalcPrizeSplitBtn, Qt::LeftButton);
    Form1->UpdatePrizePool();
    EXPECT_EQ(textOf(PrizeSplitCalculation->PrizeToSplit), std::to_string(Form1->PrizePool));
    EXPECT_EQ(amounts()[0], "250");
}

TEST_F(PrizeSplit, ButtonsFollowThePictureRule)
{
    PictureButton* calc = PrizeSplitCalculation->CalcPrizeSplitBtn;
    PrizeSplitCalculation->show();
    QTest::mouseClick(calc, Qt::LeftButton);
    ASSERT_FALSE(calc->pictureLog().empty());
    EXPECT_EQ(calc->pictureLog().front(), Form1->AppDir + "//images//CalcPrizeSplitBtnDown.jpg");
    EXPECT_EQ(calc->lastPicture(), Form1->AppDir + "//images//CalcPrizeSplitBtnOver.jpg");
    QTest::mouseClick(PrizeSplitCalculation->HideBtn, Qt::LeftButton);
    EXPECT_EQ(PrizeSplitCalculation->HideBtn->lastPicture(), Form1->AppDir + "//images//HideWindowBtn1Over.jpg");
}

} // namespace
