// A blind level put on the main window: its blinds, ante, next level, time and
// the level clock, as the level end, a new game and the correction window set it.
#include <QTest>

#include "platform/Errors.h"
#include "tests/windows/ClockTestFixture.h"

using namespace clocktest;

class BlindLevel : public ClockGame {
protected:
    void SetUp() override
    {
        ClockGame::SetUp();
        setPlayers("10");
    }
    static void show(int level)
    {
        Form1->CurrentLevel = level;
        Form1->SetBlindLevel();
    }
};

TEST_F(BlindLevel, ShowsBlindsAnteNextLevelAndTime)
{
    show(3);
    EXPECT_EQ(textOf(Form1->CurrentBlindsLabel), "100/200");
    EXPECT_FALSE(Form1->AnteLabel->isHidden());
    EXPECT_EQ(textOf(Form1->AnteLabel), "Ante: 25");
    EXPECT_EQ(textOf(Form1->NextLevelLabel), "Next Blind Level: 150/300 (25)");
    EXPECT_EQ(textOf(Form1->BlindsLabel), "20:00");
    EXPECT_EQ(NextLevel, 4);
    EXPECT_TRUE(Form1->BlindsTimer->isActive());
    EXPECT_EQ(textOf(Form1->MaxExtraPeriodsLabel), "2");
}

TEST_F(BlindLevel, NoAnteHidesItAndLeavesTheBracketsOut)
{
    blinds({{"25", "50", "0", "15"}, {"50", "100", "0", "15"}, {"100", "200", "25", "20"}});
    show(1);
    EXPECT_TRUE(Form1->AnteLabel->isHidden());
    EXPECT_EQ(textOf(Form1->NextLevelLabel), "Next Blind Level: 50/100");
}

TEST_F(BlindLevel, TextsAreShownAsTyped)
{
    blinds({{" 25", "$32", "0", "15"}, {"50", "100", "0x0A", "15"}});
    show(1);
    EXPECT_EQ(textOf(Form1->CurrentBlindsLabel), " 25/$32");
    EXPECT_EQ(textOf(Form1->NextLevelLabel), "Next Blind Level: 50/100 (0x0A)");
}

TEST_F(BlindLevel, LastUsableRowIsItsOwnNextLevel)
{
    blinds({{"25", "50", "0", "15"}, {"50", "100", "0", "15"}, {"75", "", "0", "15"}});
    show(2);
    EXPECT_EQ(NextLevel, 2);
    EXPECT_EQ(textOf(Form1->NextLevelLabel), "Next Blind Level: 50/100");
    // The average at 10 players (1000, fraction 1.0 before a game) reaches 100.
    EXPECT_EQ(Form1->NextBlinds1->Cells(1, 1), "2");
    EXPECT_EQ(CapReleasePlayers, 10);
}

TEST_F(BlindLevel, LongLevelShowsMinutesWithinTheHour)
{
    blinds({{"25", "50", "0", "75"}});
    show(1);
    EXPECT_EQ(textOf(Form1->BlindsLabel), "15:00");
    EXPECT_EQ(Form1->LevelTimeLeft, EncodeTime(1, 15, 0, 0));
}

TEST_F(BlindLevel, ExtraPeriodKeepsTheBlindsAndRunsTheInterval)
{
    show(2);
    InExtraPeriod = true;
    show(2);
    EXPECT_EQ(textOf(Form1->CurrentBlindsLabel), "50/100");
    EXPECT_EQ(textOf(Form1->BlindsLabel), "05:00");
}

TEST_F(BlindLevel, ExtraIntervalsShownAsTypedEvenWhenNoNumber)
{
    setText(StartForm->MaxExtraIntervals, "two");
    show(1);
    EXPECT_EQ(textOf(Form1->MaxExtraPeriodsLabel), "two");
}

TEST_F(BlindLevel, NewLevelWithMoreThanAMinuteTurnsTheClockBlack)
{
    setFontColour(Form1->BlindsLabel, StateRedColour);
    show(1);
    EXPECT_EQ(colourOf(Form1->BlindsLabel), Black);
    // A minute is a little more than the last minute's 60 ticks.
    blinds({{"25", "50", "0", "1"}});
    setFontColour(Form1->BlindsLabel, StateRedColour);
    show(1);
    EXPECT_EQ(textOf(Form1->BlindsLabel), "01:00");
    EXPECT_EQ(colourOf(Form1->BlindsLabel), Black);
    // A level of no minutes is over at once; its colour is the tick's business.
    blinds({{"25", "50", "0", "0"}});
    setFontColour(Form1->BlindsLabel, StateRedColour);
    show(1);
    EXPECT_EQ(colourOf(Form1->BlindsLabel), StateRedColour);
}

