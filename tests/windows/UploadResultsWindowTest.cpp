// The upload-results window and TSyncForm::UploadResults: the five parts sent,
// the archive copy, the deleted original and the refreshed lists.
#include "tests/windows/SyncFixture.h"

using namespace synctest;

namespace {

// The tests use two results files. This one has a matching prizes file from SetUp, and its name
// sorts before OtherName because 18 comes before 20.
const std::string ResultsName = "RegisteredPlayers(2010-05-18)-1.xml";
const std::string Results = "Export/" + ResultsName;
// The prizes file carries the same date and suffix as its results file, here (2010-05-18)-1. An
// upload fails before anything is sent when it is absent.
const std::string PrizesFile = "Export/EventPrizes/RegisteredPrizes(2010-05-18)-1.xml";
const std::string ArchiveCopy = "Export/OldResults/" + ResultsName;
// SetUp writes no prizes file for this one, so a test has to create it before uploading this file.
const std::string OtherName = "RegisteredPlayers(2010-05-20).xml";

// The list rows are added by hand instead of through a download, so the service has no requests on
// record when a test begins.
class Upload : public SyncTest {
protected:
    void SetUp() override
    {
        SyncTest::SetUp();
        // The second value of each pair is the finish place: the first row holds 2 and the second
        // holds 1.
        write(Results, registrationPacket({{1, "2"}, {2, "1"}}));
        write(PrizesFile, prizesPacket());
        write("Export/" + OtherName, registrationPacket({{1, ""}}));
        start();
        SyncForm->BaseURL = service.base();
        // As the chain leaves the window: both lists filled.
        TUploadGameResultsForm* w = UploadGameResultsForm;
        // Column 0 is the event number sent with the upload, so row 0 stands for 71 and row 1 for
        // 72.
        w->GameListBox->AddRow({"71", "Tuesday 18th of May 2010", "07:00 PM", "My home game"});
        w->GameListBox->AddRow({"72", "Friday 21st of May 2010", "08:00 PM", "The Club"});
        // The order of these two rows matters: file index 0 is OtherName and index 1 is
        // ResultsName, which is the one most tests choose.
        w->ResultsFileListBox->AddRow({OtherName});
        w->ResultsFileListBox->AddRow({ResultsName});
        BoxScript::clear();
    }
    // Takes row indexes, not event numbers; -1 leaves that list without a selection.
    void choose(int game, int file)
    {
        UploadGameResultsForm->GameListBox->SetItemIndex(game);
        UploadGameResultsForm->ResultsFileListBox->SetItemIndex(file);
    }
    void press() { UploadGameResultsForm->Button1Click(UploadGameResultsForm->Button1); }
    // Sorted, so the checks depend on which files are listed and not on the order in which a
    // refresh puts them.
    std::vector<std::string> listedFiles() const
    {
        std::vector<std::string> names;
        for (int r = 0; r < UploadGameResultsForm->ResultsFileListBox->Count(); ++r)
            names.push_back(UploadGameResultsForm->ResultsFileListBox->Text(r, 0));
        std::sort(names.begin(), names.end());
        return names;
    }
};

} // namespace

TEST_F(Upload, WindowHoldsItsControls)
{
    TUploadGameResultsForm* w = UploadGameResultsForm;
    EXPECT_EQ(fromQ(w->windowTitle()), "Upload Game Results");
    EXPECT_EQ(w->size(), QSize(556, 470));
    EXPECT_EQ(fromQ(w->Label1->text()), "Select a game");
    EXPECT_EQ(fromQ(w->Label2->text()),
              "Select Results File:  if unsure, load the file (using the top main menu) and click results to check "
              "if the");
    // This label finishes the sentence that Label2 breaks off, so the two texts have to change
    // together.
    EXPECT_EQ(fromQ(w->Label3->text()), "file is correct ");
    EXPECT_EQ(fromQ(w->Button1->text()), "Upload Results File");
    EXPECT_EQ(fromQ(w->Button2->text()), "Finished Uploading Results");
    expectNoTextCut(w);
    ASSERT_EQ(w->GameListBox->columnCount(), 4);
    // The event number stays in the row for the upload but is hidden from the user.
    EXPECT_TRUE(w->GameListBox->isColumnHidden(0));
    EXPECT_EQ(w->GameListBox->columnWidth(1), 200);
    EXPECT_EQ(w->GameListBox->columnWidth(2), 100);
    EXPECT_EQ(w->GameListBox->columnWidth(3), 100);
    EXPECT_TRUE(w->GameListBox->showGrid());
    ASSERT_EQ(w->ResultsFileListBox->columnCount(), 1);
    EXPECT_EQ(w->ResultsFileListBox->columnWidth(0), 400);
}

