// The results window around the finish-position rules: its lists, its
// pictures, its messages and failures, and the Space short-cut it takes.
#include <QAction>
#include <QLocale>
#include <QTest>
#include <filesystem>

#include "clock/PrizeSplitWindow.h"
#include "platform/PictureButton.h"
#include "tests/support/KeysBack.h"
#include "tests/support/PointerEvents.h"
#include "tests/windows/ResultsWindowFixture.h"

namespace {

class ResultsWindow : public ResultsEvent {};

// The window shown and active, as the operator has it.
class ResultsWindowShown : public ResultsEvent {
protected:
    void SetUp() override
    {
        ResultsEvent::SetUp();
        ResultsForm->show();
        ResultsForm->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(ResultsForm));
    }
    static void clickRowOf(ColumnListBox* list, int member)
    {
        for (int row = 0; row < list->Count(); ++row)
            if (list->Data(row) == member) {
                const QPoint at = list->visualRect(list->model()->index(row, 0)).center();
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
                return;
            }
        ADD_FAILURE() << "member " << member << " is not listed";
    }
};

std::vector<std::string> relativeLog(const PictureButton* button)
{
    std::vector<std::string> files;
    for (const std::string& path : button->pictureLog())
        files.push_back(path.substr(Form1->AppDir.size()));
    return files;
}

void click(PictureButton* button)
{
    QTest::mousePress(button, Qt::LeftButton);
    QTest::mouseRelease(button, Qt::LeftButton);
}

} // namespace

TEST_F(ResultsWindow, FinishedPlacesAreInNumberOrderAndTiesKeepTableOrder)
{
    setUpEvent(12, "2 10 1 2 -");
    EXPECT_EQ(column(ResultsForm->ResultsListBox, 0), (std::vector<std::string>{"1", "2", "2", "10"}));
    EXPECT_EQ(column(ResultsForm->ResultsListBox, 2),
              (std::vector<std::string>{"Clark", "Adams", "Davis", "Brown"}));
    EXPECT_EQ(column(ResultsForm->ResultsListBox, 1), (std::vector<std::string>{"G3", "G1", "G4", "G2"}));
    EXPECT_EQ(column(ResultsForm->ResultsListBox, 3), (std::vector<std::string>{"3", "1", "4", "2"}));
    EXPECT_EQ(column(ResultsForm->RegisteredPlayersListBox, 0), std::vector<std::string>{"G5"});
    EXPECT_EQ(column(ResultsForm->RegisteredPlayersListBox, 2), std::vector<std::string>{"5"});
}

TEST_F(ResultsWindow, StillInListSortsNamesInTheDesktopLocale)
{
    // Code point order puts both names after Zeller; a German desktop sorts
    // them with the other names in O.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    StartForm->Runners->setText("6");
    const std::vector<std::pair<int, std::string>> members = {
        {1, "Zeller"}, {2, "\xD8rsted"}, {3, "Adams"}, {4, "\xD6" "d\xF6n"}, {5, "Peters"}, {6, "Olsen"}};
    Form1->PlayerListDataSet.loadFromBytes(memberPacket(members));
    setRegistrations("- - - - - -");
    AddPlayerFromList->RegistrationFile = registrationFile();
    ResultsForm->FormShow();
    const std::vector<std::string> expected = {"Adams", "\xD6" "d\xF6n", "Olsen", "\xD8rsted", "Peters", "Zeller"};
    EXPECT_EQ(column(ResultsForm->RegisteredPlayersListBox, 1), expected);
    // And again after an action.
    selectMember(ResultsForm->RegisteredPlayersListBox, 3);
    ResultsForm->btnPlayerBustedClick(nullptr);
    EXPECT_EQ(column(ResultsForm->RegisteredPlayersListBox, 1),
              (std::vector<std::string>{"\xD6" "d\xF6n", "Olsen", "\xD8rsted", "Peters", "Zeller"}));
    QLocale::setDefault(before);
}

