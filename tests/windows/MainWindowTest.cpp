// The main window as the operator meets it: creation, its menu, its picture
// buttons and the handlers that open other windows.
#include <QAction>
#include <QComboBox>
#include <QEnterEvent>
#include <QTest>
#include <QTimer>
#include <functional>

#include "clock/MainWindow.h"
#include "clock/Startup.h"
#include "clock/SetupWindow.h"
#include "clock/AddPlayerWindow.h"
#include "clock/RebuysAddOnsWindow.h"
#include "clock/TimeBlindsWindow.h"
#include "clock/ResponseWindow.h"
#include "clock/PrizeSplitWindow.h"
#include "clock/LicenceWindow.h"
#include "members/MemberListWindow.h"
#include "members/ResultsWindow.h"
#include "members/EditMemberWindow.h"
#include "platform/Boxes.h"
#include "platform/FileDialogs.h"
#include "platform/PictureButton.h"
#include "platform/RadioGroup.h"
#include "platform/StringGrid.h"
#include "sync/SyncWindow.h"
#include "sync/ChangeMemberNumberWindow.h"
#include "sync/UploadResultsWindow.h"
#include "tests/support/AppDirFixture.h"
#include "tests/support/PointerEvents.h"

namespace {

// Collects the entry texts in index order so that a whole list can be compared at once and a
// mismatch prints both lists. An empty combo gives an empty vector; the pointer must not be null.
std::vector<std::string> itemsOf(const QComboBox* combo)
{
    std::vector<std::string> items;
    for (int i = 0; i < combo->count(); ++i)
        items.push_back(combo->itemText(i).toStdString());
    return items;
}



// Turns logged picture paths into paths relative to the program folder. rfind with position 0 can
// match only at the start, so "/tmp/a//images//X.jpg" with appDir "/tmp/a" becomes
// "//images//X.jpg". A path that starts elsewhere is kept whole and so shows up in the failed
// comparison.
std::vector<std::string> relativeLog(const PictureButton* button, const std::string& appDir)
{
    std::vector<std::string> files;
    for (const std::string& path : button->pictureLog())
        files.push_back(path.rfind(appDir, 0) == 0 ? path.substr(appDir.size()) : path);
    return files;
}

} // namespace

using MainWindowInEmptyFolder = EmptyAppDirFixture;

// Start-up without the program's files: two failures must be told in this order, and the main
// window must still end up with usable defaults.
TEST_F(MainWindowInEmptyFolder, ReportsPictureThenConfigAndStillComesUp)
{
    createForms();
    const auto& shown = BoxScript::shown();
    // Stops the test here if fewer than two boxes came, because the indexing below would read past
    // the end. Further boxes after the first two are tolerated.
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown[0].kind, BoxKind::ExceptionBox);
    EXPECT_EQ(shown[0].caption, "Tavendor Dealvane");
    // Only the opening words and the file name are matched, since the folder in the path changes
    // with the place the test runs in.
    EXPECT_NE(shown[0].text.find("Cannot open file \""), std::string::npos) << shown[0].text;
    EXPECT_NE(shown[0].text.find("topad.jpg"), std::string::npos) << shown[0].text;
    EXPECT_EQ(shown[1].kind, BoxKind::SystemMessage);
    EXPECT_EQ(shown[1].caption, "");
    EXPECT_EQ(shown[1].text, "Error while loading game config file!");

    EXPECT_TRUE(Form1->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(Form1->AppDir, dir.string());
    EXPECT_EQ(Form1->CurrentLevel, 1);
    EXPECT_EQ(Form1->PrizePool, 0);
    std::vector<std::string> expected;
    // The list runs downwards from "30" to "2", 29 entries; "1" is not offered.
    for (int n = 30; n >= 2; --n)
        expected.push_back(std::to_string(n));
    EXPECT_EQ(itemsOf(Form1->PlayersRemaining), expected);
    // The second index stays 0 while the first runs from 0 to 2, so these are the captions along
    // the heading row.
    EXPECT_EQ(Form1->NextBlinds1->Cells(0, 0), "Number Players");
    EXPECT_EQ(Form1->NextBlinds1->Cells(1, 0), "Blinds");
    EXPECT_EQ(Form1->NextBlinds1->Cells(2, 0), "Ave Stack");
    EXPECT_DOUBLE_EQ(OneMinute, OneSecond * 60.0);
    // The design pictures and texts stay.
    EXPECT_FALSE(Form1->TopAd->pixmap().isNull());
    // A non-null pixmap after the failed load shows that the failure did not blank the label.
    EXPECT_FALSE(Form1->SideAd->pixmap().isNull());
    EXPECT_EQ(Form1->BlindsLabel->text(), "15:00");
    EXPECT_EQ(Form1->PrizeLabel->text(), "PRIZE POOL: $300");
}

