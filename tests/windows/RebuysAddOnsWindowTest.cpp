// The rebuys and add-ons window: its totals, counts and displays, the prize
// pool they feed and the game state saved after them.
#include <QApplication>
#include <QComboBox>
#include <QEnterEvent>
#include <QLineEdit>
#include <QTest>
#include <climits>
#include <filesystem>
#include <functional>

#include "clock/MainWindow.h"
#include "clock/PrizeSplitWindow.h"
#include "clock/SetupWindow.h"
#include "clock/RebuysAddOnsWindow.h"
#include "data/ClientDataSet.h"
#include "platform/Boxes.h"
#include "platform/PictureButton.h"
#include "platform/QtText.h"
#include "tests/support/AppDirFixture.h"
#include "tests/support/KeysBack.h"
#include "tests/support/PointerEvents.h"

namespace {



// Everything a click may change, to show that a refused click changed nothing.
struct Snapshot {
    int32_t prize, chips, manualCash, manualChips;
    std::vector<std::string> texts;
    bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot()
{
    Snapshot s{AddOnForm->AddOnPrize, AddOnForm->AddOnChipsTotal, AddOnForm->ManualCashTotal,
               AddOnForm->ManualChipsTotal, {}};
    for (const QLineEdit* edit :
         {AddOnForm->NumRebuys, AddOnForm->NumAddOns, AddOnForm->AddOnTotal, AddOnForm->ManualAdjustChips,
          AddOnForm->TotalExtraCash, AddOnForm->ManualAdjustCash, AddOnForm->PlayerEntries,
          AddOnForm->TotalPrizePool, AddOnForm->Shortfall})
        s.texts.push_back(textOf(edit));
    s.texts.push_back(fromQ(Form1->PrizeLabel->text()));
    return s;
}

class AddOns : public AppDirFixture {
protected:
    void SetUp() override
    {
        AppDirFixture::SetUp();
        createForms();
        StartForm->Runners->setText("10");
        StartForm->StartingChips->setText("1000");
        StartForm->BuyInCost->setText("10");
        StartForm->NonCashPrizeValue->setText("0");
        StartForm->MinPrize->setText("0");
        StartForm->CurrencySymbol->setText("$");
        StartForm->RebuyCost->setText("10");
        StartForm->RebuyChips->setText("3000");
        StartForm->AddOnCost->setText("10");
        StartForm->AddOnChips->setText("3000");
        Form1->PlayersRemaining->setEditText("10");
        Form1->UpdatePrizePool();
        std::filesystem::remove(path("CurrentGameState.xml"));
        BoxScript::clear();
    }
    // The record of the game state file as it is on disk now.
    int32_t saved(const char* column)
    {
        TClientDataSet state("state");
        state.LoadFromFile(path("CurrentGameState.xml"));
        state.First();
        return state.FieldByName(column).GetAsInteger();
    }
};

} // namespace

TEST_F(AddOns, CreationZeroesTotalsAndShowsTheSymbol)
{
    StartForm->CurrencySymbol->setText("EUR");
    AddOnForm->AddOnPrize = 5;
    AddOnForm->AddOnChipsTotal = 6;
    AddOnForm->ManualCashTotal = 7;
    AddOnForm->ManualChipsTotal = 8;
    AddOnForm->NumRebuys->setText("3");
    AddOnForm->TotalPrizePool->setText("$100");
    AddOnForm->NumberOfAddOns->setText("4");
    AddOnForm->FormCreate(AddOnForm);
    EXPECT_EQ(AddOnForm->AddOnPrize, 0);
    EXPECT_EQ(AddOnForm->AddOnChipsTotal, 0);
    EXPECT_EQ(AddOnForm->ManualCashTotal, 0);
    EXPECT_EQ(AddOnForm->ManualChipsTotal, 0);
    for (const QLineEdit* edit :
         {AddOnForm->NumRebuys, AddOnForm->NumAddOns, AddOnForm->AddOnTotal, AddOnForm->ManualAdjustChips})
        EXPECT_EQ(textOf(edit), "0") << edit->objectName().toStdString();
    for (const QLineEdit* edit : {AddOnForm->TotalExtraCash, AddOnForm->ManualAdjustCash, AddOnForm->PlayerEntries,
                                  AddOnForm->NonCashPrizeValue, AddOnForm->Shortfall})
        EXPECT_EQ(textOf(edit), "EUR0") << edit->objectName().toStdString();
    EXPECT_EQ(textOf(AddOnForm->TotalPrizePool), "$100");
    EXPECT_EQ(textOf(AddOnForm->NumberOfAddOns), "4");
    EXPECT_EQ(textOf(AddOnForm->AddOnAmount), "500");
    EXPECT_EQ(textOf(AddOnForm->CashToAdd), "10");
}

TEST_F(AddOns, WindowHoldsItsControlsAndHiddenTwins)
{
    struct Twin { QPushButton* button; const char* caption; };
    const Twin twins[] = {
        {AddOnForm->AddOnButton, "Add Chips"}, {AddOnForm->BtnAddToPrize, "Add to Prize"},
        {AddOnForm->BtnRebuy, "Rebuy"},        {AddOnForm->BtnAddOn, "Add On"},
        {AddOnForm->BtnHideWindow, "Hide Window"}, {AddOnForm->BtnPrizeSplit, "Calculate Prize Split"},
    };
    for (const Twin& t : twins) {
        EXPECT_EQ(fromQ(t.button->text()), t.caption);
        EXPECT_TRUE(t.button->isHidden()) << t.caption;
    }
    for (const QLineEdit* edit :
         {AddOnForm->NumRebuys, AddOnForm->NumAddOns, AddOnForm->AddOnTotal, AddOnForm->ManualAdjustChips,
          AddOnForm->TotalExtraCash, AddOnForm->ManualAdjustCash, AddOnForm->PlayerEntries,
          AddOnForm->NonCashPrizeValue, AddOnForm->TotalPrizePool, AddOnForm->Shortfall})
        EXPECT_TRUE(edit->isReadOnly()) << edit->objectName().toStdString();
    for (const QLineEdit* edit : {AddOnForm->NumberOfAddOns, AddOnForm->AddOnAmount, AddOnForm->CashToAdd})
        EXPECT_FALSE(edit->isReadOnly()) << edit->objectName().toStdString();
    EXPECT_EQ(textOf(AddOnForm->NumberOfAddOns), "1");
}

TEST_F(AddOns, RebuyAddsCostAndChipsCountsItAndSavesAfter)
{
    AddOnForm->BtnRebuyClick(AddOnForm->BtnRebuy);
    EXPECT_EQ(AddOnForm->AddOnPrize, 10);
    EXPECT_EQ(AddOnForm->AddOnChipsTotal, 3000);
    EXPECT_EQ(textOf(AddOnForm->NumRebuys), "1");
    EXPECT_EQ(textOf(AddOnForm->TotalExtraCash), "$10");
    EXPECT_EQ(textOf(AddOnForm->AddOnTotal), "3000");
    EXPECT_EQ(fromQ(Form1->PrizeLabel->text()), "PRIZE POOL: $110");
    EXPECT_EQ(textOf(AddOnForm->TotalPrizePool), "$110");
    EXPECT_EQ(saved("Rebuys"), 1);
    EXPECT_EQ(saved("AddOnChipsTotal"), 3000);
    EXPECT_EQ(saved("AddOnPrize"), 10);
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{});
}