TEST_F(ResultsWindow, RegistrationWithoutMemberShowsNoTextsAndCanStillBeActedUpon)
{
    // Member 4 and 5 are registered but missing from the member list.
    setUpEvent(6, "- - - - 6", 3);
    ASSERT_EQ(ResultsForm->RegisteredPlayersListBox->Count(), 4);
    EXPECT_EQ(column(ResultsForm->RegisteredPlayersListBox, 1),
              (std::vector<std::string>{"", "Adams", "Brown", "Clark"}));
    EXPECT_EQ(column(ResultsForm->ResultsListBox, 0), std::vector<std::string>{""});
    selectMember(ResultsForm->RegisteredPlayersListBox, 4);
    ResultsForm->btnPlayerBustedClick(nullptr);
    EXPECT_EQ(positionsOf(Form1->RegisteredPlayersDataSet), "- - - 5 6");
    EXPECT_TRUE(BoxScript::texts().empty());
}

TEST_F(ResultsWindow, ShiftWorksFromTheRegistrationsNotFromAStaleList)
{
    setUpEvent(12, "12 11 - -");
    // Another registration file loaded since the last rebuild, as an import does.
    setRegistrations("5 - 7 -1 3");
    ResultsForm->ShiftFinishPositions();
    EXPECT_EQ(positionsOf(Form1->RegisteredPlayersDataSet), "6 - 8 -1 4");
    EXPECT_EQ(positionsInFile(), "6 - 8 -1 4");
    EXPECT_EQ(column(ResultsForm->ResultsListBox, 0), (std::vector<std::string>{"4", "6", "8"}));
}

TEST_F(ResultsWindow, PlayerUnregisteredBehindTheWindowsBackIsReported)
{
    setUpEvent(6, "- - - 6");
    // Member 1 is unregistered from the member list while the window shows him.
    TClientDataSet& r = Form1->RegisteredPlayersDataSet;
    r.SetFilterText("PlayerID = 1");
    r.SetFiltered(true);
    r.First();
    r.Delete();
    r.SetFiltered(false);
    selectMember(ResultsForm->RegisteredPlayersListBox, 1);
    ResultsForm->btnPlayerBustedClick(nullptr);
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{"Error - Player Not Registered!"});
    EXPECT_EQ(BoxScript::shown()[0].kind, BoxKind::MessageDialog);
    EXPECT_EQ(positionsOf(r), "- - 6");

    // The same for back into the game, from the finished list.
    r.SetFilterText("PlayerID = 4");
    r.SetFiltered(true);
    r.First();
    r.Delete();
    r.SetFiltered(false);
    BoxScript::clear();
    selectMember(ResultsForm->ResultsListBox, 4);
    ResultsForm->btnPlayerStillInClick(nullptr);
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{"Error - Player Not Registered!"});
    EXPECT_EQ(ResultsForm->ResultsListBox->Count(), 0);
    EXPECT_FALSE(std::filesystem::exists(registrationPath()));
}

TEST_F(ResultsWindow, SaveFailureIsReportedAndTheChangeStaysForTheNextSave)
{
    setUpEvent(6, "- - - -");
    AddPlayerFromList->RegistrationFile = Form1->AppDir + "\\NoSuchFolder\\RegisteredPlayers(2010-10-31).xml";
    selectMember(ResultsForm->RegisteredPlayersListBox, 2);
    ResultsForm->btnPlayerBustedClick(nullptr);
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{"Could not save file!"});
    EXPECT_EQ(BoxScript::shown()[0].kind, BoxKind::SystemMessage);
    EXPECT_EQ(BoxScript::shown()[0].caption, "");
    EXPECT_EQ(column(ResultsForm->ResultsListBox, 2), std::vector<std::string>{"Brown"});

    AddPlayerFromList->RegistrationFile = registrationFile();
    BoxScript::clear();
    selectMember(ResultsForm->RegisteredPlayersListBox, 1);
    ResultsForm->btnPlayerBustedClick(nullptr);
    EXPECT_TRUE(BoxScript::texts().empty());
    EXPECT_EQ(positionsInFile(), "5 6 - -");
    EXPECT_EQ(ResultsForm->RegistrationFile, registrationFile());
}

