// The main window's part of beginning a game: the per-game state, the runner
// count, the cap fraction, the starting level, the first break and the check
// of the settings that comes before any of it.
#include <QTest>

#include <cfloat>

#include "platform/Errors.h"
#include "tests/windows/ClockTestFixture.h"

using namespace clocktest;

using BeginGame = ClockGame;

TEST_F(BeginGame, ResetsThePerGameStateAndStartsTheLevelClock)
{
    breaks({{"30", "10"}});
    Form1->CappedPanel->show();
    Form1->OnBreakPanel->show();
    NextBreak = 7;
    InExtraPeriod = true;
    ExtraPeriodsUsed = 2;
    setText(StartForm->MaxExtraIntervals, "3");
    begin();
    EXPECT_EQ(NextBreak, 1);
    EXPECT_FALSE(OnBreak);
    EXPECT_TRUE(Form1->OnBreakPanel->isHidden());
    EXPECT_FALSE(InExtraPeriod);
    EXPECT_EQ(ExtraPeriodsUsed, 0);
    EXPECT_EQ(textOf(Form1->MaxExtraPeriodsLabel), "3");
    EXPECT_EQ(fromQ(Form1->PlayersRemaining->currentText()), "10");
    EXPECT_EQ(Form1->CurrentLevel, 1);
    EXPECT_EQ(textOf(Form1->BlindsLabel), "15:00");
    EXPECT_EQ(textOf(Form1->BreaksLabel), "00:30:00");
    EXPECT_TRUE(Form1->BlindsTimer->isActive());
    EXPECT_TRUE(Form1->PauseTimer->isEnabled());
    EXPECT_TRUE(Form1->ModifyTimeBlinds->isEnabled());
    EXPECT_TRUE(StartForm->GameStarted);
    EXPECT_FALSE(Form1->Panel15->isHidden());
}

TEST_F(BeginGame, PrizePoolPanelFollowsTheDisplaySetting)
{
    StartForm->DisplayPrize->setItemIndex(1);
    begin();
    EXPECT_TRUE(Form1->Panel15->isHidden());
}

TEST_F(BeginGame, CapFractionIsTheFloatOfThePercentage)
{
    setText(StartForm->MaxPercentage, "33");
    begin();
    EXPECT_EQ(MaxBigBlindFraction, 0.33f);
}

TEST_F(BeginGame, FirstBeginKeepsTheMoneyAndTheNextResetsIt)
{
    AddOnForm->AddOnChipsTotal = 2000;
    AddOnForm->AddOnPrize = 40;
    begin();
    EXPECT_EQ(AddOnForm->AddOnChipsTotal, 2000);
    EXPECT_EQ(textOf(Form1->AverageStack), "1200");
    begin();
    EXPECT_EQ(AddOnForm->AddOnChipsTotal, 0);
    EXPECT_EQ(AddOnForm->AddOnPrize, 0);
    EXPECT_EQ(textOf(Form1->AverageStack), "1000");
}

TEST_F(BeginGame, RegistrationOnTakesTheRunnerCountFromTheRegistrations)
{
    writeFile(path("reg.xml"),
              "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
              "<FIELD attrname=\"PlayerID\" fieldtype=\"i4\"/><FIELD attrname=\"FinishPos\" fieldtype=\"i4\"/>"
              "</FIELDS><PARAMS/></METADATA><ROWDATA><ROW PlayerID=\"1\"/><ROW PlayerID=\"2\"/>"
              "<ROW PlayerID=\"3\"/></ROWDATA></DATAPACKET>");
    Form1->RegisteredPlayersDataSet.LoadFromFile(path("reg.xml"));
    StartForm->PlayerRegistations->setItemIndex(0);
    setText(StartForm->Runners, "10");
    begin();
    EXPECT_EQ(fromQ(StartForm->Runners->text()), "3");
    EXPECT_EQ(fromQ(Form1->PlayersRemaining->currentText()), "3");
    EXPECT_EQ(textOf(Form1->AverageStack), "1000");
}