TEST_F(AddOns, RebuyRebuildsTheCapTableWithTheLargerStacks)
{
    StartForm->BlindStructure->setItemIndex(0);
    Form1->PlayersRemaining->setEditText("4");
    AddOnForm->BtnRebuyClick(AddOnForm->BtnRebuy);
    // (10 x 1000 + 3000) / 4
    EXPECT_EQ(fromQ(Form1->AverageStack->text()), "3250");
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{});
}

TEST_F(AddOns, AddOnsTakeTheCountAtEachClick)
{
    struct Case { const char* count; int32_t prize, chips; const char* counted; };
    const Case cases[] = {{"3", 30, 9000, "3"}, {"-1", 20, 6000, "2"}, {"0", 20, 6000, "2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        AddOnForm->NumberOfAddOns->setText(c.count);
        AddOnForm->BtnAddOnClick(AddOnForm->BtnAddOn);
        EXPECT_EQ(AddOnForm->AddOnPrize, c.prize);
        EXPECT_EQ(AddOnForm->AddOnChipsTotal, c.chips);
        EXPECT_EQ(textOf(AddOnForm->NumAddOns), c.counted);
        EXPECT_EQ(textOf(AddOnForm->TotalExtraCash), "$" + std::to_string(c.prize));
        EXPECT_EQ(textOf(AddOnForm->AddOnTotal), std::to_string(c.chips));
        EXPECT_EQ(fromQ(Form1->PrizeLabel->text()), "PRIZE POOL: $" + std::to_string(100 + c.prize));
        EXPECT_EQ(saved("AddOns"), std::stoi(c.counted));
        EXPECT_EQ(saved("AddOnChipsTotal"), c.chips);
        EXPECT_EQ(saved("AddOnPrize"), c.prize);
    }
    EXPECT_EQ(textOf(AddOnForm->NumRebuys), "0");
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{});
}