TEST_F(ResultsWindow, TextThatIsNoWholeNumberStopsTheActionBeforeAnyChange)
{
    setUpEvent(6, "- - 6");
    // The runner count is the set-up window's: its text is no box of this
    // window, and the class library's error is an exception. The finish
    // position's own text is refused in its box.
    struct Case {
        const char* runners;
        const char* setPos;
        PictureButton* button;
        int member;
        bool stillIn;
        BoxKind kind;
    };
    const Case cases[] = {
        {"six", "3", ResultsForm->LeftLeftBtn, 1, true, BoxKind::ExceptionBox},
        {"six", "3", ResultsForm->DownBtn, 3, false, BoxKind::ExceptionBox},
        {"6", "3rd", ResultsForm->FinishPosBtn, 3, false, BoxKind::MessageDialog},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.runners + std::string(" ") + c.setPos);
        StartForm->Runners->setText(c.runners);
        ResultsForm->SetPos->setText(c.setPos);
        selectMember(c.stillIn ? ResultsForm->RegisteredPlayersListBox : ResultsForm->ResultsListBox, c.member);
        BoxScript::clear();
        click(c.button);
        ASSERT_FALSE(BoxScript::shown().empty());
        EXPECT_EQ(BoxScript::shown()[0].kind, c.kind);
        EXPECT_NE(BoxScript::shown()[0].text.find("is not a valid integer value"), std::string::npos);
        EXPECT_EQ(positionsOf(Form1->RegisteredPlayersDataSet), "- - 6");
        EXPECT_FALSE(std::filesystem::exists(registrationPath()));
    }
}

TEST_F(ResultsWindow, SetWithTextThatIsNoWholeNumberTellsItOnce)
{
    setUpEvent(6, "- - 6");
    struct Case { const char* runners; const char* setPos; };
    for (const Case& c : {Case{"6", "abc"}, Case{"six", "3"}}) {
        SCOPED_TRACE(c.setPos);
        StartForm->Runners->setText(c.runners);
        ResultsForm->SetPos->setText(c.setPos);
        selectMember(ResultsForm->ResultsListBox, 3);
        BoxScript::clear();
        ResultsForm->FinishPosBtn->clearPictureLog();
        enter(ResultsForm->FinishPosBtn);
        click(ResultsForm->FinishPosBtn);
        ASSERT_EQ(BoxScript::shown().size(), 1u);
        EXPECT_EQ(BoxScript::shown()[0].kind,
                  c.runners == std::string("6") ? BoxKind::MessageDialog : BoxKind::ExceptionBox);
        EXPECT_EQ(BoxScript::shown()[0].text,
                  "'" + std::string(c.runners == std::string("6") ? c.setPos : c.runners) +
                      "' is not a valid integer value.");
        // The release shows the plain picture: no place can be set.
        EXPECT_EQ(relativeLog(ResultsForm->FinishPosBtn),
                  (std::vector<std::string>{"//images//FinishPosBtnOver.jpg", "//images//FinishPosBtnDown.jpg",
                                            "//images//FinishPosBtn.jpg"}));
        EXPECT_EQ(positionsOf(Form1->RegisteredPlayersDataSet), "- - 6");
        leave(ResultsForm->FinishPosBtn);
    }
}

