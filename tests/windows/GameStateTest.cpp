// The game state file: the save on its designed columns, the load into the
// set-up, main and rebuy windows, the load errors, the restored level, the
// file a crashed run left, save failures told once while the clock ticks, and
// boxes retyped during a game.
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

#include <regex>

#include "platform/PictureButton.h"
#include "tests/windows/GameStateFixture.h"

using namespace statetest;

namespace {

const std::vector<std::string> DesignedColumns = {
    "Runners",         "RunnersLeft",  "Rebuys",           "AddOns",           "AddOnChipsTotal",
    "AddOnPrize",      "ExtraTimeInterval", "MaxExtraIntervals", "PlayerRegistations", "BlindStructure",
    "StartingChipStack", "StartingBlindLevel", "MaxPercentage", "AmberAlert",     "ShowPrizePool",
    "BuyIn",           "RebuyCost",    "AddOnCost",        "MinPrize",         "NonCashPrizeValue",
    "CurrencySymbol",  "RebuyChips",   "AddOnChips",       "ManualAdjustChips", "ManualAdjustCash",
};

// The set-up window's ways out, none of which takes the focus from a box;
// true when the window closed.
const char* const WaysOut[] = {"Hide Window", "close box", "BEGIN GAME"};
bool leaveSetupWindow(const std::string& way)
{
    if (way == "Hide Window")
        QTest::mouseClick(StartForm->HideWindowBtn, Qt::LeftButton);
    else if (way == "close box")
        StartForm->close();
    else
        QTest::mouseClick(StartForm->BeginGameBtn, Qt::LeftButton);
    return !StartForm->isVisible();
}

// The set-up window has the keys, in box, its text selected to be typed over.
void selectInSetupWindow(QLineEdit* box)
{
    StartForm->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(StartForm));
    box->setFocus();
    ASSERT_TRUE(box->hasFocus());
    box->selectAll();
}

const std::string LoadMessage =
    "Last game state and prize pool will now be loaded. This is useful if your computer crashed mid-game. "
    "Starting the game now will not cause any prize values to rezero. Use in conjunction with load "
    "registrations/results to fully recover a game with player registrations. Begin Game to resume from "
    "last known state.";

// The packet with one row attribute replaced, or left out for nullopt.
std::string withValue(const std::string& packet, const std::string& column,
                      const std::optional<std::string>& value)
{
    const std::regex attribute(" " + column + "=\"[^\"]*\"");
    EXPECT_TRUE(std::regex_search(packet, attribute)) << column;
    const std::string replacement = value ? " " + column + "=\"" + *value + "\"" : "";
    return std::regex_replace(packet, attribute, std::regex_replace(replacement, std::regex("\\$"), "$$$$"));
}

std::string withoutColumn(const std::string& packet, const std::string& column)
{
    const std::regex field("<FIELD attrname=\"" + column + "\"[^>]*/>");
    return std::regex_replace(withValue(packet, column, std::nullopt), field, "");
}

class GameState : public StateGame {
protected:
    // Every source of the record set to a value of its own.
    void distinctValues()
    {
        setText(StartForm->Runners, "12");
        Form1->PlayersRemaining->setEditText("9");
        AddOnForm->NumRebuys->setText("3");
        AddOnForm->NumAddOns->setText("4");
        AddOnForm->AddOnChipsTotal = 21000;
        AddOnForm->AddOnPrize = 70;
        setText(StartForm->ExtraTimeInterval, "6");
        setText(StartForm->MaxExtraIntervals, "1");
        StartForm->PlayerRegistations->setItemIndex(0);
        StartForm->BlindStructure->setItemIndex(1);
        setText(StartForm->StartingChips, " 1500");
        Form1->CurrentLevel = 3;
        setText(StartForm->MaxPercentage, "$20");
        setText(StartForm->AmberAlertNumber, "4");
        StartForm->DisplayPrize->setItemIndex(1);
        setText(StartForm->BuyInCost, "25");
        setText(StartForm->RebuyCost, "15");
        setText(StartForm->AddOnCost, "20");
        setText(StartForm->MinPrize, "500");
        setText(StartForm->NonCashPrizeValue, "0x10");
        setText(StartForm->CurrencySymbol, "EURO$$");
        setText(StartForm->RebuyChips, "2000");
        setText(StartForm->AddOnChips, "2500");
        AddOnForm->ManualChipsTotal = 500;
        AddOnForm->ManualCashTotal = 30;
    }

    static void load()
    {
        BoxScript::clear();
        StartForm->LoadGameState();
    }

    static int entry() { return StartForm->StartingBlinds->currentIndex(); }
};

} // namespace