TEST_F(BlindLevel, SetDuringABreakWaitsForTheBreakToEnd)
{
    breaks({{"1", "5"}});
    begin();
    seconds(60);
    ASSERT_TRUE(OnBreak);
    show(3);
    EXPECT_FALSE(Form1->BlindsTimer->isActive());
    EXPECT_TRUE(Form1->BreakTimer->isActive());
    EXPECT_TRUE(OnBreak);
    seconds();
    EXPECT_EQ(textOf(Form1->BlindsLabel), "20:00");
    EXPECT_EQ(textOf(Form1->BreakTimeLabel), "00:04:59");
}

TEST_F(BlindLevel, RefreshShowsTheReplacedTime)
{
    show(1);
    Form1->LevelTimeLeft = EncodeTime(0, 7, 0, 0);
    Form1->RefreshLevelClock();
    EXPECT_EQ(textOf(Form1->BlindsLabel), "07:00");
}

// A part of the level that fails is reported once the whole level is up.
TEST_F(BlindLevel, AnteThatIsNoNumberFailsOnceTheLevelIsUp)
{
    blinds({{"25", "50", "x", "15"}, {"50", "100", "0", "15"}});
    Form1->LevelTimeLeft = EncodeTime(0, 3, 0, 0);
    Form1->CurrentLevel = 1;
    try {
        Form1->SetBlindLevel();
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message, "'x' is not a valid integer value");
    }
    EXPECT_EQ(textOf(Form1->CurrentBlindsLabel), "25/50");
    EXPECT_FALSE(Form1->AnteLabel->isHidden());
    EXPECT_EQ(textOf(Form1->AnteLabel), "Ante: x");
    EXPECT_EQ(textOf(Form1->NextLevelLabel), "Next Blind Level: 50/100");
    EXPECT_EQ(Form1->LevelTimeLeft, EncodeTime(0, 15, 0, 0));
    EXPECT_TRUE(Form1->BlindsTimer->isActive());
}

TEST_F(BlindLevel, RunnersThatAreNoNumberFailOnceTheLevelIsUp)
{
    setText(StartForm->Runners, "ten");
    try {
        show(3);
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message, "'ten' is not a valid integer value");
    }
    EXPECT_EQ(textOf(Form1->CurrentBlindsLabel), "100/200");
    EXPECT_EQ(textOf(Form1->NextLevelLabel), "Next Blind Level: 150/300 (25)");
    EXPECT_EQ(textOf(Form1->BlindsLabel), "20:00");
    EXPECT_TRUE(Form1->BlindsTimer->isActive());
}

struct LengthCase {
    const char* name;
    const char* length;
};

class BlindLevelBadLength : public BlindLevel, public ::testing::WithParamInterface<LengthCase> {};

// The level keeps the length of the last level, the clock runs, and the
// operator hears of the row once.
TEST_P(BlindLevelBadLength, RunsTheLastLengthAndTellsOnce)
{
    blinds({{"25", "50", "0", "12"}, {"50", "100", "0", GetParam().length}, {"75", "150", "0", "15"}});
    show(1);
    show(2);
    show(2);
    EXPECT_EQ(textOf(Form1->BlindsLabel), "12:00");
    EXPECT_TRUE(Form1->BlindsTimer->isActive());
    EXPECT_EQ(textOf(Form1->MaxExtraPeriodsLabel), "2");
    deliverPosted();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], std::string("Blinds table row 2: the length \"") + GetParam().length +
                                 "\" is not a whole number of minutes from 0 to 1439. The clock runs for 12:00 as "
                                 "the last level did.");
}

INSTANTIATE_TEST_SUITE_P(Lengths, BlindLevelBadLength,
                         ::testing::Values(LengthCase{"ADay", "1440"}, LengthCase{"Negative", "-5"}),
                         [](const auto& info) { return std::string(info.param.name); });