TEST_F(Upload, NothingIsSentWithoutAGameAndAFile)
{
    // Nothing chosen, only a game, only a file: each must give exactly one message, which is why
    // the recorded boxes are cleared before every press.
    for (auto [game, file] : std::vector<std::pair<int, int>>{{-1, -1}, {0, -1}, {-1, 1}}) {
        choose(game, file);
        BoxScript::clear();
        press();
        EXPECT_EQ(dialogs(), std::vector<std::string>{SelectBoth});
    }
    EXPECT_TRUE(service.requests().empty());
}

TEST_F(Upload, TheChosenFileAndItsPrizesGoToTheChosenGameAndAreArchived)
{
    // Both files are read before the upload, since the results file is gone afterwards.
    const std::string results = read(Results);
    const std::string prizes = read(PrizesFile);
    service.answer("/GetGames.php", gameListPacket({OpenGames[0]}));
    bool responseShownDuringRefresh = false;
    std::string responseCopy;
    // The handler runs while press() is still waiting for the refreshed game list. That is the
    // moment to see the response window open and its temporary file written, because the window is
    // hidden again once the refresh succeeds.
    service.on("/GetGames.php", [&](const ReceivedRequest&, httplib::Response& response) {
        responseShownDuringRefresh = ResponseForm->isVisible();
        responseCopy = read("temp/server-response.html");
        response.set_content(gameListPacket({OpenGames[0]}), "text/html");
    });
    choose(1, 1);
    press();

    EXPECT_TRUE(dialogs().empty());
    const auto requests = service.requests();
    ASSERT_EQ(requestPaths(), (std::vector<std::string>{"/UploadResults.php", "/GetGames.php"}));
    const auto& parts = requests[0].parts;
    ASSERT_EQ(parts.size(), 5u);
    EXPECT_EQ(parts[0].name, "username");
    EXPECT_EQ(parts[0].body, "club");
    EXPECT_EQ(parts[1].name, "password");
    EXPECT_EQ(parts[1].body, "czNjcmV0");
    EXPECT_EQ(parts[2].name, "EventID");
    // Row 1 was chosen, so its hidden column supplies 72.
    EXPECT_EQ(parts[2].body, "72");
    EXPECT_EQ(parts[3].name, "uploaded_file");
    EXPECT_EQ(parts[3].body, results);
    EXPECT_EQ(parts[4].name, "uploaded_file1");
    EXPECT_EQ(parts[4].body, prizes);
    EXPECT_EQ(requests[1].parts.size(), 2u);

    EXPECT_EQ(responseCopy, "Results received\r\n");
    EXPECT_TRUE(responseShownDuringRefresh);
    EXPECT_FALSE(ResponseForm->isVisible());
    // The archive holds the file's lines; the original is gone and no longer listed.
    EXPECT_EQ(read(ArchiveCopy), asLines(results));
    EXPECT_FALSE(exists(Results));
    EXPECT_EQ(listedFiles(), std::vector<std::string>{OtherName});
    // The refresh replaces the rows instead of adding to them: 71 and 72 were listed, the service
    // now offers one game, and one row remains.
    ASSERT_EQ(UploadGameResultsForm->GameListBox->Count(), 1);
    EXPECT_EQ(UploadGameResultsForm->GameListBox->Text(0, 0), "71");
    EXPECT_EQ(SyncForm->GameListDataSet.GetRecordCount(), 1);
}

TEST_F(Upload, ALoginTheCodePageCannotHoldIsRefusedBeforeAnythingIsSent)
{
    SyncForm->Password->setText(QString::fromUtf8("hasło"));
    choose(1, 1);
    press();
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{
                                      "Box \"Password\": a character cannot be stored in the files.\nNothing was sent."});
    EXPECT_TRUE(service.requests().empty());
    EXPECT_TRUE(exists(Results));
    EXPECT_FALSE(exists(ArchiveCopy));

    // Corrected, the same choice uploads.
    setTextOf(SyncForm->Password, "s3cret");
    // Without this the earlier refusal would still be among the recorded boxes. The rows are not
    // chosen again, so the selection has to survive the refusal.
    BoxScript::clear();
    press();
    EXPECT_TRUE(dialogs().empty());
    EXPECT_EQ(requestPaths(), (std::vector<std::string>{"/UploadResults.php", "/GetGames.php"}));
    EXPECT_FALSE(exists(Results));
}

TEST_F(Upload, ARefusalFromTheServiceStillCountsAsUploaded)
{
    // Only the text says no; no error status is set. The upload is judged by the status, so the
    // file is archived just as after an accepted one, while the 503 in the next test counts as a
    // failure.
    service.answer("/UploadResults.php", "Upload refused: wrong game");
    choose(0, 1);
    press();
    EXPECT_TRUE(dialogs().empty());
    EXPECT_TRUE(exists(ArchiveCopy));
    EXPECT_FALSE(exists(Results));
    EXPECT_EQ(read("temp/server-response.html"), "Upload refused: wrong game\r\n");
}