using MainWindow = AppDirFixture;

TEST_F(MainWindow, ComesUpInTheProgramFolderWithoutABox)
{
    createForms();
    // Comparing the texts with an empty list, rather than checking a count, prints the wording of
    // any unexpected box.
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{});
    EXPECT_EQ(Form1->windowTitle(), "Tavendor Ravelon. Raise your game!");
    EXPECT_EQ(Form1->ConfigDataSet.GetRecordCount(), 1);
    // The comparison is by exact string, so the backslashes count: the logged name must be the
    // folder followed by \ads\topad.jpg, although the test itself writes that file with forward
    // slashes.
    EXPECT_EQ(Form1->TopAd->lastPicture(), Form1->AppDir + "\\ads\\topad.jpg");
    EXPECT_EQ(Form1->SideAd->lastPicture(), Form1->AppDir + "\\ads\\sidead.jpg");
    // A property that was never set converts to an invalid QColor, which equals no valid colour,
    // so a label that was left uncoloured fails here.
    EXPECT_EQ(Form1->Label1->property("fontColour").value<QColor>(), StateRedColour);
    EXPECT_EQ(Form1->CurrentBlindsLabel->property("fontColour").value<QColor>(), StateRedColour);
    EXPECT_EQ(Form1->AnteLabel->property("fontColour").value<QColor>(), StateRedColour);
    EXPECT_FALSE(Form1->BlindsTimer->isActive());
    EXPECT_EQ(Form1->BlindsTimer->interval(), 1000);
    EXPECT_EQ(Form1->BreakTimer->interval(), 1000);
    EXPECT_EQ(Form1->PausedTimer->interval(), 1500);
    // Qt's default coarse timer may be off by 5 percent, up to 50 ms on each 1000 ms tick, so the
    // precise type has to be set explicitly.
    EXPECT_EQ(Form1->BlindsTimer->timerType(), Qt::PreciseTimer);
    // isHidden() reads the widget's own state. isVisible() would be false for every child of a
    // window not yet shown and would prove nothing. The casts give the list one element type.
    for (QWidget* hidden : {static_cast<QWidget*>(Form1->CappedPanel), static_cast<QWidget*>(Form1->OnBreakPanel),
                            static_cast<QWidget*>(Form1->PausedPanel),
                            static_cast<QWidget*>(Form1->PlayersRemaining),
                            static_cast<QWidget*>(Form1->NextBlinds1)})
        EXPECT_TRUE(hidden->isHidden()) << hidden->objectName().toStdString();
}

TEST_F(MainWindow, AdvertisementThatIsNoJpegIsReportedAndTheSecondStaysDesigned)
{
    // Must be written before createForms(), which is when the advertisements are loaded.
    writeFile(path("ads/topad.jpg"), "not a picture");
    createForms();
    ASSERT_EQ(BoxScript::shown().size(), 1u);
    EXPECT_EQ(BoxScript::shown()[0].kind, BoxKind::ExceptionBox);
    EXPECT_EQ(BoxScript::shown()[0].text, "JPEG error #53.");
    EXPECT_EQ(Form1->TopAd->lastPicture(), "");
    EXPECT_EQ(Form1->SideAd->lastPicture(), "");  // the rest of the step is skipped
}

TEST_F(MainWindow, StartUpRemovesTheTemporaryFilesOfCutSaves)
{
    // Each name starts with ".rvsave-" followed by six characters, and the list puts one in the
    // program folder itself and in each subfolder the clean-up has to reach.
    const std::vector<std::string> leftovers = {".rvsave-a1B2c3", "Export/.rvsave-zzzzzz",
                                                "Export/EventPrizes/.rvsave-000000", "Import/.rvsave-Q1w2E3",
                                                "Import/Backup/.rvsave-x9x9x9", "BlindsFiles/.rvsave-AAAAAA",
                                                "temp/.rvsave-tttttt"};
    for (const std::string& name : leftovers)
        writeFile(path(name), "<?xml version=\"1.0\"?><DATAPACKET");
    // Contains the same marker but not at the start of the name, so it must survive: the match is
    // on the beginning of the file name.
    writeFile(path("Export/keep.rvsave-a1B2c3"), "data");
    // Read before start-up so that the real data file can be compared byte for byte afterwards.
    const std::string blinds = readFile(path("DefaultBlinds.xml"));
    createForms();
    for (const std::string& name : leftovers)
        EXPECT_FALSE(std::filesystem::exists(path(name))) << name;
    EXPECT_EQ(readFile(path("Export/keep.rvsave-a1B2c3")), "data");
    EXPECT_EQ(readFile(path("DefaultBlinds.xml")), blinds);
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{});
}