TEST_F(GameState, SaveWritesTheDesignedColumnsAndEveryValue)
{
    distinctValues();
    ASSERT_TRUE(StartForm->SaveGameState());
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{});
    std::string fields;
    for (const std::string& column : DesignedColumns)
        fields += "<FIELD attrname=\"" + column + "\" fieldtype=" +
                  (column == "CurrencySymbol" ? "\"string\" WIDTH=\"5\"" : "\"i4\"") + "/>";
    EXPECT_EQ(readFile(statePath()),
              "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA><FIELDS>" +
                  fields +
                  "</FIELDS><PARAMS/></METADATA><ROWDATA><ROW Runners=\"12\" RunnersLeft=\"9\" Rebuys=\"3\" "
                  "AddOns=\"4\" AddOnChipsTotal=\"21000\" AddOnPrize=\"70\" ExtraTimeInterval=\"6\" "
                  "MaxExtraIntervals=\"1\" PlayerRegistations=\"0\" BlindStructure=\"1\" "
                  "StartingChipStack=\"1500\" StartingBlindLevel=\"3\" MaxPercentage=\"32\" AmberAlert=\"4\" "
                  "ShowPrizePool=\"1\" BuyIn=\"25\" RebuyCost=\"15\" AddOnCost=\"20\" MinPrize=\"500\" "
                  "NonCashPrizeValue=\"16\" CurrencySymbol=\"EURO$\" RebuyChips=\"2000\" AddOnChips=\"2500\" "
                  "ManualAdjustChips=\"500\" ManualAdjustCash=\"30\"/></ROWDATA></DATAPACKET>");
}

TEST_F(GameState, RoundTripIntoAFreshRunRestoresEveryControl)
{
    distinctValues();
    ASSERT_TRUE(StartForm->SaveGameState());
    const std::string written = readFile(statePath());
    restart();
    ASSERT_EQ(textOf(StartForm->Runners), "0");
    AddOnForm->show();

    Form1->LoadGameStateandPrizePool1->trigger();
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{LoadMessage});
    EXPECT_EQ(boxesOf(BoxKind::MessageDialog).size(), 1u);

    EXPECT_EQ(textOf(StartForm->Runners), "12");
    EXPECT_EQ(fromQ(Form1->PlayersRemaining->currentText()), "9");
    EXPECT_EQ(textOf(AddOnForm->NumRebuys), "3");
    EXPECT_EQ(textOf(AddOnForm->NumAddOns), "4");
    EXPECT_EQ(AddOnForm->AddOnChipsTotal, 21000);
    EXPECT_EQ(AddOnForm->AddOnPrize, 70);
    EXPECT_EQ(AddOnForm->ManualChipsTotal, 500);
    EXPECT_EQ(AddOnForm->ManualCashTotal, 30);
    EXPECT_EQ(textOf(StartForm->ExtraTimeInterval), "6");
    EXPECT_EQ(textOf(StartForm->MaxExtraIntervals), "1");
    EXPECT_EQ(StartForm->PlayerRegistations->ItemIndex(), 0);
    EXPECT_EQ(StartForm->BlindStructure->ItemIndex(), 1);
    EXPECT_EQ(textOf(StartForm->StartingChips), "1500");
    EXPECT_EQ(entry(), 3);
    EXPECT_EQ(textOf(StartForm->MaxPercentage), "32");
    EXPECT_EQ(textOf(StartForm->AmberAlertNumber), "4");
    EXPECT_EQ(StartForm->DisplayPrize->ItemIndex(), 1);
    EXPECT_EQ(textOf(StartForm->BuyInCost), "25");
    EXPECT_EQ(textOf(StartForm->RebuyCost), "15");
    EXPECT_EQ(textOf(StartForm->AddOnCost), "20");
    EXPECT_EQ(textOf(StartForm->MinPrize), "500");
    EXPECT_EQ(textOf(StartForm->NonCashPrizeValue), "16");
    EXPECT_EQ(textOf(StartForm->CurrencySymbol), "EURO$");
    EXPECT_EQ(textOf(StartForm->RebuyChips), "2000");
    EXPECT_EQ(textOf(StartForm->AddOnChips), "2500");

    // The rebuy window's displays, the switches' effects and the prize pool.
    EXPECT_EQ(textOf(AddOnForm->AddOnTotal), "20500");
    EXPECT_EQ(textOf(AddOnForm->ManualAdjustChips), "500");
    EXPECT_EQ(textOf(AddOnForm->ManualAdjustCash), "EURO$30");
    EXPECT_EQ(textOf(AddOnForm->TotalExtraCash), "EURO$40");
    EXPECT_FALSE(AddOnForm->isVisible());
    EXPECT_FALSE(StartForm->Runners->isEnabled());
    EXPECT_TRUE(StartForm->RegBtn->Enabled);
    EXPECT_TRUE(Form1->Panel15->isHidden());
    EXPECT_EQ(fromQ(Form1->PrizeLabel->text()), "PRIZE POOL: EURO$500");
    EXPECT_FALSE(StartForm->GameStarted);
    EXPECT_EQ(Form1->PlayersRemaining->count(), 11);

    // The refreshes saved what was restored, the level included.
    EXPECT_EQ(readFile(statePath()), written);
}