TEST_F(AddOns, ManualChipsReachTheChipsNotThePrizeAndAreSaved)
{
    AddOnForm->BtnRebuyClick(AddOnForm->BtnRebuy);
    AddOnForm->AddOnAmount->setText("-500");
    AddOnForm->AddOnButtonClick(AddOnForm->AddOnButton);
    EXPECT_EQ(AddOnForm->AddOnChipsTotal, 2500);
    EXPECT_EQ(AddOnForm->ManualChipsTotal, -500);
    EXPECT_EQ(textOf(AddOnForm->AddOnTotal), "3000");
    EXPECT_EQ(textOf(AddOnForm->ManualAdjustChips), "-500");
    EXPECT_EQ(AddOnForm->AddOnPrize, 10);
    EXPECT_EQ(fromQ(Form1->PrizeLabel->text()), "PRIZE POOL: $110");
    EXPECT_EQ(saved("AddOnChipsTotal"), 2500);
    EXPECT_EQ(saved("ManualAdjustChips"), -500);
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{});
}

TEST_F(AddOns, ManualCashReachesThePrizeNotTheChips)
{
    AddOnForm->CashToAdd->setText("25");
    AddOnForm->BtnAddToPrizeClick(AddOnForm->BtnAddToPrize);
    AddOnForm->CashToAdd->setText("-5");
    AddOnForm->BtnAddToPrizeClick(AddOnForm->BtnAddToPrize);
    EXPECT_EQ(AddOnForm->AddOnPrize, 20);
    EXPECT_EQ(AddOnForm->ManualCashTotal, 20);
    EXPECT_EQ(AddOnForm->AddOnChipsTotal, 0);
    EXPECT_EQ(textOf(AddOnForm->ManualAdjustCash), "$20");
    EXPECT_EQ(textOf(AddOnForm->TotalExtraCash), "$0");
    EXPECT_EQ(fromQ(Form1->PrizeLabel->text()), "PRIZE POOL: $120");
    EXPECT_EQ(saved("AddOnPrize"), 20);
    EXPECT_EQ(saved("ManualAdjustCash"), 20);
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{});
}

TEST_F(AddOns, TotalsWrapAtThirtyTwoBits)
{
    AddOnForm->AddOnPrize = INT_MAX;
    AddOnForm->AddOnChipsTotal = INT_MAX;
    AddOnForm->BtnRebuyClick(AddOnForm->BtnRebuy);
    EXPECT_EQ(AddOnForm->AddOnPrize, INT_MIN + 9);
    EXPECT_EQ(AddOnForm->AddOnChipsTotal, INT_MIN + 2999);
    EXPECT_EQ(textOf(AddOnForm->TotalExtraCash), "$-2147483639");

    StartForm->AddOnCost->setText("100000");
    StartForm->AddOnChips->setText("100000");
    AddOnForm->NumberOfAddOns->setText("100000");
    AddOnForm->FormCreate(AddOnForm);
    AddOnForm->BtnAddOnClick(AddOnForm->BtnAddOn);
    EXPECT_EQ(AddOnForm->AddOnPrize, 1410065408);
    EXPECT_EQ(AddOnForm->AddOnChipsTotal, 1410065408);
    EXPECT_EQ(textOf(AddOnForm->NumAddOns), "100000");

    AddOnForm->CashToAdd->setText("-2147483648");
    AddOnForm->BtnAddToPrizeClick(AddOnForm->BtnAddToPrize);
    AddOnForm->BtnAddToPrizeClick(AddOnForm->BtnAddToPrize);
    EXPECT_EQ(AddOnForm->ManualCashTotal, 0);
    EXPECT_EQ(AddOnForm->AddOnPrize, 1410065408);
}

