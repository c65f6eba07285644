// BEGIN GAME in the set-up window: the settings check and the two-player rule
// before anything changes, the rezero question, the save that closes the
// window, and a begin during a break or a pause.
#include <QPushButton>

#include "platform/PictureButton.h"
#include "tests/windows/GameStateFixture.h"

using namespace statetest;

namespace {

const std::string TooFew = "Cannot start with less than 2 players!!";
const std::string Rezero = "Starting new game now. Rezero prize pool values?";

void registrations(const std::string& dir, int count)
{
    std::string rows;
    for (int id = 1; id <= count; ++id)
        rows += "<ROW PlayerID=\"" + std::to_string(id) + "\"/>";
    writeFile(dir + "/reg.xml",
              "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
              "<FIELD attrname=\"PlayerID\" fieldtype=\"i4\"/><FIELD attrname=\"FinishPos\" fieldtype=\"i4\"/>"
              "</FIELDS><PARAMS/></METADATA><ROWDATA>" + rows + "</ROWDATA></DATAPACKET>");
    Form1->RegisteredPlayersDataSet.LoadFromFile(dir + "/reg.xml");
}

class StartButton : public StateGame {
protected:
    void SetUp() override
    {
        StateGame::SetUp();
        std::filesystem::remove(statePath());
    }
    // Nothing of a game has changed: no clock, no level, no money reset.
    void expectNothingBegun()
    {
        EXPECT_FALSE(Form1->BlindsTimer->isActive());
        EXPECT_FALSE(Form1->PauseTimer->isEnabled());
        EXPECT_FALSE(StartForm->GameStarted);
        EXPECT_EQ(AddOnForm->AddOnPrize, 70);
        EXPECT_EQ(fromQ(Form1->PlayersRemaining->currentText()), "0");
        EXPECT_FALSE(stateWritten_);
    }
    // Presses BEGIN GAME in the set-up window; true when that closed it.
    bool pressBegin()
    {
        return inSetupWindow([this] {
            QTest::mouseClick(StartForm->BeginGameBtn, Qt::LeftButton);
            stateWritten_ = stateFileExists();
        });
    }
    bool stateWritten_ = false;
    void prepareUnbegun()
    {
        AddOnForm->AddOnPrize = 70;
        Form1->PlayersRemaining->setEditText("0");
        std::filesystem::remove(statePath());
        BoxScript::clear();
    }
};

} // namespace

TEST_F(StartButton, FirstBeginAsksNothingStartsTheClockSavesAndCloses)
{
    AddOnForm->AddOnPrize = 70;
    setText(StartForm->Runners, "6");
    StartForm->StartingBlinds->setCurrentIndex(2);
    EXPECT_TRUE(beginFromSetupWindow());
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{});
    EXPECT_TRUE(Form1->BlindsTimer->isActive());
    EXPECT_TRUE(StartForm->GameStarted);
    EXPECT_EQ(Form1->CurrentLevel, 2);
    EXPECT_EQ(AddOnForm->AddOnPrize, 70);
    EXPECT_EQ(fromQ(Form1->PlayersRemaining->currentText()), "6");
    EXPECT_EQ(saved("StartingBlindLevel"), "2");
    EXPECT_EQ(saved("Runners"), "6");
    EXPECT_EQ(saved("RunnersLeft"), "6");
    EXPECT_EQ(saved("AddOnPrize"), "70");
}

TEST_F(StartButton, HiddenTwinBeginsTheGameToo)
{
    EXPECT_TRUE(inSetupWindow([] { StartForm->StartButton->click(); }));
    EXPECT_TRUE(Form1->BlindsTimer->isActive());
}

TEST_F(StartButton, FewerThanTwoRunnersIsRefusedAndChangesNothing)
{
    for (const char* runners : {"1", "0", "-5"}) {
        SCOPED_TRACE(runners);
        prepareUnbegun();
        setText(StartForm->Runners, runners);
        EXPECT_FALSE(pressBegin());
        ASSERT_EQ(boxesOf(BoxKind::MessageDialog).size(), 1u);
        EXPECT_EQ(BoxScript::texts().front(), TooFew);
        expectNothingBegun();
    }
    prepareUnbegun();
    setText(StartForm->Runners, "2");
    EXPECT_TRUE(beginFromSetupWindow());
    EXPECT_TRUE(Form1->BlindsTimer->isActive());
}