TEST_F(GameState, LoadErrorsAreToldAndRestoreNothingAfterTheFailingColumn)
{
    distinctValues();
    ASSERT_TRUE(StartForm->SaveGameState());
    const std::string good = readFile(statePath());
    struct Case {
        const char* name;
        std::optional<std::string> file;  // nullopt: no file
        bool chipsRestored;               // the first column restored
        bool runnersRestored;             // a column in the middle
    };
    const Case cases[] = {
        {"no file", std::nullopt, false, false},
        {"empty file", "", false, false},
        {"no data packet", "PK\x03\x04 garbage", false, false},
        {"truncated", good.substr(0, good.size() / 2), false, false},
        {"missing column", withoutColumn(good, "RebuyCost"), true, false},
        {"empty selection", withValue(good, "BlindStructure", std::nullopt), true, false},
        {"empty count", withValue(good, "Rebuys", std::nullopt), true, true},
        {"empty total", withValue(good, "AddOnPrize", std::nullopt), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        StartForm->GameStarted = true;
        setText(StartForm->Runners, "7");
        const QString prize = Form1->PrizeLabel->text();
        std::filesystem::remove(statePath());
        if (c.file)
            writeFile(statePath(), *c.file);
        load();
        EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{StateLoadFailed});
        EXPECT_EQ(boxesOf(BoxKind::SystemMessage).size(), 1u);
        EXPECT_EQ(textOf(StartForm->StartingChips), c.chipsRestored ? "1500" : "3000");
        EXPECT_EQ(textOf(StartForm->Runners), c.runnersRestored ? "12" : "7");
        // No refresh of the displays, the prize pool or the game's state.
        EXPECT_TRUE(StartForm->GameStarted);
        EXPECT_EQ(AddOnForm->AddOnTotal->text(), "0");
        EXPECT_EQ(Form1->PrizeLabel->text(), prize);
    }
}

TEST_F(GameState, AfterAFailedLoadSavesAndAGoodLoadStillWork)
{
    setText(StartForm->Runners, "8");
    std::filesystem::remove(statePath());
    load();
    ASSERT_EQ(BoxScript::texts(), std::vector<std::string>{StateLoadFailed});
    ASSERT_FALSE(StartForm->CurrentGameState.Active());

    BoxScript::clear();
    EXPECT_TRUE(StartForm->SaveGameState());
    EXPECT_EQ(savedColumns(), DesignedColumns);
    EXPECT_EQ(saved("Runners"), "8");

    setText(StartForm->Runners, "3");
    load();
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{});
    EXPECT_EQ(textOf(StartForm->Runners), "8");
}

TEST_F(GameState, SavesWriteTheDesignedColumnsWhateverTheLastLoadHeld)
{
    distinctValues();
    ASSERT_TRUE(StartForm->SaveGameState());
    const std::string good = readFile(statePath());
    const std::string extra = std::regex_replace(good, std::regex("</FIELDS>"),
                                                 "<FIELD attrname=\"Extra\" fieldtype=\"i4\"/></FIELDS>");
    for (const std::string& file : {withoutColumn(good, "ManualAdjustCash"), extra}) {
        writeFile(statePath(), file);
        load();
        BoxScript::clear();
        EXPECT_TRUE(StartForm->SaveGameState());
        EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{});
        EXPECT_EQ(savedColumns(), DesignedColumns);
    }
}

TEST_F(GameState, AFileWithoutARecordClearsTheGameAndRebuildsThePlayerChoices)
{
    StartForm->GameStarted = true;
    setText(StartForm->Runners, "5");
    Form1->PlayersRemaining->setEditText("4");
    ASSERT_TRUE(StartForm->SaveGameState());
    const std::string good = readFile(statePath());
    writeFile(statePath(), std::regex_replace(good, std::regex("<ROW [^>]*/>"), ""));
    load();
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{});
    EXPECT_FALSE(StartForm->GameStarted);
    EXPECT_EQ(Form1->PlayersRemaining->count(), 4);
    EXPECT_EQ(fromQ(Form1->PlayersRemaining->currentText()), "4");
    EXPECT_EQ(saved("Runners"), "5");
}