TEST_F(ResultsWindow, EachPictureRunsItsActionAndTheTwinsDoTheSame)
{
    setUpEvent(6, "- - - -");
    struct Step { PictureButton* picture; QPushButton* twin; int member; bool stillIn; const char* after; };
    const Step steps[] = {
        {ResultsForm->LeftLeftBtn, ResultsForm->btnPlayerBusted, 1, true, "6 - - -"},
        {ResultsForm->LeftLeftBtn, ResultsForm->btnPlayerBusted, 2, true, "6 5 - -"},
        {ResultsForm->UpBtn, ResultsForm->btnUp, 1, false, "5 6 - -"},
        {ResultsForm->DownBtn, ResultsForm->btnDown, 1, false, "6 5 - -"},
        {ResultsForm->EqualBtn, ResultsForm->btnEqual, 1, false, "5 5 - -"},
        {ResultsForm->FinishPosBtn, ResultsForm->Button1, 1, false, "3 5 - -"},
        {ResultsForm->RightRightBtn, ResultsForm->btnPlayerStillIn, 2, false, "4 -1 - -"},
    };
    ResultsForm->SetPos->setText("3");
    for (bool twins : {false, true}) {
        SCOPED_TRACE(twins ? "twins" : "pictures");
        setRegistrations("- - - -");
        ResultsForm->FormShow();
        for (const Step& s : steps) {
            selectMember(s.stillIn ? ResultsForm->RegisteredPlayersListBox : ResultsForm->ResultsListBox,
                         s.member);
            if (twins)
                s.twin->click();
            else
                click(s.picture);
            EXPECT_EQ(positionsOf(Form1->RegisteredPlayersDataSet), s.after);
        }
        EXPECT_TRUE(BoxScript::texts().empty()) << BoxScript::texts().front();
        EXPECT_FALSE(ResultsForm->btnPlayerBusted->isVisibleTo(ResultsForm));
    }
}

