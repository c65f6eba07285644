// The time and blinds correction window: its level list from the usable
// blinds rows, and a correction that changes nothing until both the level
// and the minutes are right.
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QTest>

#include "clock/TimeBlindsWindow.h"
#include "platform/Convert.h"
#include "platform/PictureButton.h"
#include "platform/TimeValue.h"
#include "tests/support/KeysBack.h"
#include "tests/windows/ClockTestFixture.h"

using namespace clocktest;

namespace {

std::vector<std::string> items()
{
    std::vector<std::string> list;
    for (int i = 0; i < TimeBlindsForm->StartingBlinds->count(); ++i)
        list.push_back(fromQ(TimeBlindsForm->StartingBlinds->itemText(i)));
    return list;
}

class TimeBlinds : public ClockGame {
protected:
    void SetUp() override
    {
        ClockGame::SetUp();
        blinds({{"25", "50", "0", "15"}, {"50", "100", "0", "15"}, {"100", "200", "25", "20"},
                {"150", "300", "25", "20"}, {"200", "400", "50", "20"}, {"300", "600", "75", "20"}});
        begin();
        BoxScript::clear();
    }
    void TearDown() override
    {
        setModalDriverForTests({});
        ClockGame::TearDown();
    }
    // Shown as the menu entry shows it; the driver plays the operator.
    static void correct(const std::function<void()>& operatorSteps)
    {
        setModalDriverForTests([&](QDialog*) { operatorSteps(); });
        Form1->ModifyTimeBlinds->trigger();
        setModalDriverForTests({});
    }
    static void choose(int item, const char* minutes)
    {
        TimeBlindsForm->StartingBlinds->setCurrentIndex(item);
        TimeBlindsForm->Mins->setText(minutes);
    }
};

} // namespace

TEST_F(TimeBlinds, ListsUsableRowsAndSelectsTheCurrentLevel)
{
    Form1->CurrentLevel = 3;
    correct([] {
        EXPECT_EQ(items(), (std::vector<std::string>{"25/50+0", "50/100+0", "100/200+25", "150/300+25", "200/400+50",
                                                     "300/600+75"}));
        EXPECT_EQ(TimeBlindsForm->StartingBlinds->currentIndex(), 2);
        EXPECT_EQ(textOf(TimeBlindsForm->Mins), "15");
        TimeBlindsForm->CloseBtnClick(TimeBlindsForm->CloseBtn);
    });
    EXPECT_EQ(fromQ(TimeBlindsForm->windowTitle()), "Modify Time/Blinds");
    EXPECT_TRUE(TimeBlindsForm->SetBtn->isHidden());
    EXPECT_TRUE(TimeBlindsForm->CloseBtn->isHidden());
    EXPECT_EQ(fromQ(TimeBlindsForm->SetBtn->text()), "Set");
    EXPECT_EQ(fromQ(TimeBlindsForm->CloseBtn->text()), "Cancel");
}

TEST_F(TimeBlinds, RowsWithAGapOrABadCellAreLeftOutAndTextsStayAsTyped)
{
    blinds({{"25", "50", "0", "15"}, {"", "", "", ""}, {" 75", "$96", "0x0A", "15"}, {"100", "200", "x", "20"},
            {"150", "300", "25", "20"}});
    StartForm->BlindsGrid->SetCells(0, 50, "1000");
    StartForm->BlindsGrid->SetCells(1, 50, "2000");
    StartForm->BlindsGrid->SetCells(2, 50, "0");
    StartForm->BlindsGrid->SetCells(3, 50, "30");
    // Row 51 lies beyond the rows walked.
    for (int col = 0; col < 4; ++col)
        StartForm->BlindsGrid->SetCells(col, 51, "5");
    Form1->CurrentLevel = 2;
    TimeBlindsForm->show();
    EXPECT_EQ(items(), (std::vector<std::string>{"25/50+0", " 75/$96+0x0A", "150/300+25", "1000/2000+0"}));
    // Item positions stand for rows only without gaps: item 2 is row 3.
    EXPECT_EQ(TimeBlindsForm->StartingBlinds->currentIndex(), 1);
}