TEST_F(GameState, TheRestoredLevelSelectsTheEntryOfItsRow)
{
    // Row 2 is no level: entries 1, 2, 3 are rows 1, 3, 4.
    blinds({{"25", "50", "0", "15"}, {"x", "100", "0", "15"}, {"100", "200", "0", "15"},
            {"150", "300", "0", "15"}});
    ASSERT_TRUE(StartForm->SaveGameState());
    const std::string good = readFile(statePath());
    struct Case { std::optional<std::string> level; int entry; };
    const Case cases[] = {
        {"0", 0}, {"1", 1}, {"3", 2}, {"4", 3}, {"2", -1}, {"40", -1}, {"-1", -1}, {std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level.value_or("null"));
        StartForm->StartingBlinds->setCurrentIndex(1);
        writeFile(statePath(), withValue(good, "StartingBlindLevel", c.level));
        load();
        EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{});
        EXPECT_EQ(entry(), c.entry);
        if (c.entry >= 1) {
            EXPECT_EQ(StartForm->StartingLevelRow(c.entry), std::stoi(*c.level));
        }
        // What the load's own refreshes saved is the level restored.
        EXPECT_EQ(saved("StartingBlindLevel"), c.level.value_or("0"));
    }
}

TEST_F(GameState, LoadingTwiceInARowRestoresTheSameLevel)
{
    Form1->CurrentLevel = 3;
    ASSERT_TRUE(StartForm->SaveGameState());
    restart();
    ASSERT_EQ(Form1->CurrentLevel, 1);
    load();
    EXPECT_EQ(entry(), 3);
    EXPECT_EQ(saved("StartingBlindLevel"), "3");
    load();
    EXPECT_EQ(entry(), 3);
    EXPECT_TRUE(inSetupWindow([] { StartForm->HideButtonClick(StartForm); }));
    EXPECT_EQ(saved("StartingBlindLevel"), "3");

    // A level the operator chooses after the load is the one a begin takes.
    StartForm->StartingBlinds->setCurrentIndex(2);
    Form1->UpdatePrizePool();
    EXPECT_EQ(saved("StartingBlindLevel"), "2");

    // From the begin on, the level played is saved.
    StartForm->StartingBlinds->setCurrentIndex(4);
    setText(StartForm->Runners, "4");
    ASSERT_TRUE(beginFromSetupWindow());
    EXPECT_EQ(Form1->CurrentLevel, 4);
    EXPECT_EQ(saved("StartingBlindLevel"), "4");
    Form1->CurrentLevel = 5;
    seconds(1);
    EXPECT_EQ(saved("StartingBlindLevel"), "5");
}

TEST_F(GameState, TheRestoredLevelOutlastsLoadingTheGamesBlindsTable)
{
    // The game ran on a table of eight levels; the default table has four.
    std::vector<BlindsRow> game;
    for (int level = 1; level <= 8; ++level)
        game.push_back({std::to_string(level * 25), std::to_string(level * 50), "0", "15"});
    blinds(game);
    StartForm->SaveBlindsFile(Form1->AppDir + "\\BlindsFiles\\Game.xml");
    blinds({game.begin(), game.begin() + 4});
    StartForm->SaveBlindsFile(Form1->AppDir + "\\DefaultBlinds.xml");
    Form1->CurrentLevel = 6;
    ASSERT_TRUE(StartForm->SaveGameState());
    restart();

    load();
    EXPECT_EQ(entry(), -1);
    EXPECT_EQ(saved("StartingBlindLevel"), "6");
    FileDialogScript::answer(path("BlindsFiles/Game.xml"));
    StartForm->BtnLoadFromFile->click();
    EXPECT_EQ(entry(), 6);
    setText(StartForm->Runners, "4");
    ASSERT_TRUE(beginFromSetupWindow());
    EXPECT_EQ(Form1->CurrentLevel, 6);
}