TEST_F(ResultsWindow, PicturesFollowTheRuleWithTheUpAndSetDepartures)
{
    setUpEvent(6, "- -");
    struct Case { PictureButton* button; const char* setPos; std::vector<std::string> pictures; };
    const Case cases[] = {
        {ResultsForm->DownBtn, "3",
         {"//images//DownDownBtnOver.jpg", "//images//DownDownBtnDown.jpg", "//images//DownDownBtnOver.jpg",
          "//images//DownDownBtn.jpg"}},
        // Up shows its plain picture while pressed.
        {ResultsForm->UpBtn, "3",
         {"//images//UpUpBtnOver.jpg", "//images//UpUpBtn.jpg", "//images//UpUpBtnOver.jpg",
          "//images//UpUpBtn.jpg"}},
        // Set shows its over picture on release only for a place it can set.
        {ResultsForm->FinishPosBtn, "3",
         {"//images//FinishPosBtnOver.jpg", "//images//FinishPosBtnDown.jpg", "//images//FinishPosBtnOver.jpg",
          "//images//FinishPosBtn.jpg"}},
        {ResultsForm->FinishPosBtn, "7",
         {"//images//FinishPosBtnOver.jpg", "//images//FinishPosBtnDown.jpg", "//images//FinishPosBtn.jpg",
          "//images//FinishPosBtn.jpg"}},
        {ResultsForm->FinishPosBtn, "0",
         {"//images//FinishPosBtnOver.jpg", "//images//FinishPosBtnDown.jpg", "//images//FinishPosBtn.jpg",
          "//images//FinishPosBtn.jpg"}},
        {ResultsForm->HideBtn, "3",
         {"//images//HideBtnOver.jpg", "//images//HideBtnDown.jpg", "//images//HideBtnOver.jpg",
          "//images//HideBtn.jpg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pictures[1]);
        ResultsForm->SetPos->setText(c.setPos);
        c.button->clearPictureLog();
        enter(c.button);
        click(c.button);
        leave(c.button);
        EXPECT_EQ(relativeLog(c.button), c.pictures);
    }
}

TEST_F(ResultsWindow, ShowingTakesSpaceFromTheClockAndClosingGivesItBack)
{
    setUpEvent(6, "- -");
    QAction* pause = Form1->PauseTimer;
    ASSERT_EQ(pause->shortcut(), QKeySequence(Qt::Key_Space));
    // A rebuild of the hidden window (the member list's) leaves Space alone.
    ResultsForm->ShiftFinishPositions();
    EXPECT_EQ(pause->shortcut(), QKeySequence(Qt::Key_Space));

    ResultsForm->show();
    EXPECT_TRUE(pause->shortcut().isEmpty());
    click(ResultsForm->HideBtn);
    EXPECT_FALSE(ResultsForm->isVisible());
    EXPECT_EQ(pause->shortcut(), QKeySequence(Qt::Key_Space));

    // While the member list is shown, closing the results window keeps Space off.
    ResultsForm->show();
    AddPlayerFromList->show();
    pause->setShortcut(QKeySequence());
    ResultsForm->close();
    EXPECT_FALSE(ResultsForm->isVisible());
    EXPECT_TRUE(pause->shortcut().isEmpty());
    AddPlayerFromList->hide();

    // Escape does not close the window.
    ResultsForm->show();
    QTest::keyClick(ResultsForm, Qt::Key_Escape);
    EXPECT_TRUE(ResultsForm->isVisible());
}

TEST_F(ResultsWindow, ShowingRebuildsAndThePrizeSplitButtonShowsItsWindow)
{
    setUpEvent(6, "- -");
    setRegistrations("- - 6");
    ResultsForm->show();
    EXPECT_EQ(column(ResultsForm->ResultsListBox, 2), std::vector<std::string>{"Clark"});
    click(ResultsForm->CalcPrizeSplitBtn);
    EXPECT_TRUE(PrizeSplitCalculation->isVisible());
    EXPECT_TRUE(ResultsForm->isVisible());
}

TEST_F(ResultsWindow, UnreadableMemberListIsReportedOncePerList)
{
    setUpEvent(6, "- 6");
    Form1->PlayerListDataSet.SetFiltered(false);
    try {
        Form1->PlayerListDataSet.loadFromBytes("not a packet");
    } catch (...) {
    }
    ASSERT_FALSE(Form1->PlayerListDataSet.Active());
    ResultsForm->FormShow();
    EXPECT_EQ(BoxScript::texts(), (std::vector<std::string>{"Error while loading registered players!",
                                                            "Error while loading registered players!"}));
    EXPECT_EQ(BoxScript::shown()[0].kind, BoxKind::SystemMessage);
    EXPECT_EQ(ResultsForm->RegisteredPlayersListBox->Count(), 0);
    EXPECT_FALSE(Form1->RegisteredPlayersDataSet.Filtered());
}

TEST_F(ResultsWindow, BeforeAnyRegistrationFileTheWindowIsEmptyAndQuiet)
{
    // The tables as the main window holds them at start-up.
    ResultsForm->show();
    EXPECT_TRUE(BoxScript::texts().empty());
    EXPECT_EQ(ResultsForm->RegisteredPlayersListBox->Count(), 0);
    EXPECT_EQ(ResultsForm->ResultsListBox->Count(), 0);
    ResultsForm->btnPlayerBustedClick(nullptr);
    EXPECT_TRUE(BoxScript::texts().empty());
    EXPECT_EQ(ResultsForm->TotalPaidOut->text().toStdString(), "$0");
}

TEST_F(ResultsWindowShown, RefusedFinishPositionGetsTheKeysBackAfterAClickOnAPlayer)
{
    const std::string cannotSet =
        "Cannot set finish position to higher than the number of registered players or less than 1st place";
    struct Case { const char* typed; const std::string box; };
    const Case cases[] = {
        {"abc", "'abc' is not a valid integer value."},
        {"17", cannotSet}, // more than the 6 runners
        {"0", cannotSet},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        setUpEvent(6, "- - 6 5");
        QTest::mouseClick(ResultsForm->SetPos, Qt::LeftButton);
        ResultsForm->SetPos->selectAll();
        QTest::keyClicks(ResultsForm->SetPos, c.typed);
        // The player is picked after the position: the keys are in the list.
        clickRowOf(ResultsForm->ResultsListBox, 3);
        ASSERT_EQ(QApplication::focusWidget(), ResultsForm->ResultsListBox);
        click(ResultsForm->FinishPosBtn);
        EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{c.box});
        EXPECT_EQ(positionsOf(Form1->RegisteredPlayersDataSet), "- - 6 5");
        // The next key mends the position; the player is still picked.
        expectKeysBackIn(ResultsForm->SetPos, "1");
        BoxScript::clear();
        click(ResultsForm->FinishPosBtn);
        EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{});
        EXPECT_EQ(positionsOf(Form1->RegisteredPlayersDataSet), "- - 1 5");
        flushRefusals();
    }
}