TEST_F(TimeBlinds, ALevelBeyondTheListSelectsTheFirstItem)
{
    for (int level : {7, 50, 0, -3}) {
        Form1->CurrentLevel = level;
        TimeBlindsForm->hide();
        TimeBlindsForm->show();
        EXPECT_EQ(TimeBlindsForm->StartingBlinds->currentIndex(), 0) << level;
    }
}

TEST_F(TimeBlinds, SetPutsTheChosenLevelAndMinutesOnTheClock)
{
    struct Case { int item; const char* minutes; int level; const char* clock; const char* blinds; };
    const Case cases[] = {
        {4, "7", 5, "07:00", "200/400"},
        {0, "59", 1, "59:00", "25/50"},
        {1, "1", 2, "01:00", "50/100"},
        {5, "0", 6, "00:00", "300/600"},
        {2, " +12", 3, "12:00", "100/200"},
        {3, "$A", 4, "10:00", "150/300"},
    };
    for (const Case& c : cases) {
        correct([&] {
            choose(c.item, c.minutes);
            QTest::mouseClick(TimeBlindsForm->SubmitBtn, Qt::LeftButton);
        });
        EXPECT_FALSE(TimeBlindsForm->isVisible()) << c.minutes;
        EXPECT_EQ(Form1->CurrentLevel, c.level) << c.minutes;
        EXPECT_EQ(textOf(Form1->BlindsLabel), c.clock) << c.minutes;
        EXPECT_EQ(textOf(Form1->CurrentBlindsLabel), c.blinds) << c.minutes;
        EXPECT_EQ(Form1->LevelTimeLeft, EncodeTime(0, StrToInt(c.minutes), 0, 0)) << c.minutes;
        EXPECT_TRUE(Form1->BlindsTimer->isActive());
    }
    EXPECT_TRUE(BoxScript::shown().empty());
    // The clock counts down from the corrected time.
    seconds(1);
    EXPECT_EQ(textOf(Form1->BlindsLabel), "09:59");
}

TEST_F(TimeBlinds, BadMinutesChangeNothingAndSayWhy)
{
    seconds(30);
    const TDateTime before = Form1->LevelTimeLeft;
    const std::string clock = textOf(Form1->BlindsLabel);
    for (const char* minutes : {"60", "-1", "abc", "", "7.5", "1e1", "2147483648"}) {
        BoxScript::clear();
        correct([&] {
            choose(3, minutes);
            TimeBlindsForm->SetBtnClick(TimeBlindsForm->SetBtn);
            // The window stays open for the operator to put it right.
            EXPECT_TRUE(TimeBlindsForm->isVisible()) << minutes;
            TimeBlindsForm->CloseBtnClick(TimeBlindsForm->CloseBtn);
        });
        EXPECT_EQ(messages(), (std::vector<std::string>{std::string("\"Set Time Remaining\": \"") + minutes +
                                                        "\" is not a whole number of minutes from 0 to 59. "
                                                        "Nothing was changed."}));
        EXPECT_EQ(Form1->CurrentLevel, 1) << minutes;
        EXPECT_EQ(Form1->LevelTimeLeft, before) << minutes;
        EXPECT_EQ(textOf(Form1->BlindsLabel), clock) << minutes;
        EXPECT_EQ(textOf(Form1->CurrentBlindsLabel), "25/50") << minutes;
    }
    EXPECT_EQ(textOf(TimeBlindsForm->Mins), "2147483648"); // kept for the next showing
}

TEST_F(TimeBlinds, TheWindowOpensWithTheKeysInTheLevelList)
{
    correct([] {
        ASSERT_TRUE(QTest::qWaitForWindowActive(TimeBlindsForm));
        EXPECT_EQ(QApplication::focusWidget(), TimeBlindsForm->StartingBlinds);
    });
}