TEST_F(GameState, AFileFoundAtStartUpIsKeptUntilLoadedOrReplacedByANewGame)
{
    distinctValues();
    StartForm->PlayerRegistations->setItemIndex(1);
    ASSERT_TRUE(StartForm->SaveGameState());
    const std::string crashed = readFile(statePath());

    for (const char* way : {"load", "begin"}) {
        SCOPED_TRACE(way);
        writeFile(statePath(), crashed);
        restart();
        // Nothing the operator does before either rewrites it.
        EXPECT_TRUE(inSetupWindow([] { StartForm->HideButtonClick(StartForm); }));
        Form1->UpdatePrizePool();
        AddOnForm->BtnRebuy->click();
        Form1->AddRunner();
        EXPECT_TRUE(StartForm->SaveGameState());
        setText(StartForm->Runners, "1");
        EXPECT_FALSE(beginFromSetupWindow());  // refused: two-player rule
        EXPECT_EQ(readFile(statePath()), crashed);

        setText(StartForm->Runners, "6");
        if (std::string(way) == "load") {
            load();
            EXPECT_EQ(textOf(StartForm->Runners), "12");
            setText(StartForm->BuyInCost, "30");
            Form1->UpdatePrizePool();
            EXPECT_EQ(saved("BuyIn"), "30");
        } else {
            BoxScript::clear();
            ASSERT_TRUE(beginFromSetupWindow());
            EXPECT_EQ(saved("Runners"), "6");
            EXPECT_EQ(saved("StartingBlindLevel"), "1");
            Form1->CurrentLevel = 2;
            seconds(1);
            EXPECT_EQ(saved("StartingBlindLevel"), "2");
        }
    }
}

TEST_F(GameState, WithoutAFileAtStartUpClosingTheSetupWindowWritesOne)
{
    std::filesystem::remove(statePath());
    restart();
    Form1->PlayersRemaining->setEditText("0");
    EXPECT_TRUE(inSetupWindow([] { StartForm->HideButtonClick(StartForm); }));
    ASSERT_TRUE(stateFileExists());
    EXPECT_EQ(saved("StartingBlindLevel"), "1");
    EXPECT_EQ(saved("RunnersLeft"), "0");
    EXPECT_EQ(saved("Runners"), "0");
}

TEST_F(GameState, SaveFailuresAreToldOncePerFailureWhileTheClockTicksOn)
{
    ASSERT_TRUE(beginFromSetupWindow());
    const std::string good = readFile(statePath());
    BoxScript::clear();

    AddOnForm->NumRebuys->setText("ten");
    seconds(5);
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{StateSaveFailed});
    EXPECT_EQ(boxesOf(BoxKind::SystemMessage).size(), 1u);
    EXPECT_EQ(textOf(Form1->BlindsLabel), "14:55");
    EXPECT_EQ(readFile(statePath()), good);

    // Another failure is told once too.
    AddOnForm->NumRebuys->setText("0");
    AddOnForm->NumAddOns->setText("x");
    seconds(3);
    EXPECT_EQ(BoxScript::texts().size(), 2u);

    // After a good save the first failure is told again.
    AddOnForm->NumAddOns->setText("0");
    std::filesystem::remove(statePath());
    seconds(1);
    EXPECT_TRUE(stateFileExists());
    AddOnForm->NumRebuys->setText("ten");
    seconds(2);
    EXPECT_EQ(BoxScript::texts().size(), 3u);

    // A write that fails is a failure of its own.
    AddOnForm->NumRebuys->setText("0");
    std::filesystem::remove(statePath());
    std::filesystem::create_directory(statePath());
    seconds(4);
    EXPECT_EQ(BoxScript::texts(),
              (std::vector<std::string>{StateSaveFailed, StateSaveFailed, StateSaveFailed, StateSaveFailed}));
    EXPECT_FALSE(StartForm->SaveGameState());
    EXPECT_EQ(textOf(Form1->BlindsLabel), "14:45");
    EXPECT_EQ(exceptionBoxes(), std::vector<std::string>{});
}

TEST_F(GameState, ABoxUpWhileTheClockTicksIsNotJoinedByAnother)
{
    ASSERT_TRUE(beginFromSetupWindow());
    BoxScript::clear();
    BoxScript::disable();
    AddOnForm->NumRebuys->setText("ten");

    size_t boxesWhileUp = 0;
    std::string labelWhileUp;
    bool closedIt = false;
    // Whatever happens, no box stays up.
    QTimer::singleShot(5000, [] {
        if (QWidget* box = QApplication::activeModalWidget())
            box->close();
    });
    QTimer::singleShot(0, [&] {
        // The box is up: the clock goes on ticking and failing behind it, on
        // the same failure and on another.
        seconds(3);
        AddOnForm->NumRebuys->setText("0");
        AddOnForm->NumAddOns->setText("y");
        seconds(3);
        boxesWhileUp = BoxScript::shown().size();
        labelWhileUp = textOf(Form1->BlindsLabel);
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            box->accept();
            closedIt = true;
        }
    });
    seconds(1);
    BoxScript::enable();
    EXPECT_TRUE(closedIt);
    EXPECT_EQ(boxesWhileUp, 1u);
    EXPECT_EQ(labelWhileUp, "14:53");
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{StateSaveFailed});

    // The other failure, not told while the box was up, is told now.
    seconds(1);
    EXPECT_EQ(BoxScript::texts(), (std::vector<std::string>{StateSaveFailed, StateSaveFailed}));
}