TEST_F(StartButton, WithRegistrationTheRegistrationsCountForTheTwoPlayerRule)
{
    StartForm->PlayerRegistations->setItemIndex(0);
    struct Case { const char* runnersText; int registered; bool begins; };
    for (const Case& c : {Case{"10", 1, false}, Case{"10", 0, false}, Case{"0", 2, true}}) {
        SCOPED_TRACE(std::string(c.runnersText) + " with " + std::to_string(c.registered));
        prepareUnbegun();
        registrations(dir.string(), c.registered);
        setText(StartForm->Runners, c.runnersText);
        EXPECT_EQ(pressBegin(), c.begins);
        if (c.begins) {
            EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{});
            EXPECT_EQ(textOf(StartForm->Runners), "2");
            EXPECT_EQ(fromQ(Form1->PlayersRemaining->currentText()), "2");
            EXPECT_TRUE(Form1->BlindsTimer->isActive());
        } else {
            EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{TooFew});
            EXPECT_EQ(textOf(StartForm->Runners), c.runnersText);
            expectNothingBegun();
        }
    }
}

TEST_F(StartButton, AWrongSettingIsToldOnceAndNothingBegins)
{
    struct Case { QLineEdit* edit; const char* text; const char* named; };
    const Case cases[] = {
        {StartForm->Runners, "six", "Total Runners to Begin"},
        {StartForm->BuyInCost, "ten", "Buy-In"},
        {StartForm->StartingChips, "", "Starting Chip Stack"},
        {StartForm->MaxExtraIntervals, "2x", "Max number of extra intervals"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        prepareUnbegun();
        const QString good = c.edit->text();
        setText(c.edit, c.text);
        std::vector<ShownBox> shown;
        std::string expected;
        // The text is made good again before the window closes, so that the
        // closing's own prize-pool refresh does not fail on it.
        EXPECT_FALSE(inSetupWindow([&] {
            expected = Form1->CheckGameSettings();
            QTest::mouseClick(StartForm->BeginGameBtn, Qt::LeftButton);
            shown = BoxScript::shown();
            stateWritten_ = stateFileExists();
            c.edit->setText(good);
        }));
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].kind, BoxKind::MessageDialog);
        EXPECT_EQ(shown[0].text, expected);
        EXPECT_NE(shown[0].text.find(c.named), std::string::npos) << shown[0].text;
        expectNothingBegun();
    }
    // A bad level length in the blinds table is named by its row.
    prepareUnbegun();
    StartForm->BlindsGrid->SetCells(3, 2, "15m");
    std::vector<std::string> told;
    EXPECT_FALSE(inSetupWindow([&] {
        QTest::mouseClick(StartForm->BeginGameBtn, Qt::LeftButton);
        told = BoxScript::texts();
        stateWritten_ = stateFileExists();
        StartForm->BlindsGrid->SetCells(3, 2, "15");
    }));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("Blinds table row 2"), std::string::npos);
    expectNothingBegun();
}

TEST_F(StartButton, ASecondBeginWithAWrongSettingAsksNothingAndKeepsTheGame)
{
    ASSERT_TRUE(beginFromSetupWindow());
    AddOnForm->AddOnPrize = 70;
    seconds(3);
    setText(StartForm->AddOnChips, "lots");
    BoxScript::clear();
    BoxScript::answerYes(true);
    bool begun = true;
    ASSERT_TRUE(inSetupWindow([&] {
        QTest::mouseClick(StartForm->BeginGameBtn, Qt::LeftButton);
        begun = !StartForm->isVisible();
        EXPECT_EQ(boxesOf(BoxKind::MessageDialog).size(), 1u);
        // The keys go to the box the message names, ready to be typed over.
        EXPECT_EQ(StartForm->focusWidget(), StartForm->AddOnChips);
        EXPECT_EQ(StartForm->AddOnChips->selectedText(), "lots");
        setText(StartForm->AddOnChips, "3000");
        StartForm->HideButtonClick(StartForm);
    }));
    EXPECT_FALSE(begun);
    EXPECT_TRUE(boxesOf(BoxKind::YesNo).empty());
    EXPECT_EQ(boxesOf(BoxKind::MessageDialog).size(), 1u);
    EXPECT_TRUE(StartForm->GameStarted);
    EXPECT_EQ(AddOnForm->AddOnPrize, 70);
    EXPECT_EQ(textOf(Form1->BlindsLabel), "14:57");
}