TEST_F(MainWindow, BrokenConfigFileIsReportedOnce)
{
    // Well-formed XML, but with an empty ROWDATA as its root, so the failure comes from the
    // content and not from a missing file.
    writeFile(path("DefaultGameConfig.xml"), "<?xml version=\"1.0\"?><ROWDATA/>");
    createForms();
    const std::vector<std::string> texts = BoxScript::texts();
    // Counts one message instead of comparing the whole list, so other boxes may appear but this
    // one must come exactly once.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Error while loading game config file!"), 1);
}

TEST_F(MainWindow, WindowsAreCreatedWithTheirCaptionsAndSizes)
{
    createForms();
    struct Expected { QWidget* window; const char* cls; const char* caption; int width, height; };
    const Expected windows[] = {
        {StartForm, "TStartForm", "Start/Restart/Configure", 980, 587},
        {AddPlayerForm, "TAddPlayerForm", "Add Player", 287, 191},
        {AddOnForm, "TAddOnForm", "Rebuy/Add-On/Prize Pool Calculation", 386, 600},
        {AddPlayerFromList, "TAddPlayerFromList", "Add Player From List", 589, 505},
        {ResultsForm, "TResultsForm", "Results & Prizes", 886, 451},
        {EditPlayerFrm, "TEditPlayerFrm", "Edit Player Details", 282, 444},
        {TimeBlindsForm, "TTimeBlindsForm", "Modify Time/Blinds", 257, 134},
        {SyncForm, "TSyncForm", "Synchronize to web", 449, 262},
        {ResponseForm, "TResponseForm", "Response from server", 621, 568},
        {ChangePlayerIDForm, "TChangePlayerIDForm", "Change PlayerID Form", 520, 287},
        {UploadGameResultsForm, "TUploadGameResultsForm", "Upload Game Results", 556, 470},
        {PrizeSplitCalculation, "TPrizeSplitCalculation", "Prize Split Calculation", 344, 367},
        {LicenseForm, "TLicenseForm", "License", 480, 367},
    };
    for (const Expected& e : windows) {
        // Ends the test on a missing window, because the checks below dereference the pointer.
        ASSERT_NE(e.window, nullptr) << e.cls;
        // The meta-object gives the class's own name only if it declares Q_OBJECT; otherwise the
        // base class would be reported. STREQ compares the characters, not the addresses.
        EXPECT_STREQ(e.window->metaObject()->className(), e.cls);
        EXPECT_EQ(e.window->windowTitle().toStdString(), e.caption);
        EXPECT_EQ(e.window->width(), e.width) << e.cls;
        EXPECT_EQ(e.window->height(), e.height) << e.cls;
        // Having Form1 as parent ties their lifetime to it: Qt deletes children along with their
        // parent.
        EXPECT_EQ(e.window->parent(), Form1) << e.cls;
        EXPECT_FALSE(e.window->isVisible()) << e.cls;
    }
}

TEST_F(MainWindow, MenuEntriesCaptionsShortcutsAndEnabledStates)
{
    createForms();
    struct Entry { QAction* action; const char* caption; bool enabled; };
    const Entry entries[] = {
        {Form1->Setup1, "&Start/Config/Restart", true},
        {Form1->LoadGameStateandPrizePool1, "Load &Game State and Prize Pool", true},
        {Form1->LoadGameState1, "Load &Registrations/Results", true},
        {Form1->ModifyTimeBlinds, "&Modify Time/Blinds", false},
        {Form1->PauseTimer, "&Pause Timer", false},
        {Form1->UploadSynchronize1, "&Upload/Synchronize", true},
        {Form1->OnlineHelp1, "Online &Help", true},
        {Form1->License1, "&License", true},
    };
    for (const Entry& e : entries) {
        EXPECT_EQ(e.action->text().toStdString(), e.caption);
        EXPECT_EQ(e.action->isEnabled(), e.enabled) << e.caption;
    }
    // The action starts disabled, and Qt does not fire the shortcut of a disabled action, so Space
    // pauses nothing until the entry is enabled.
    EXPECT_EQ(Form1->PauseTimer->shortcut(), QKeySequence(Qt::Key_Space));
    EXPECT_EQ(Form1->Configuration1->title(), "&Load from File");
    EXPECT_EQ(Form1->Help1->title(), "&Help");
    // A disabled entry does nothing when triggered.
    Form1->ModifyTimeBlinds->trigger();
    EXPECT_FALSE(TimeBlindsForm->isVisible());
}