TEST_F(GameState, ACurrencySymbolTheFilesCannotHoldIsRefusedOnLeavingItsBox)
{
    ASSERT_TRUE(beginFromSetupWindow());
    BoxScript::clear();
    std::string savedWhileTyping;
    ASSERT_TRUE(inSetupWindow([&] {
        QLineEdit* box = StartForm->CurrencySymbol;
        ASSERT_NO_FATAL_FAILURE(selectInSetupWindow(box));
        QTest::keyClick(box, Qt::Key_Z);
        box->insert(QString::fromUtf8("\xC5\x82")); // no key of the test keyboard types it
        seconds(1);
        // Never "z?": the save keeps the last symbol the files could hold.
        savedWhileTyping = saved("CurrencySymbol");
        EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{});
        QTest::keyClick(box, Qt::Key_Tab);
        EXPECT_EQ(BoxScript::texts(),
                  std::vector<std::string>{"Box \"Currency Symbol\": the character \"\xC5\x82\" (U+0142) cannot be "
                                           "stored in the files.\nThe currency symbol was set back to \"z\"."});
        EXPECT_EQ(box->text(), "z");
        // The keys are back in the box, its symbol selected.
        EXPECT_EQ(QApplication::focusWidget(), box);
        EXPECT_EQ(box->selectedText(), "z");
        seconds(1);
        EXPECT_EQ(BoxScript::texts().size(), 1u);
        StartForm->HideButtonClick(StartForm);
    }));
    EXPECT_EQ(savedWhileTyping, "z");
    EXPECT_EQ(saved("CurrencySymbol"), "z");
}

TEST_F(GameState, EveryWayOutRefusesACurrencySymbolTheFilesCannotHoldBeforeItIsShown)
{
    ASSERT_TRUE(beginFromSetupWindow());
    const std::string refusal =
        "Box \"Currency Symbol\": the character \"\xE2\x82\xB9\" (U+20B9) cannot be stored in the files.\nThe "
        "currency symbol was set back to \"$\".";
    for (const char* way : WaysOut) {
        SCOPED_TRACE(way);
        BoxScript::clear();
        std::string prizeWhileTyping;
        bool stayedOpen = false;
        ASSERT_TRUE(inSetupWindow([&] {
            QLineEdit* box = StartForm->CurrencySymbol;
            ASSERT_NO_FATAL_FAILURE(selectInSetupWindow(box));
            box->insert(QString::fromUtf8("\xE2\x82\xB9"));
            seconds(1);
            prizeWhileTyping = textOf(Form1->PrizeLabel);
            stayedOpen = !leaveSetupWindow(way);
            EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{refusal});
            EXPECT_EQ(textOf(box), "$");
            EXPECT_EQ(QApplication::focusWidget(), box);
            StartForm->HideButtonClick(StartForm);
        }));
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(prizeWhileTyping.find('?'), std::string::npos) << prizeWhileTyping;
        EXPECT_EQ(textOf(Form1->PrizeLabel).find("PRIZE POOL: $"), 0u) << textOf(Form1->PrizeLabel);
        EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{refusal});
        EXPECT_EQ(saved("CurrencySymbol"), "$");
    }
}

