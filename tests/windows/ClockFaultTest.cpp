// What the clock does when a recording, a setting or a table cell lets it
// down: the blinds still rise, no clock runs on below zero, and the operator
// hears of each fault once, not on every tick.
#include <QTest>

#include "tests/windows/ClockTestFixture.h"

using namespace clocktest;

using ClockFault = ClockGame;

struct VoiceCase {
    const char* name;
    const char* accent;
    const char* missing;  // the path the first failed announcement names
};

class ClockFaultVoice : public ClockFault, public ::testing::WithParamInterface<VoiceCase> {};

TEST_P(ClockFaultVoice, AnnouncementThatCannotBePlayedNeverStopsTheClock)
{
    StartForm->BlindStructure->setItemIndex(1);
    breaks({{"20", "1"}});
    accent(GetParam().accent);
    begin();
    seconds(900);
    EXPECT_EQ(Form1->CurrentLevel, 2);
    EXPECT_EQ(textOf(Form1->BlindsLabel), "15:00");
    EXPECT_EQ(textOf(Form1->CurrentBlindsLabel), "50/100");
    EXPECT_TRUE(Form1->BlindsTimer->isActive());
    seconds(300);
    EXPECT_TRUE(OnBreak);
    EXPECT_EQ(textOf(Form1->BreakTimeLabel), "00:01:00");
    EXPECT_EQ(announced(), (std::vector<std::string>{"\\blindupwarning.wav", "\\blindup.wav", "\\break.wav"}));
    EXPECT_TRUE(Form1->MediaPlayer1->playLog().empty());
    EXPECT_TRUE(exceptionBoxes().empty());
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].rfind("Cannot open file \"" + Form1->AppDir + GetParam().missing + "\".", 0), 0u)
        << messages()[0];
}