TEST_F(BeginGame, DuringABreakOrAPauseStopsThemFirst)
{
    breaks({{"1", "10"}});
    begin();
    seconds(62);
    ASSERT_TRUE(OnBreak);
    Form1->PauseTimerClick(Form1);
    ASSERT_TRUE(Form1->PausedTimer->isActive());
    begin();
    EXPECT_FALSE(Form1->BreakTimer->isActive());
    EXPECT_FALSE(Form1->PausedTimer->isActive());
    EXPECT_TRUE(Form1->BlindsTimer->isActive());
    EXPECT_TRUE(Form1->PausedPanel->isHidden());
    EXPECT_TRUE(Form1->OnBreakPanel->isHidden());
    EXPECT_EQ(Form1->PauseTimer->text(), "&Pause Timer");
    EXPECT_FALSE(OnBreak);
    seconds();
    EXPECT_EQ(textOf(Form1->BlindsLabel), "14:59");
    EXPECT_EQ(textOf(Form1->BreaksLabel), "00:00:59");
}

TEST_F(BeginGame, InTheLastMinuteTheNewClockIsBlack)
{
    StartForm->BlindStructure->setItemIndex(1);
    begin();
    seconds(870);
    ASSERT_EQ(colourOf(Form1->BlindsLabel), StateRedColour);
    begin();
    EXPECT_EQ(textOf(Form1->BlindsLabel), "15:00");
    EXPECT_EQ(colourOf(Form1->BlindsLabel), Black);
}

TEST_F(BeginGame, ChosenEntryNamesItsRowAcrossAGap)
{
    blinds({{"25", "50", "0", "15"}, {"50", "100", "0", "15"}, {"", "", "", ""}, {"100", "200", "0", "20"}});
    begin(3);
    EXPECT_EQ(Form1->CurrentLevel, 4);
    EXPECT_EQ(textOf(Form1->CurrentBlindsLabel), "100/200");
}

struct AutoCase {
    const char* name;
    std::vector<BlindsRow> rows;
    int level;
};

class BeginGameAuto : public BeginGame, public ::testing::WithParamInterface<AutoCase> {};