// Each box whose text a click reads, set to a text that is no whole number:
// the click is refused with the conversion error, shown once, and changes
// nothing, the game state file included. A box of this window is refused
// there; the set-up window's settings and the read-only counts go to the
// exception box.
TEST_F(AddOns, TextThatIsNoWholeNumberChangesNothingAndSaysSoOnce)
{
    struct Case { QLineEdit* box; QPushButton* twin; BoxKind kind; };
    const Case cases[] = {
        {StartForm->RebuyCost, AddOnForm->BtnRebuy, BoxKind::ExceptionBox},
        {StartForm->RebuyChips, AddOnForm->BtnRebuy, BoxKind::ExceptionBox},
        {AddOnForm->NumRebuys, AddOnForm->BtnRebuy, BoxKind::ExceptionBox},
        {AddOnForm->NumberOfAddOns, AddOnForm->BtnAddOn, BoxKind::MessageDialog},
        {StartForm->AddOnCost, AddOnForm->BtnAddOn, BoxKind::ExceptionBox},
        {StartForm->AddOnChips, AddOnForm->BtnAddOn, BoxKind::ExceptionBox},
        {AddOnForm->NumAddOns, AddOnForm->BtnAddOn, BoxKind::ExceptionBox},
        {AddOnForm->AddOnAmount, AddOnForm->AddOnButton, BoxKind::MessageDialog},
        {AddOnForm->CashToAdd, AddOnForm->BtnAddToPrize, BoxKind::MessageDialog},
    };
    AddOnForm->BtnRebuyClick(AddOnForm->BtnRebuy);
    AddOnForm->BtnAddOnClick(AddOnForm->BtnAddOn);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box->objectName().toStdString() + " for " + c.twin->objectName().toStdString());
        std::filesystem::remove(path("CurrentGameState.xml"));
        BoxScript::clear();
        const QString good = c.box->text();
        c.box->setText("12abc");
        const Snapshot before = snapshot();
        c.twin->click();
        EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{"'12abc' is not a valid integer value."});
        ASSERT_EQ(BoxScript::shown().size(), 1u);
        EXPECT_EQ(BoxScript::shown()[0].kind, c.kind);
        EXPECT_EQ(BoxScript::shown()[0].caption, "Tavendor Dealvane");
        EXPECT_TRUE(snapshot() == before);
        EXPECT_FALSE(std::filesystem::exists(path("CurrentGameState.xml")));
        c.box->setText(good);
    }
}

// The window shown and given the keys, as the main window's button shows it.
class AddOnKeys : public AddOns {
protected:
    void SetUp() override
    {
        AddOns::SetUp();
        Form1->RebuyAddonButtonClick(Form1);
        ASSERT_TRUE(QTest::qWaitForWindowActive(AddOnForm));
    }
};

// The boxes the operator types in.
std::vector<QLineEdit*> typed()
{
    return {AddOnForm->NumberOfAddOns, AddOnForm->AddOnAmount, AddOnForm->CashToAdd};
}

TEST_F(AddOnKeys, TheWindowOpensWithTheKeysInTheNumberOfAddOns)
{
    EXPECT_EQ(QApplication::focusWidget(), AddOnForm->NumberOfAddOns);
}

// After the box about a typed box's text the keys are in that box with its
// text selected, wherever they were when the button was pressed: the next
// keys replace the text, and no other box changes.
TEST_F(AddOnKeys, ARefusedBoxGetsTheKeysBackWhateverButtonRefusedIt)
{
    struct Way {
        const char* name;
        std::function<void(QLineEdit* box, QWidget* button, QPushButton* twin)> press;
    };
    const Way ways[] = {
        {"the button, keys in the box",
         [](QLineEdit* box, QWidget* button, QPushButton*) {
             QTest::mouseClick(box, Qt::LeftButton);
             QTest::mouseClick(button, Qt::LeftButton);
         }},
        {"a click into another box and a key there, then the button",
         [](QLineEdit* box, QWidget* button, QPushButton*) {
             QLineEdit* other = box == AddOnForm->NumberOfAddOns ? AddOnForm->CashToAdd : AddOnForm->NumberOfAddOns;
             QTest::mouseClick(other, Qt::LeftButton);
             other->selectAll();
             QTest::keyClicks(other, "1");
             QTest::mouseClick(button, Qt::LeftButton);
         }},
        {"Tab, then the button",
         [](QLineEdit* box, QWidget* button, QPushButton*) {
             QTest::mouseClick(box, Qt::LeftButton);
             QTest::keyClick(box, Qt::Key_Tab);
             QTest::mouseClick(button, Qt::LeftButton);
         }},
        {"the hidden twin",
         [](QLineEdit*, QWidget*, QPushButton* twin) {
             QTest::mouseClick(AddOnForm->AddOnAmount, Qt::LeftButton);
             twin->click();
         }},
    };
    struct Box { QLineEdit* box; const char* bad; PictureButton* button; QPushButton* twin; };
    const Box boxes[] = {
        {AddOnForm->CashToAdd, "xyz", AddOnForm->AddCashBtn, AddOnForm->BtnAddToPrize},
        {AddOnForm->NumberOfAddOns, "1.5", AddOnForm->AddOnBtn, AddOnForm->BtnAddOn},
        {AddOnForm->AddOnAmount, "-", AddOnForm->AddChipsBtn, AddOnForm->AddOnButton},
    };
    for (const Box& b : boxes) {
        for (const Way& way : ways) {
            SCOPED_TRACE(b.box->objectName().toStdString() + ", " + way.name);
            for (QLineEdit* box : typed())
                box->setText(box == b.box ? b.bad : "1");
            BoxScript::clear();
            const Snapshot before = snapshot();
            way.press(b.box, b.button, b.twin);
            EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{std::string("'") + b.bad +
                                                                     "' is not a valid integer value."});
            std::vector<QString> others;
            for (QLineEdit* box : typed())
                if (box != b.box)
                    others.push_back(box->text());
            expectKeysBackIn(b.box, "77");
            std::vector<QString> othersAfter;
            for (QLineEdit* box : typed())
                if (box != b.box)
                    othersAfter.push_back(box->text());
            EXPECT_EQ(othersAfter, others);
            EXPECT_TRUE(snapshot() == before);
        }
    }
}