TEST_F(GameState, RetypingABoxDuringAGameKeepsItsLastWholeNumberAndTellsOnceItIsLeft)
{
    ASSERT_TRUE(beginFromSetupWindow());
    BoxScript::clear();
    const std::string told = "Box \"Buy-In\": \"abc\" is not a whole number.";
    std::vector<std::string> savedWhileTyping, textsWhileTyping;
    bool focusKept = true;
    std::string typed;
    ASSERT_TRUE(inSetupWindow([&] {
        StartForm->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(StartForm));
        QLineEdit* box = StartForm->BuyInCost;
        box->setFocus();
        ASSERT_TRUE(box->hasFocus());
        // Cleared and typed again key by key, the clock ticking between keys.
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        for (const char* key : {"", "2", "5"}) {
            QTest::keyClicks(box, key);
            seconds(1);
            savedWhileTyping.push_back(saved("BuyIn"));
            focusKept = focusKept && QApplication::focusWidget() == box;
        }
        typed = textOf(box);
        textsWhileTyping = BoxScript::texts();

        // Left with a text that is no whole number: told once, naming the box.
        box->selectAll();
        QTest::keyClicks(box, "abc");
        seconds(2);
        EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{});
        QTest::keyClick(box, Qt::Key_Tab);
        EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{told});
        // The keys are back in the box, its text selected to be typed over.
        EXPECT_EQ(QApplication::focusWidget(), box);
        EXPECT_EQ(box->selectedText(), "abc");
        seconds(3);
        EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{told});
        EXPECT_EQ(saved("BuyIn"), "25");

        // Leaving it again with the same text is told again; no other box
        // gets the keys typed after it.
        auto others = [box] {
            std::vector<std::string> texts;
            for (const TStartForm::NumberBox& other : StartForm->NumberBoxes())
                if (other.edit != box)
                    texts.push_back(textOf(other.edit));
            return texts;
        };
        const std::vector<std::string> before = others();
        QTest::keyClick(box, Qt::Key_Backtab);
        EXPECT_EQ(BoxScript::texts(), (std::vector<std::string>{told, told}));
        QTest::keyClicks(QApplication::focusWidget(), "77");
        EXPECT_EQ(textOf(box), "77");
        EXPECT_EQ(others(), before);

        setText(box, "30");
        StartForm->HideButtonClick(StartForm);
    }));
    EXPECT_EQ(savedWhileTyping, (std::vector<std::string>{"10", "2", "25"}));
    EXPECT_TRUE(focusKept);
    EXPECT_EQ(typed, "25");
    EXPECT_EQ(textsWhileTyping, std::vector<std::string>{});
    EXPECT_EQ(saved("BuyIn"), "30");
    EXPECT_EQ(exceptionBoxes(), std::vector<std::string>{});
}

TEST_F(GameState, ABoxLeftOrClosedOnAWrongTextIsToldOnceAndSavedWithItsLastWholeNumber)
{
    ASSERT_TRUE(beginFromSetupWindow());
    BoxScript::clear();

    // Not typed there (the window is closed): told at the next save.
    setText(StartForm->RebuyCost, "ten");
    seconds(4);
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{"Box \"Rebuy Cost\": \"ten\" is not a whole number."});
    EXPECT_EQ(saved("RebuyCost"), "10");
    EXPECT_EQ(textOf(Form1->BlindsLabel), "14:56");

    // Another wrong text is told again, and so is the same one once the box
    // was right in between.
    setText(StartForm->RebuyCost, "eleven");
    seconds(1);
    setText(StartForm->RebuyCost, "12");
    seconds(1);
    EXPECT_EQ(saved("RebuyCost"), "12");
    setText(StartForm->RebuyCost, "eleven");
    setText(StartForm->AddOnChips, "99999999999");
    seconds(2);
    EXPECT_EQ(BoxScript::texts(),
              (std::vector<std::string>{"Box \"Rebuy Cost\": \"ten\" is not a whole number.",
                                        "Box \"Rebuy Cost\": \"eleven\" is not a whole number.",
                                        "Box \"Rebuy Cost\": \"eleven\" is not a whole number.",
                                        "Box \"Add On Chips\": \"99999999999\" is out of range (-2147483648 to "
                                        "2147483647)."}));
    EXPECT_EQ(saved("RebuyCost"), "12");
    EXPECT_EQ(saved("AddOnChips"), "3000");

    // Every way out of the window first leaves the box the operator is in:
    // the named box, once, and the window stays open with the keys in it.
    setText(StartForm->RebuyCost, "12");
    setText(StartForm->AddOnChips, "3000");
    const std::string told = "Box \"Starting Chip Stack\": \"1k\" is not a whole number.";
    for (const char* way : WaysOut) {
        SCOPED_TRACE(way);
        BoxScript::clear();
        bool stayedOpen = false;
        ASSERT_TRUE(inSetupWindow([&] {
            ASSERT_NO_FATAL_FAILURE(selectInSetupWindow(StartForm->StartingChips));
            QTest::keyClicks(StartForm->StartingChips, "1k");
            seconds(1);
            EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{});
            stayedOpen = !leaveSetupWindow(way);
            EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{told});
            EXPECT_EQ(QApplication::focusWidget(), StartForm->StartingChips);
            EXPECT_EQ(StartForm->StartingChips->selectedText(), "1k");
            seconds(2);
            EXPECT_EQ(BoxScript::texts().size(), 1u);
            EXPECT_EQ(saved("StartingChipStack"), "1"); // the last whole number typed
            setText(StartForm->StartingChips, "3000");
            StartForm->HideButtonClick(StartForm);
        }));
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{told});
        EXPECT_TRUE(boxesOf(BoxKind::YesNo).empty());
    }
    EXPECT_EQ(exceptionBoxes(), std::vector<std::string>{});
}