// After the box about the minutes the keys are in "Set Time Remaining" with
// its text selected, wherever they were when Set was pressed: the next keys
// replace the minutes and leave the level list as it was (a "2" there would
// choose 200/400+50).
TEST_F(TimeBlinds, RefusedMinutesGetTheKeysBackWhateverWaySetWasPressed)
{
    struct Way {
        const char* name;
        std::function<void()> press;
    };
    const Way ways[] = {
        {"Submit, keys in the box",
         [] {
             QTest::mouseClick(TimeBlindsForm->Mins, Qt::LeftButton);
             QTest::mouseClick(TimeBlindsForm->SubmitBtn, Qt::LeftButton);
         }},
        {"Tab to the level list, then Submit",
         [] {
             QTest::mouseClick(TimeBlindsForm->Mins, Qt::LeftButton);
             QTest::keyClick(TimeBlindsForm->Mins, Qt::Key_Tab);
             ASSERT_EQ(QApplication::focusWidget(), TimeBlindsForm->StartingBlinds);
             QTest::mouseClick(TimeBlindsForm->SubmitBtn, Qt::LeftButton);
         }},
        {"the hidden twin", [] { TimeBlindsForm->SetBtn->click(); }},
    };
    for (const char* minutes : {"abc", "60", "-1"}) {
        for (const Way& way : ways) {
            SCOPED_TRACE(std::string(minutes) + ", " + way.name);
            BoxScript::clear();
            correct([&] {
                ASSERT_TRUE(QTest::qWaitForWindowActive(TimeBlindsForm));
                choose(1, minutes);
                way.press();
                EXPECT_EQ(messages(), (std::vector<std::string>{std::string("\"Set Time Remaining\": \"") + minutes +
                                                                "\" is not a whole number of minutes from 0 to 59. "
                                                                "Nothing was changed."}));
                EXPECT_TRUE(TimeBlindsForm->isVisible());
                expectKeysBackIn(TimeBlindsForm->Mins, "2");
                EXPECT_EQ(TimeBlindsForm->StartingBlinds->currentIndex(), 1);
                TimeBlindsForm->CloseBtnClick(TimeBlindsForm->CloseBtn);
            });
            EXPECT_EQ(Form1->CurrentLevel, 1);
        }
    }
}

TEST_F(TimeBlinds, NoLevelChosenChangesNothingAndSaysSo)
{
    seconds(5);
    const TDateTime before = Form1->LevelTimeLeft;
    blinds({});
    correct([] {
        EXPECT_EQ(TimeBlindsForm->StartingBlinds->count(), 0);
        TimeBlindsForm->Mins->setText("5");
        TimeBlindsForm->SetBtnClick(TimeBlindsForm->SetBtn);
        TimeBlindsForm->CloseBtnClick(TimeBlindsForm->CloseBtn);
    });
    EXPECT_EQ(messages(), (std::vector<std::string>{"\"Set Blind Level\": no blind level is chosen (the blinds table "
                                                    "has no usable row). Nothing was changed."}));
    EXPECT_EQ(Form1->CurrentLevel, 1);
    EXPECT_EQ(Form1->LevelTimeLeft, before);
}

TEST_F(TimeBlinds, CancelLeavesLevelAndTimeAfterTheChoiceChanged)
{
    seconds(3);
    const TDateTime before = Form1->LevelTimeLeft;
    correct([] {
        choose(4, "7");
        QTest::mouseClick(TimeBlindsForm->CancelBtn, Qt::LeftButton);
    });
    EXPECT_FALSE(TimeBlindsForm->isVisible());
    EXPECT_EQ(Form1->CurrentLevel, 1);
    EXPECT_EQ(Form1->LevelTimeLeft, before);
    EXPECT_EQ(textOf(Form1->BlindsLabel), "14:57");
    EXPECT_EQ(TimeBlindsForm->CancelBtn->lastPicture(), Form1->AppDir + "//images//CancelBtnOver.jpg");
}