TEST_F(AddOns, RebuyBeforeAGameBeganCountsItWithoutAnError)
{
    Form1->PlayersRemaining->setEditText("0");
    AddOnForm->BtnRebuy->click();
    AddOnForm->BtnAddOn->click();
    AddOnForm->AddOnButton->click();
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{});
    EXPECT_EQ(textOf(AddOnForm->NumRebuys), "1");
    EXPECT_EQ(textOf(AddOnForm->NumAddOns), "1");
    EXPECT_EQ(AddOnForm->AddOnChipsTotal, 6500);
    EXPECT_EQ(AddOnForm->AddOnPrize, 20);
    EXPECT_EQ(saved("Rebuys"), 1);
    EXPECT_EQ(saved("AddOns"), 1);
    EXPECT_EQ(saved("AddOnChipsTotal"), 6500);
}

TEST_F(AddOns, RebuyIsCountedAndSavedWhenTheCapTableFailsAfter)
{
    StartForm->BlindsGrid->SetCells(1, NextLevel, "big");
    AddOnForm->BtnRebuy->click();
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{"'big' is not a valid integer value."});
    EXPECT_EQ(textOf(AddOnForm->NumRebuys), "1");
    EXPECT_EQ(AddOnForm->AddOnChipsTotal, 3000);
    EXPECT_EQ(saved("Rebuys"), 1);
    EXPECT_EQ(saved("AddOnChipsTotal"), 3000);
}

TEST_F(AddOns, PictureButtonsFollowTheRuleAndRunTheirCommands)
{
    AddOnForm->show();
    struct Case { PictureButton* button; const char* base; std::function<bool()> done; };
    const Case cases[] = {
        {AddOnForm->RebuyBtn, "RebuyBtn", [] { return textOf(AddOnForm->NumRebuys) == "1"; }},
        {AddOnForm->AddOnBtn, "AddOnBtn", [] { return textOf(AddOnForm->NumAddOns) == "1"; }},
        {AddOnForm->AddChipsBtn, "AddChipsBtn", [] { return AddOnForm->ManualChipsTotal == 500; }},
        {AddOnForm->AddCashBtn, "AddCashBtn", [] { return AddOnForm->ManualCashTotal == 10; }},
        {AddOnForm->CalcPrizeSplitBtn, "CalcPrizeSplitBtn", [] { return PrizeSplitCalculation->isVisible(); }},
        {AddOnForm->HideBtn, "HideWindowBtn1", [] { return !AddOnForm->isVisible(); }},
    };
    const std::string images = Form1->AppDir + "//images//";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        EXPECT_FALSE(c.button->pixmap().isNull());
        c.button->clearPictureLog();
        enter(c.button);
        QTest::mouseClick(c.button, Qt::LeftButton);
        leave(c.button);
        EXPECT_TRUE(c.done());
        const std::string base = images + c.base;
        EXPECT_EQ(c.button->pictureLog(), (std::vector<std::string>{base + "Over.jpg", base + "Down.jpg",
                                                                      base + "Over.jpg", base + ".jpg"}));
    }
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{});
}

TEST_F(AddOns, HiddenTwinsOfTheWindowButtons)
{
    AddOnForm->show();
    AddOnForm->BtnPrizeSplit->click();
    EXPECT_TRUE(PrizeSplitCalculation->isVisible());
    AddOnForm->BtnHideWindow->click();
    EXPECT_FALSE(AddOnForm->isVisible());
    // Hiding keeps the totals.
    AddOnForm->BtnAddToPrize->click();
    AddOnForm->show();
    EXPECT_EQ(AddOnForm->ManualCashTotal, 10);
}