TEST_F(GameState, RecoveryAfterAKillResumesWithTheMoneyTheCountsAndTheLevel)
{
    // One-minute levels of simple blinds, kept as the defaults of the next run.
    blinds({{"25", "50", "0", "1"}, {"50", "100", "0", "1"}, {"100", "200", "25", "1"}, {"150", "300", "25", "2"}});
    StartForm->SaveBlindsFile(Form1->AppDir + "\\DefaultBlinds.xml");
    StartForm->SaveBreaksFile(Form1->AppDir + "\\DefaultBreaks.xml");
    StartForm->BlindStructure->setItemIndex(1);
    setText(StartForm->Runners, "6");
    setText(StartForm->BuyInCost, "20");
    setText(StartForm->RebuyCost, "10");
    setText(StartForm->AddOnCost, "15");
    setText(StartForm->RebuyChips, "1000");
    setText(StartForm->AddOnChips, "2000");
    ASSERT_TRUE(beginFromSetupWindow());

    AddOnForm->BtnRebuy->click();
    AddOnForm->BtnRebuy->click();
    AddOnForm->NumberOfAddOns->setText("3");
    AddOnForm->BtnAddOn->click();
    AddOnForm->AddOnAmount->setText("500");
    AddOnForm->AddOnButton->click();
    AddOnForm->CashToAdd->setText("25");
    AddOnForm->BtnAddToPrize->click();
    Form1->RemovePlayerButtonClick(Form1);
    Form1->RemovePlayerButtonClick(Form1);
    seconds(61);
    ASSERT_EQ(Form1->CurrentLevel, 2);
    ASSERT_EQ(textOf(Form1->BlindsLabel), "00:59");
    ASSERT_EQ(BoxScript::texts(), std::vector<std::string>{});
    const std::string lastSaved = readFile(statePath());
    EXPECT_EQ(saved("RunnersLeft"), "4");
    EXPECT_EQ(saved("StartingBlindLevel"), "2");

    // Killed: the next run starts in the same folder with its defaults.
    restart();
    EXPECT_EQ(textOf(StartForm->Runners), "0");
    EXPECT_TRUE(inSetupWindow([] { StartForm->HideButtonClick(StartForm); }));
    EXPECT_EQ(readFile(statePath()), lastSaved);

    Form1->LoadGameStateandPrizePool1->trigger();
    EXPECT_EQ(fromQ(Form1->PrizeLabel->text()), "PRIZE POOL: $210");
    EXPECT_EQ(fromQ(Form1->PlayersRemaining->currentText()), "4");
    BoxScript::clear();
    ASSERT_TRUE(beginFromSetupWindow());
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{});

    // 2 x 10 + 3 x 15 + 25 on top of 6 x 20.
    EXPECT_EQ(AddOnForm->AddOnPrize, 90);
    EXPECT_EQ(AddOnForm->ManualCashTotal, 25);
    EXPECT_EQ(AddOnForm->AddOnChipsTotal, 2 * 1000 + 3 * 2000 + 500);
    EXPECT_EQ(AddOnForm->ManualChipsTotal, 500);
    EXPECT_EQ(textOf(AddOnForm->NumRebuys), "2");
    EXPECT_EQ(textOf(AddOnForm->NumAddOns), "3");
    EXPECT_EQ(textOf(AddOnForm->AddOnTotal), "8000");
    EXPECT_EQ(textOf(AddOnForm->TotalExtraCash), "$65");
    EXPECT_EQ(fromQ(Form1->PrizeLabel->text()), "PRIZE POOL: $210");
    EXPECT_EQ(textOf(StartForm->Runners), "6");
    EXPECT_EQ(fromQ(Form1->PlayersRemaining->currentText()), "6");
    EXPECT_EQ(textOf(StartForm->BuyInCost), "20");
    EXPECT_EQ(StartForm->BlindStructure->ItemIndex(), 1);
    EXPECT_EQ(Form1->CurrentLevel, 2);
    EXPECT_EQ(textOf(Form1->CurrentBlindsLabel), "50/100");
    EXPECT_EQ(textOf(Form1->BlindsLabel), "01:00");
    EXPECT_TRUE(Form1->BlindsTimer->isActive());
    seconds(1);
    EXPECT_EQ(textOf(Form1->BlindsLabel), "00:59");
    EXPECT_EQ(saved("StartingBlindLevel"), "2");
    EXPECT_EQ(saved("Rebuys"), "2");
    EXPECT_EQ(saved("AddOnPrize"), "90");
    EXPECT_EQ(saved("RunnersLeft"), "6");
}