TEST_F(MainWindow, PictureButtonClickShowsPicturesInOrderAroundTheCommand)
{
    createForms();
    Form1->show();
    PictureButton* button = Form1->AddPlayerButton;
    std::vector<std::string> atCommand;
    // Takes a snapshot of the log at the moment the click is signalled, to separate the pictures
    // shown before the command from those shown after it.
    QObject::connect(button, &PictureButton::clicked, [&] { atCommand = relativeLog(button, Form1->AppDir); });
    // Drops whatever was logged during creation and showing, so that only the pointer's own
    // pictures remain.
    button->clearPictureLog();
    enter(button);
    QTest::mousePress(button, Qt::LeftButton);
    QTest::mouseRelease(button, Qt::LeftButton);
    leave(button);
    // In order: entering gives Over, pressing gives Down, releasing gives Over again and leaving
    // gives the plain picture.
    const std::vector<std::string> expected = {"//images//AddPlayerBtnOver.jpg", "//images//AddPlayerBtnDown.jpg",
                                               "//images//AddPlayerBtnOver.jpg", "//images//AddPlayerBtn.jpg"};
    EXPECT_EQ(relativeLog(button, Form1->AppDir), expected);
    // Only the first two pictures exist when the command runs, so the Over picture of the release
    // comes after it.
    EXPECT_EQ(atCommand, std::vector<std::string>(expected.begin(), expected.begin() + 2));
    EXPECT_TRUE(AddPlayerForm->isVisible());
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{});
}

TEST_F(MainWindow, PressAndReleaseOutsideStartsNoCommand)
{
    createForms();
    Form1->show();
    PictureButton* button = Form1->RebuyAddonButton;
    button->clearPictureLog();
    QTest::mousePress(button, Qt::LeftButton);
    // The point is relative to the button, 40 pixels beyond its lower right corner, yet the event
    // still goes to the button, as it does for a pressed widget.
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(button->width() + 40, button->height() + 40));
    EXPECT_FALSE(AddOnForm->isVisible());
    // The release shows the Over picture even though the pointer is outside; what is cancelled is
    // the command, not the picture change.
    const std::vector<std::string> expected = {"//images//RebuyAddonBtnDown.jpg", "//images//RebuyAddonBtnOver.jpg"};
    EXPECT_EQ(relativeLog(button, Form1->AppDir), expected);
}

TEST_F(MainWindow, MissingImagesFolderGivesAFileErrorOnTheFirstPointerMove)
{
    std::filesystem::remove_all(path("images"));
    createForms();
    Form1->show();
    BoxScript::clear();  // what the set-up window says of its own pictures
    const QPixmap before = Form1->AddPlayerButton->pixmap();
    enter(Form1->AddPlayerButton);
    ASSERT_EQ(BoxScript::shown().size(), 1u) << ::testing::PrintToString(BoxScript::texts());
    EXPECT_EQ(BoxScript::shown()[0].kind, BoxKind::ExceptionBox);
    EXPECT_NE(BoxScript::shown()[0].text.find("AddPlayerBtnOver.jpg"), std::string::npos);
    // A newly loaded pixmap would have another cache key even if it looked the same, so equal keys
    // prove that the old picture was never replaced.
    EXPECT_EQ(Form1->AddPlayerButton->pixmap().cacheKey(), before.cacheKey());
}

TEST_F(MainWindow, ResultsButtonFollowsTheRegistrationChoice)
{
    struct Case {
        int registration;
        std::vector<std::string> boxes;
        bool resultsShown;
        const char* releasePicture;
    };
    const Case cases[] = {
        {1,
         {"Player registrations must be enabled to record results (see Start/Config/Reset on top menu)."},
         false,
         "//images//ResultsBtn.jpg"},
        {0, {}, true, "//images//ResultsBtnOver.jpg"},
    };
    createForms();
    Form1->show();
    // Pins the initial choice as well: index 1, the one that refuses results, is selected at
    // start-up.
    ASSERT_EQ(StartForm->PlayerRegistations->ItemIndex(), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.registration);
        StartForm->PlayerRegistations->setItemIndex(c.registration);
        // Window, boxes and picture log are reset on each pass so that the second case cannot
        // succeed or fail on what the first left behind.
        ResultsForm->hide();
        BoxScript::clear();
        PictureButton* button = Form1->ResultsButton;
        button->clearPictureLog();
        QTest::mousePress(button, Qt::LeftButton);
        QTest::mouseRelease(button, Qt::LeftButton);
        EXPECT_EQ(BoxScript::texts(), c.boxes);
        // Runs only for choice 1; with choice 0 no box is expected and the loop body is skipped.
        for (const ShownBox& box : BoxScript::shown()) {
            EXPECT_EQ(box.kind, BoxKind::MessageDialog);
            EXPECT_EQ(box.caption, "Tavendor Dealvane");
        }
        EXPECT_EQ(ResultsForm->isVisible(), c.resultsShown);
        // The command ends with the plain picture; the release then follows the choice.
        const std::vector<std::string> expected = {"//images//ResultsBtnDown.jpg", "//images//ResultsBtn.jpg",
                                                   c.releasePicture};
        EXPECT_EQ(relativeLog(button, Form1->AppDir), expected);
    }
}