TEST_F(Upload, FailuresBeforeTheArchiveLeaveTheFileWaiting)
{
    struct Case {
        const char* what;
        std::function<void()> prepare;
        // Counts what reaches the fixture's own service; a request to the plain server would not
        // show here.
        size_t requests;
        // True only where the upload itself was answered properly and a later step failed.
        bool responseShown;
        std::string message;
    };
    // Declared outside the loop so that it outlives the redirect handler that refers to it.
    FakeLeagueService plain(FakeLeagueService::Scheme::Http);
    const std::vector<Case> cases{
        {"no prizes file", [this] { fs::remove(path(PrizesFile)); }, 0, false, UploadFailed},
        {"service failure", [this] { service.answer("/UploadResults.php", "down", 503); }, 1, false,
         UploadFailed + "\nThe server answered with the status 503 Service Unavailable."},
        {"redirect to plain http",
         [&] {
             service.on("/UploadResults.php", [&](const ReceivedRequest&, httplib::Response& r) {
                 r.set_redirect(plain.url("UploadResults.php"));
             });
         },
         1, false, UploadFailed + "\nThe server redirected to an address that is not https."},
        {"no archive folder", [this] { fs::remove_all(path("Export/OldResults")); }, 1, true, UploadFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Rebuilds the files, windows and service for each case. The calls stay balanced, as the
        // framework has already run one SetUp and runs one TearDown at the end.
        TearDown();
        SetUp();
        // Must follow SetUp, which would otherwise write the removed prizes file again.
        c.prepare();
        const std::string results = read(Results);
        choose(0, 1);
        press();
        EXPECT_EQ(dialogs(), std::vector<std::string>{c.message});
        EXPECT_EQ(service.requests().size(), c.requests);
        EXPECT_EQ(read(Results), results);
        EXPECT_FALSE(exists(ArchiveCopy));
        EXPECT_EQ(listedFiles(), (std::vector<std::string>{ResultsName, OtherName}));
        EXPECT_EQ(ResponseForm->isVisible(), c.responseShown);
    }
}

TEST_F(Upload, AFailedRefreshIsToldAndTheResponseStaysShown)
{
    // The upload is finished by the time the list is requested, so this failure costs only the
    // refresh: the original is already gone.
    service.answer("/GetGames.php", "busy", 500);
    choose(0, 1);
    press();
    EXPECT_EQ(dialogs(),
              std::vector<std::string>{GamesFailed + "\nThe server answered with the status 500 Internal Server Error."});
    EXPECT_FALSE(exists(Results));
    EXPECT_TRUE(ResponseForm->isVisible());
}

TEST_F(Upload, TheCurrentEventsNextSaveDoesNotBringTheUploadedFileBack)
{
    // Makes the file about to be uploaded the current event's file as well.
    AddPlayerFromList->RegistrationFile = Form1->AppDir + "\\Export\\" + ResultsName;
    TClientDataSet& table = Form1->RegisteredPlayersDataSet;
    table.LoadFromFile(AddPlayerFromList->RegistrationFile);
    table.SetLogChanges(false);
    choose(0, 1);
    press();
    ASSERT_FALSE(exists(Results));

    // A finish place corrected after the upload.
    table.First();
    table.Edit();
    table.FieldByName("FinishPos").SetAsString("3");
    // The path is read from RegistrationFile again after the upload, and the save must land in the
    // archive copy instead of recreating the original.
    table.SaveToFile(AddPlayerFromList->RegistrationFile);
    EXPECT_FALSE(exists(Results));
    // The first row went from 2 to 3; the second keeps its 1.
    EXPECT_EQ(column(path(ArchiveCopy), "FinishPos"), (std::vector<std::string>{"3", "1"}));
}

TEST_F(Upload, ClosingTheUploadWindowClosesTheSynchronisationWindow)
{
    for (const char* how : {"button", "close box"}) {
        SCOPED_TRACE(how);
        // Shown again in each round, because the round before closed it.
        SyncForm->show();
        // Runs while the window is shown modally and closes it, which lets ShowModal return.
        onUpload = [how](TUploadGameResultsForm* w) {
            if (std::string(how) == "button")
                w->Button2Click(w->Button2);
            else
                w->close();
        };
        ShowModal(UploadGameResultsForm);
        EXPECT_FALSE(UploadGameResultsForm->isVisible());
        EXPECT_FALSE(SyncForm->isVisible());
    }
}

TEST_F(Upload, SeveralEventsInOneShowing)
{
    choose(0, 1);
    press();
    ASSERT_EQ(listedFiles(), std::vector<std::string>{OtherName});
    write("Export/EventPrizes/RegisteredPrizes(2010-05-20).xml", prizesPacket());
    // The first upload refreshed both lists, so the indexes refer to the new rows: OtherName is
    // now the only file, at 0.
    choose(1, 0);
    press();
    EXPECT_TRUE(dialogs().empty());
    EXPECT_TRUE(listedFiles().empty());
    EXPECT_TRUE(exists("Export/OldResults/" + OtherName));
    EXPECT_EQ(requestPaths(), (std::vector<std::string>{"/UploadResults.php", "/GetGames.php", "/UploadResults.php",
                                                        "/GetGames.php"}));
}