TEST_F(TimeBlinds, CorrectionDuringABreakIsPlayedAfterTheBreak)
{
    breaks({{"1", "2"}});
    begin();
    seconds(65);
    ASSERT_TRUE(OnBreak);
    ASSERT_EQ(textOf(Form1->BreakTimeLabel), "00:01:55");
    Form1->MediaPlayer1->clearLogs();
    correct([] {
        choose(4, "7");
        QTest::mouseClick(TimeBlindsForm->SubmitBtn, Qt::LeftButton);
    });
    // The break goes on as it was, and the corrected level waits for its end.
    EXPECT_TRUE(OnBreak);
    EXPECT_TRUE(Form1->BreakTimer->isActive());
    EXPECT_FALSE(Form1->BlindsTimer->isActive());
    EXPECT_FALSE(Form1->OnBreakPanel->isHidden());
    EXPECT_EQ(textOf(Form1->BreakTimeLabel), "00:01:55");
    EXPECT_EQ(Form1->CurrentLevel, 5);
    EXPECT_EQ(textOf(Form1->CurrentBlindsLabel), "200/400");
    EXPECT_EQ(textOf(Form1->BlindsLabel), "07:00");
    seconds(3);
    EXPECT_EQ(textOf(Form1->BreakTimeLabel), "00:01:52");
    EXPECT_EQ(textOf(Form1->BlindsLabel), "07:00");
    EXPECT_FALSE(Form1->OnBreakPanel->isHidden());
    seconds(112);
    EXPECT_FALSE(OnBreak);
    EXPECT_TRUE(Form1->OnBreakPanel->isHidden());
    EXPECT_TRUE(Form1->BlindsTimer->isActive());
    seconds();
    EXPECT_EQ(Form1->CurrentLevel, 5);
    EXPECT_EQ(textOf(Form1->BlindsLabel), "06:59");
    EXPECT_EQ(announced(), std::vector<std::string>{"\\resume.wav"});
}

TEST_F(TimeBlinds, CorrectionDuringAPauseStaysStillUntilResumed)
{
    struct Case { const char* name; std::vector<BreaksRow> breaks; int before; bool onBreak; };
    const Case cases[] = {{"level play", {}, 10, false}, {"break", {{"1", "2"}}, 65, true}};
    for (const Case& c : cases) {
        breaks(c.breaks);
        begin();
        seconds(c.before);
        ASSERT_EQ(OnBreak, c.onBreak) << c.name;
        const std::string breakClock = textOf(Form1->BreakTimeLabel);
        Form1->PauseTimerClick(Form1);
        correct([] {
            choose(2, "7");
            QTest::mouseClick(TimeBlindsForm->SubmitBtn, Qt::LeftButton);
        });
        EXPECT_EQ(textOf(Form1->BlindsLabel), "07:00") << c.name;
        EXPECT_EQ(textOf(Form1->CurrentBlindsLabel), "100/200") << c.name;
        EXPECT_FALSE(Form1->BlindsTimer->isActive()) << c.name;
        EXPECT_FALSE(Form1->BreakTimer->isActive()) << c.name;
        EXPECT_TRUE(Form1->PausedTimer->isActive()) << c.name;
        EXPECT_FALSE(Form1->PausedPanel->isHidden()) << c.name;
        EXPECT_EQ(fromQ(Form1->PauseTimer->text()), "Start Timer (&paused)") << c.name;
        seconds(5);
        EXPECT_EQ(textOf(Form1->BlindsLabel), "07:00") << c.name;
        EXPECT_EQ(textOf(Form1->BreakTimeLabel), breakClock) << c.name;

        Form1->PauseTimerClick(Form1);
        EXPECT_TRUE(Form1->PausedPanel->isHidden()) << c.name;
        EXPECT_EQ(Form1->BreakTimer->isActive(), c.onBreak) << c.name;
        EXPECT_EQ(Form1->BlindsTimer->isActive(), !c.onBreak) << c.name;
        seconds();
        EXPECT_EQ(textOf(Form1->BlindsLabel), c.onBreak ? "07:00" : "06:59") << c.name;
    }
}

TEST_F(TimeBlinds, CorrectionWhoseLevelFailsOnTheWayStillTakesTheLevelAndMinutes)
{
    // 10 x 2,000,000,000 chips: the average of nine players no longer fits.
    setText(StartForm->StartingChips, "2000000000");
    correct([] {
        choose(4, "7");
        QTest::mouseClick(TimeBlindsForm->SubmitBtn, Qt::LeftButton);
    });
    EXPECT_EQ(exceptionBoxes(), std::vector<std::string>{"Range check error."});
    EXPECT_FALSE(TimeBlindsForm->isVisible());
    EXPECT_EQ(Form1->CurrentLevel, 5);
    EXPECT_EQ(textOf(Form1->CurrentBlindsLabel), "200/400");
    EXPECT_EQ(textOf(Form1->NextLevelLabel), "Next Blind Level: 300/600 (75)");
    EXPECT_EQ(textOf(Form1->BlindsLabel), "07:00");
    EXPECT_TRUE(Form1->BlindsTimer->isActive());
}