TEST_F(StartButton, ASecondBeginAsksTheRezeroQuestion)
{
    for (bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        ASSERT_TRUE(beginFromSetupWindow());
        AddOnForm->BtnRebuy->click();
        ASSERT_EQ(AddOnForm->AddOnPrize, 10);
        BoxScript::clear();
        BoxScript::answerYes(yes);
        EXPECT_TRUE(beginFromSetupWindow());
        const auto questions = boxesOf(BoxKind::YesNo);
        ASSERT_EQ(BoxScript::shown().size(), 1u);
        ASSERT_EQ(questions.size(), 1u);
        EXPECT_EQ(questions[0].text, Rezero);
        EXPECT_EQ(questions[0].caption, "Rezero prize pool?");
        EXPECT_EQ(questions[0].icon, BoxIcon::Question);
        EXPECT_EQ(AddOnForm->AddOnPrize, yes ? 0 : 10);
        EXPECT_EQ(textOf(AddOnForm->NumRebuys), yes ? "0" : "1");
        EXPECT_EQ(saved("AddOnPrize"), yes ? "0" : "10");
        EXPECT_EQ(fromQ(Form1->PrizeLabel->text()), yes ? "PRIZE POOL: $100" : "PRIZE POOL: $110");
        EXPECT_TRUE(StartForm->GameStarted);
        AddOnForm->FormCreate(AddOnForm);
    }
}

TEST_F(StartButton, AFailedSaveLeavesTheWindowOpenWithOneBoxAndTheGameRunning)
{
    // A folder in the file's place: every save fails at its write.
    std::filesystem::create_directory(statePath());
    EXPECT_FALSE(beginFromSetupWindow());
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{StateSaveFailed});
    EXPECT_EQ(boxesOf(BoxKind::SystemMessage).size(), 1u);
    EXPECT_TRUE(Form1->BlindsTimer->isActive());
    EXPECT_TRUE(StartForm->GameStarted);

    // The operator is told again at the next press, once.
    BoxScript::clear();
    BoxScript::answerYes(false);
    EXPECT_FALSE(beginFromSetupWindow());
    EXPECT_EQ(BoxScript::texts(), (std::vector<std::string>{Rezero, StateSaveFailed}));

    std::filesystem::remove(statePath());
    BoxScript::clear();
    BoxScript::answerYes(false);
    EXPECT_TRUE(beginFromSetupWindow());
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{Rezero});
    EXPECT_TRUE(stateFileExists());
}

TEST_F(StartButton, BeginDuringABreakOrAPauseLeavesOnlyTheLevelClockRunning)
{
    blinds({{"25", "50", "0", "15"}, {"50", "100", "0", "15"}});
    breaks({{"1", "10"}});
    ASSERT_TRUE(beginFromSetupWindow());
    seconds(60);
    ASSERT_TRUE(OnBreak);
    ASSERT_TRUE(Form1->BreakTimer->isActive());
    BoxScript::answerYes(false);
    EXPECT_TRUE(beginFromSetupWindow());
    EXPECT_FALSE(Form1->BreakTimer->isActive());
    EXPECT_FALSE(OnBreak);
    EXPECT_TRUE(Form1->OnBreakPanel->isHidden());
    EXPECT_TRUE(Form1->BlindsTimer->isActive());
    EXPECT_EQ(textOf(Form1->BlindsLabel), "15:00");
    EXPECT_EQ(textOf(Form1->BreaksLabel), "00:01:00");

    Form1->PauseTimer->trigger();
    ASSERT_TRUE(Form1->PausedTimer->isActive());
    ASSERT_FALSE(Form1->BlindsTimer->isActive());
    BoxScript::answerYes(false);
    EXPECT_TRUE(beginFromSetupWindow());
    EXPECT_FALSE(Form1->PausedTimer->isActive());
    EXPECT_TRUE(Form1->PausedPanel->isHidden());
    EXPECT_EQ(fromQ(Form1->PauseTimer->text()), "&Pause Timer");
    EXPECT_TRUE(Form1->BlindsTimer->isActive());
    // One press of the pause command pauses the new game.
    Form1->PauseTimer->trigger();
    EXPECT_TRUE(Form1->PausedTimer->isActive());
    EXPECT_FALSE(Form1->BlindsTimer->isActive());
}