// An average of 3000 at 10 % caps the big blind below 300.
TEST_P(BeginGameAuto, StartsBelowTheHighestRowUnderTheCap)
{
    setText(StartForm->StartingChips, "3000");
    setText(StartForm->MaxPercentage, "10");
    blinds(GetParam().rows);
    begin(0);
    EXPECT_EQ(Form1->CurrentLevel, GetParam().level);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, BeginGameAuto,
    ::testing::Values(
        AutoCase{"Example",
                 {{"25", "50", "0", "15"}, {"50", "100", "0", "15"}, {"100", "200", "0", "15"},
                  {"200", "400", "0", "15"}, {"300", "600", "0", "15"}},
                 2},
        AutoCase{"FirstRowAtTheCap", {{"150", "300", "0", "15"}, {"200", "400", "0", "15"}}, 1},
        AutoCase{"AllBelowTheCap", {{"25", "50", "0", "15"}, {"50", "100", "0", "15"}, {"75", "150", "0", "15"}}, 2},
        AutoCase{"OnlyRowOne", {{"25", "50", "0", "15"}}, 1},
        AutoCase{"UnreadableBigBlindSkipped",
                 {{"25", "50", "0", "15"}, {"50", "100", "0", "15"}, {"100", "200", "0", "15"},
                  {"200", "big", "0", "15"}},
                 2},
        AutoCase{"TruncatedNotRounded",
                 // 299 < trunc(300.000004...) = 300, a big blind of 300 is not.
                 {{"25", "50", "0", "15"}, {"150", "299", "0", "15"}, {"150", "300", "0", "15"}},
                 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BeginGame, EmptyFirstBreakRowMeansNone)
{
    breaks({{"", "10"}, {"30", "10"}});
    begin();
    EXPECT_EQ(NextBreak, 0);
    EXPECT_EQ(textOf(Form1->BreaksLabel), "None");
    EXPECT_EQ(TimeToBreak, EncodeTime(5, 5, 5, 5));
}

// ---------------------------------------------------------------------------
// The check before a game begins

TEST_F(BeginGame, CheckPassesTheSettingsAsSetUp)
{
    breaks({{"90", "15"}, {"90", "15"}});
    EXPECT_EQ(Form1->CheckGameSettings(), "");
    StartForm->StartingBlinds->setCurrentIndex(0);
    EXPECT_EQ(Form1->CheckGameSettings(), "");
}

struct CheckCase {
    const char* name;
    std::function<void()> spoil;
    const char* line;
};

class BeginGameCheck : public BeginGame, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(BeginGameCheck, NamesTheBoxOrRowThatIsWrong)
{
    breaks({{"90", "15"}});
    GetParam().spoil();
    const std::string message = Form1->CheckGameSettings();
    EXPECT_EQ(message, std::string("Please correct these settings before beginning the game:\n") + GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BeginGameCheck,
    ::testing::Values(
        CheckCase{"ExtraIntervals", [] { StartForm->MaxExtraIntervals->setText("two"); },
                  "Box \"Max number of extra intervals before increasing blinds\": \"two\" is not a whole number."},
        CheckCase{"ExtraTime", [] { StartForm->ExtraTimeInterval->setText("5m"); },
                  "Box \"Interval for extra time periods\": \"5m\" is not a whole number."},
        CheckCase{"ExtraTimeADay", [] { StartForm->ExtraTimeInterval->setText("1440"); },
                  "Box \"Interval for extra time periods\": 1440 is not a number of minutes from 0 to 1439."},
        CheckCase{"BuyIn", [] { StartForm->BuyInCost->setText(""); },
                  "Box \"Buy-In\": \"\" is not a whole number."},
        CheckCase{"ChipsBeyond32Bits", [] { StartForm->StartingChips->setText("99999999999"); },
                  "Box \"Starting Chip Stack\": \"99999999999\" is out of range (-2147483648 to 2147483647)."},
        CheckCase{"BigBlindBeyond32Bits", [] { StartForm->BlindsGrid->SetCells(1, 2, "3000000000"); },
                  "Blinds table row 2: \"Big Blind\" \"3000000000\" is out of range (-2147483648 to "
                  "2147483647)."},
        CheckCase{"LevelLength",
                  [] {
                      StartForm->BlindsGrid->SetCells(3, 2, "15 min");
                  },
                  "Blinds table row 2: \"Length (mins)\" \"15 min\" is not a whole number."},
        CheckCase{"LevelOfADay", [] { StartForm->BlindsGrid->SetCells(3, 3, "1500"); },
                  "Blinds table row 3: a length of 1500 minutes is not from 0 to 1439."},
        CheckCase{"BreakWhen", [] { StartForm->BreaksGrid->SetCells(0, 1, "soon"); },
                  "Breaks table row 1: \"When\" \"soon\" is not a whole number."},
        CheckCase{"BreakDuration",
                  [] {
                      StartForm->BreaksGrid->SetCells(0, 2, "60");
                  },
                  "Breaks table row 2: \"Duration\" \"\" is not a whole number."},
        CheckCase{"BreakWhenADay", [] { StartForm->BreaksGrid->SetCells(0, 1, "1440"); },
                  "Breaks table row 1: a \"When\" of 1440 minutes is not from 0 to 1439."},
        CheckCase{"NoStartingLevel", [] { StartForm->StartingBlinds->setEditText("level 9"); },
                  "Box \"Set Starting Blind Level\": no level is chosen."},
        CheckCase{"NoLevelAtAll",
                  [] {
                      for (int row = 1; row <= 4; ++row)
                          for (int col = 0; col < 4; ++col)
                              StartForm->BlindsGrid->SetCells(col, row, "");
                      StartForm->StartingBlinds->setCurrentIndex(0);
                  },
                  "The blinds table holds no level."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BeginGame, CheckListsEveryFaultOnItsOwnLine)
{
    StartForm->MaxExtraIntervals->setText("x");
    StartForm->BlindsGrid->SetCells(0, 4, "?");
    EXPECT_EQ(Form1->CheckGameSettings(),
              "Please correct these settings before beginning the game:\n"
              "Box \"Max number of extra intervals before increasing blinds\": \"x\" is not a whole number.\n"
              "Blinds table row 4: \"Small Blind\" \"?\" is not a whole number.");
}