TEST_F(MainWindow, LoadRegistrationsCancelledChangesNothing)
{
    createForms();
    // The answer has to be in place before the trigger, since the dialog is asked for while the
    // handler runs. An empty optional stands for cancelling.
    FileDialogScript::answer(std::nullopt);
    Form1->LoadGameState1->trigger();
    // The full list is compared, so the notice must be the only box: cancelling adds no error
    // message.
    EXPECT_EQ(BoxScript::texts(),
              std::vector<std::string>{"You will now be asked to open a game results file. If your computer crashed "
                                       "mid-game, use in conjunction with Load Game State to recover the most "
                                       "recent game state, then Begin a game to resume."});
    ASSERT_EQ(FileDialogScript::shown().size(), 1u);
    const ShownFileDialog& dialog = FileDialogScript::shown()[0];
    EXPECT_EQ(dialog.kind, FileDialogKind::Open);
    EXPECT_EQ(dialog.fileName, "");
    EXPECT_EQ(dialog.initialDir, Form1->AppDir + "\\Export");
    EXPECT_EQ(dialog.filter, "");
    EXPECT_EQ(Form1->RegisteredPlayersDataSet.GetRecordCount(), 0);
}

TEST_F(MainWindow, ModelessMenuEntriesShowTheirWindows)
{
    createForms();
    Form1->show();
    // The trigger must return with the window still open. A modal window would hold the test here
    // until someone closed it.
    Form1->UploadSynchronize1->trigger();
    EXPECT_TRUE(SyncForm->isVisible());
    Form1->License1->trigger();
    EXPECT_TRUE(LicenseForm->isVisible());
    Form1->RebuyAddonButtonClick(Form1);
    EXPECT_TRUE(AddOnForm->isVisible());
}

// The windows destroyed while a grid's cell editor has the keys (the tests'
// own teardown): the editor's last text reaches its window while every window
// it reads still lives, and nothing is told.
TEST_F(MainWindow, DestroyingTheWindowsWithACellOpenReadsNoWindowGone)
{
    // The window and grid are fetched through functions because the forms are created anew on each
    // pass; pointers stored in the table would be read before the forms exist.
    struct Case {
        const char* what;
        std::function<QDialog*()> window;
        std::function<StringGrid*()> grid;
        int row, col;
    };
    const Case cases[] = {
        {"prize table", [] { return static_cast<QDialog*>(ResultsForm); }, [] { return ResultsForm->PrizeGrid; }, 1, 1},
        {"blinds table", [] { return static_cast<QDialog*>(StartForm); }, [] { return StartForm->BlindsGrid; }, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        createForms();
        QDialog* window = c.window();
        window->show();
        window->activateWindow();
        // Keyboard focus belongs to the active window only, so the test waits for activation
        // before it looks for the cell editor.
        ASSERT_TRUE(QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }));
        StringGrid* grid = c.grid();
        // The grid's row numbers count the heading row, the model's do not: row 2 of the blinds
        // table is model row 1, while the column is unchanged.
        const QPoint at = grid->visualRect(grid->model()->index(c.row - 1, c.col)).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
        // A widget is not its own ancestor, so this holds only if the focus sits on something
        // inside the grid; with no focus at all it is false.
        ASSERT_TRUE(grid->isAncestorOf(QApplication::focusWidget()));
        // The text is typed but not confirmed, so it is still pending in the editor when the
        // windows are destroyed.
        QTest::keyClicks(QApplication::focusWidget(), "77");
        BoxScript::clear();
        DestroyForms();
        EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{});
        // The global pointers must be null after teardown, so nothing can reach a deleted window
        // through them.
        EXPECT_EQ(Form1, nullptr);
        EXPECT_EQ(StartForm, nullptr);
        EXPECT_EQ(ResultsForm, nullptr);
    }
}