INSTANTIATE_TEST_SUITE_P(
    Voices, ClockFaultVoice,
    ::testing::Values(VoiceCase{"MissingFolder", "Klingon", "\\Voice\\Klingon\\blindupwarning.wav"},
                      VoiceCase{"NoAccentChosen", "", "\\Voice\\\\blindupwarning.wav"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClockFault, RecordingsThatArePlayedAreLoggedWithTheirFolder)
{
    StartForm->BlindStructure->setItemIndex(1);
    begin();
    seconds(900);
    EXPECT_EQ(Form1->MediaPlayer1->playLog(),
              (std::vector<std::string>{Form1->AppDir + "\\Voice\\English\\blindupwarning.wav",
                                        Form1->AppDir + "\\Voice\\English\\blindup.wav"}));
    EXPECT_TRUE(messages().empty());
}

TEST_F(ClockFault, ExtraIntervalsThatAreNoNumberGiveNoExtraPeriodAndAreToldOnce)
{
    blinds({{"25", "50", "0", "15"}, {"500", "1000", "0", "15"}, {"600", "1200", "0", "15"}});
    begin();
    ASSERT_EQ(CapState, "Green");
    setText(StartForm->MaxExtraIntervals, "two");
    seconds(1800);
    EXPECT_EQ(Form1->CurrentLevel, 3);
    EXPECT_FALSE(InExtraPeriod);
    EXPECT_TRUE(exceptionBoxes().empty());
    // The save tells of the box at once, the clock of what it does without it.
    EXPECT_EQ(messages(), (std::vector<std::string>{
                              "Box \"Max number of extra intervals before increasing blinds\": \"two\" is not a "
                              "whole number.",
                              "Box \"Max number of extra intervals before increasing blinds\": \"two\" is not a "
                              "whole number. No extra time period is given until it is corrected."}));
}

TEST_F(ClockFault, ExtraTimeIntervalThatCannotBeUsedRaisesTheBlinds)
{
    blinds({{"25", "50", "0", "15"}, {"500", "1000", "0", "15"}, {"600", "1200", "0", "15"}});
    begin();
    setText(StartForm->ExtraTimeInterval, "1500");
    seconds(900);
    EXPECT_EQ(Form1->CurrentLevel, 2);
    EXPECT_FALSE(InExtraPeriod);
    EXPECT_EQ(textOf(Form1->BlindsLabel), "15:00");
    seconds(900);
    EXPECT_EQ(Form1->CurrentLevel, 3);
    EXPECT_EQ(messages(), std::vector<std::string>{
                              "Box \"Interval for extra time periods\": \"1500\" is not a whole number of minutes "
                              "from 0 to 1439. The blinds rise without an extra time period until it is corrected."});
}

TEST_F(ClockFault, LevelOfADayOrMoreRunsTheLastLengthAndTheBlindsGoOn)
{
    StartForm->BlindStructure->setItemIndex(1);
    blinds({{"25", "50", "0", "15"}, {"50", "100", "0", "1440"}, {"75", "150", "0", "20"}});
    begin();
    seconds(900);
    EXPECT_EQ(Form1->CurrentLevel, 2);
    EXPECT_EQ(textOf(Form1->BlindsLabel), "15:00");
    seconds(900);
    EXPECT_EQ(Form1->CurrentLevel, 3);
    EXPECT_EQ(textOf(Form1->BlindsLabel), "20:00");
    EXPECT_EQ(messages().size(), 1u);
    EXPECT_TRUE(exceptionBoxes().empty());
}

TEST_F(ClockFault, LevelOfNoMinutesEndsAtTheFirstTick)
{
    StartForm->BlindStructure->setItemIndex(1);
    blinds({{"25", "50", "0", "0"}, {"50", "100", "0", "15"}});
    begin();
    EXPECT_EQ(textOf(Form1->BlindsLabel), "00:00");
    seconds();
    EXPECT_EQ(Form1->CurrentLevel, 2);
    EXPECT_EQ(textOf(Form1->BlindsLabel), "15:00");
}

TEST_F(ClockFault, BreakOfNoKnownLengthEndsAtOnce)
{
    breaks({{"1", "10"}, {"1", "10"}});
    begin();
    StartForm->BreaksGrid->SetCells(1, 1, "ten");
    seconds(60);
    ASSERT_TRUE(OnBreak);
    seconds();
    EXPECT_FALSE(OnBreak);
    EXPECT_TRUE(Form1->BlindsTimer->isActive());
    EXPECT_EQ(NextBreak, 2);
    EXPECT_EQ(messages(), std::vector<std::string>{"Breaks table row 1: the duration \"ten\" is not a whole number "
                                                   "of minutes. The break ends at once."});
}

TEST_F(ClockFault, BreakOfNoMinutesEndsAtTheFirstBreakTickAndNoneDueAtOnce)
{
    breaks({{"1", "0"}, {"0", "1"}});
    begin();
    seconds(60);
    ASSERT_TRUE(OnBreak);
    seconds();
    EXPECT_FALSE(OnBreak);
    EXPECT_EQ(NextBreak, 2);
    // A "When" of 0 is due at the next level tick.
    seconds();
    EXPECT_TRUE(OnBreak);
}

TEST_F(ClockFault, NextBreakThatCannotBeCountedEndsTheBreaksAndIsToldOnce)
{
    breaks({{"1", "1"}, {"1500", "10"}});
    begin();
    seconds(120);
    EXPECT_FALSE(OnBreak);
    EXPECT_EQ(NextBreak, 0);
    EXPECT_EQ(textOf(Form1->BreaksLabel), "None");
    EXPECT_EQ(messages(), std::vector<std::string>{"Breaks table row 2: a \"When\" of 1500 minutes is not from 0 "
                                                   "to 1439. No further break is counted."});
    seconds(3600);
    EXPECT_FALSE(OnBreak);
}

TEST_F(ClockFault, NextBreakRowTypedWrongEndsTheBreaksAndSaysSo)
{
    breaks({{"1", "1"}, {"90", "10"}});
    begin();
    StartForm->BreaksGrid->SetCells(0, 2, "9O");
    seconds(120);
    EXPECT_EQ(NextBreak, 0);
    EXPECT_EQ(textOf(Form1->BreaksLabel), "None");
    EXPECT_EQ(messages(), std::vector<std::string>{"Breaks table row 2: \"When\" and \"Duration\" must be whole "
                                                   "numbers. No further break is counted."});
}

TEST_F(ClockFault, SameFailureOnEveryTickShowsOneBox)
{
    StartForm->BlindStructure->setItemIndex(1);
    blinds({{"25", "50", "0", "0"}, {"50", "100", "0", "0"}});
    begin();
    setText(StartForm->Runners, "ten");
    seconds(5);
    EXPECT_EQ(exceptionBoxes(), std::vector<std::string>{"'ten' is not a valid integer value."});
    // Each tick still ended its level.
    EXPECT_EQ(count(announced(), "\\blindup.wav"), 5);
    EXPECT_TRUE(Form1->BlindsTimer->isActive());
    EXPECT_EQ(Form1->LevelTimeLeft, 0.0);
    // Once the fault is gone, a new one is shown again.
    setText(StartForm->Runners, "10");
    seconds();
    setText(StartForm->Runners, "ten");
    seconds();
    EXPECT_EQ(exceptionBoxes().size(), 2u);
}

TEST_F(ClockFault, FaultsToldInOneGameAreToldAgainInTheNext)
{
    blinds({{"25", "50", "0", "15"}, {"500", "1000", "0", "15"}});
    begin();
    setText(StartForm->MaxExtraIntervals, "x");
    const std::string told = "Box \"Max number of extra intervals before increasing blinds\": \"x\" is not a whole "
                             "number. No extra time period is given until it is corrected.";
    seconds(900);
    ASSERT_EQ(count(messages(), told), 1);
    begin();
    seconds(900);
    EXPECT_EQ(count(messages(), told), 2);
}

TEST_F(ClockFault, HugeRunnerCountIsRefusedAndBuildsNoMillionRows)
{
    setText(StartForm->Runners, "1000000");
    EXPECT_NE(Form1->CheckGameSettings().find("\"Total Runners to Begin\": 1000000 is more than 10000 runners."),
              std::string::npos);
    // A count typed during a game reaches the choices and the cap table bounded.
    setPlayers("500");
    Form1->SetupPlayersRemaining();
    Form1->RecalcBlindsCap();
    EXPECT_EQ(Form1->PlayersRemaining->count(), MaxRunners - 1);
    EXPECT_LE(Form1->NextBlinds1->RowCount(), MaxRunners);
}
