// The synchronisation window and its chain against the fake league service:
// base address, new members, member list, edited members, open games.
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QTest>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "platform/Forms.h"
#include "sync/Base64.h"
#include "tests/support/KeysBack.h"
#include "tests/support/PointerEvents.h"
#include "tests/support/StandInPrograms.h"
#include "tests/windows/SyncFixture.h"

using namespace synctest;

namespace {

class SyncChain : public SyncTest {};

const std::string NotAPacket = "\nThe file Import\\PlayerList.xml is not a data packet.";

const std::vector<std::string> WholeChain{"/GetBaseSyncURL.php", "/InsertNewPlayers.php", "/GetPlayers.php",
                                          "/UpdatePlayers.php", "/GetGames.php"};

} // namespace

TEST_F(SyncChain, WindowHoldsItsControls)
{
    writeSettings("HomeAddress=https://league.example.org/\n");
    start();
    EXPECT_EQ(fromQ(SyncForm->windowTitle()), "Synchronize to web");
    EXPECT_EQ(SyncForm->size(), QSize(449, 262));
    EXPECT_EQ(fromQ(SyncForm->Label3->text()),
              "In order to upload your results to the web you first need an online  Tavendor");
    EXPECT_EQ(fromQ(SyncForm->Label4->text()),
              "Ravelon account. It is easy and free to create an account. Just visit");
    EXPECT_EQ(fromQ(SyncForm->WebLink->text()), "https://league.example.org/");
    EXPECT_EQ(fromQ(SyncForm->Label1->text()), "Username");
    EXPECT_EQ(fromQ(SyncForm->Label2->text()), "Password");
    EXPECT_EQ(SyncForm->Password->echoMode(), QLineEdit::Password);
    setTextOf(SyncForm->Password, "abc");
    EXPECT_EQ(fromQ(SyncForm->Password->displayText()), "***");
    EXPECT_EQ(fromQ(SyncForm->CheckBox1->text()), "Save Login Details");
    EXPECT_FALSE(SyncForm->CheckBox1->isChecked());
    EXPECT_EQ(fromQ(SyncForm->SyncPlayersBtn->text()), "Synchronize With Web Database");
    expectNoTextCut(SyncForm);
    EXPECT_EQ(SyncForm->CursorIndex, 1);
    EXPECT_TRUE(SyncForm->BaseURL.empty());
    EXPECT_EQ(SyncForm->NewPlayers, &Form1->NewPlayersDataSet);
    EXPECT_EQ(SyncForm->UpdatedPlayers, &Form1->UpdatedPlayersDataSet);
    EXPECT_EQ(SyncForm->PlayerList, &Form1->PlayerListDataSet);
    EXPECT_EQ(SyncForm->RegisteredPlayers, &Form1->RegisteredPlayersDataSet);
    EXPECT_EQ(nextTabStop(SyncForm->SyncPlayersBtn), SyncForm->Username);
    EXPECT_EQ(nextTabStop(SyncForm->Username), SyncForm->Password);
    EXPECT_EQ(nextTabStop(SyncForm->Password), SyncForm->CheckBox1);
}

TEST_F(SyncChain, ConstructionOpensTheNewMembersFileOrMakesItFromTheTemplate)
{
    fs::remove(path("Export/NewPlayers.xml"));
    start();
    EXPECT_EQ(SyncForm->NewPlayersFile, Form1->AppDir + "\\Export\\NewPlayers.xml");
    EXPECT_TRUE(column(path("Export/NewPlayers.xml"), "PlayerID").empty());
    EXPECT_TRUE(systemBoxes().empty());
}

TEST_F(SyncChain, ConstructionTellsOfMemberFilesThatDoNotLoad)
{
    struct Case {
        const char* what;
        std::function<void()> prepare;
        std::string message;
        bool newPlayersFileNamed;
    };
    const std::vector<Case> cases{
        {"broken new-members file",
         [this] { write("Export/NewPlayers.xml", "not a packet"); },
         "Error loading New Players file in export directory!", true},
        {"no template",
         [this] {
             fs::remove(path("Export/NewPlayers.xml"));
             fs::remove(path("Templates/NewPlayers.xml"));
         },
         "Error while copying New Players template file!", false},
        {"broken updated-members file",
         [this] { write("Export/UpdatedPlayers.xml", "<DATAPACKET"); },
         "Error loading Updated Players file in export directory!", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        c.prepare();
        createForms();
        const auto shown = systemBoxes();
        EXPECT_NE(std::find(shown.begin(), shown.end(), c.message), shown.end());
        EXPECT_EQ(SyncForm->NewPlayersFile,
                  c.newPlayersFileNamed ? Form1->AppDir + "\\Export\\NewPlayers.xml" : Form1->AppDir);
    }
}

TEST_F(SyncChain, WholeChainSendsReceivesAndOpensTheUploadWindow)
{
    write("Export/UpdatedPlayers.xml", localMemberPacket({{2, "Jones", "Robert"}, {5, "Lee", "Al"}}));
    write("Export/RegisteredPlayers(2010-05-18).xml", registrationPacket({{1, "2"}, {2, "1"}}));
    write("Export/RegisteredPlayers(2010-05-19)-1.xml", registrationPacket({{1, ""}}));
    write("Export/EventPrizes/RegisteredPrizes(2010-05-18).xml", prizesPacket());
    write("Export/OldResults/RegisteredPlayers(2010-05-01).xml", registrationPacket({{1, "1"}}));
    const std::string oldList = read("Import/PlayerList.xml");
    std::string pageBeforeUpdates;
    service.on("/UpdatePlayers.php", [&](const ReceivedRequest&, httplib::Response& response) {
        pageBeforeUpdates = read("temp/server-response.html");
        response.set_content("Successfully Updated '2'<br>", "text/html");
    });
    std::vector<std::vector<std::string>> games;
    std::vector<std::string> files;
    bool responseShownWithUpload = true;
    onUpload = [&](TUploadGameResultsForm* w) {
        for (int r = 0; r < w->GameListBox->Count(); ++r)
            games.push_back({w->GameListBox->Text(r, 0), w->GameListBox->Text(r, 1), w->GameListBox->Text(r, 2),
                             w->GameListBox->Text(r, 3)});
        for (int r = 0; r < w->ResultsFileListBox->Count(); ++r)
            files.push_back(w->ResultsFileListBox->Text(r, 0));
        responseShownWithUpload = ResponseForm->isVisible();
        EXPECT_FALSE(SyncForm->isEnabled());
    };
    start();
    SyncForm->show();
    synchronise();

    EXPECT_EQ(requestPaths(), WholeChain);
    EXPECT_EQ(dialogs(), (std::vector<std::string>{NewPlayersDone, DownloadDone, UpdatesDone}));
    EXPECT_TRUE(systemBoxes().empty());
    EXPECT_EQ(SyncForm->BaseURL, service.base());

    // Step 1: both new members were taken in and leave the file.
    EXPECT_TRUE(column(path("Export/NewPlayers.xml"), "PlayerID").empty());
    // Step 2: the league's list replaces the member list, the old one is the backup.
    EXPECT_EQ(read("Import/PlayerList.xml"), asLines(memberPacket(LeagueMembers)));
    EXPECT_EQ(read("Import/Backup/PlayerList.xml"), asLines(oldList));
    EXPECT_EQ(pageBeforeUpdates, "<html><head></head><body>Player list file successfully downloaded. 3 members "
                                 "found.</body></html>\r\n");
    EXPECT_EQ(Form1->PlayerListDataSet.GetRecordCount(), 3);
    // Step 3: the accepted edit leaves, the other stays.
    EXPECT_EQ(column(path("Export/UpdatedPlayers.xml"), "PlayerID"), std::vector<std::string>{"5"});
    EXPECT_EQ(read("temp/server-response.html"), "Successfully Updated '2'<br>\r\n");
    // Step 4: the games with their hidden ids, the waiting files of "\export\" only.
    EXPECT_EQ(read("temp/game-list.xml"), asLines(gameListPacket(OpenGames)));
    EXPECT_EQ(games, (std::vector<std::vector<std::string>>{
                         {"71", "Tuesday 18th of May 2010", "07:00 PM", "My home game"},
                         {"72", "Friday 21st of May 2010", "08:00 PM", "The Club"}}));
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"RegisteredPlayers(2010-05-18).xml",
                                               "RegisteredPlayers(2010-05-19)-1.xml"}));
    EXPECT_EQ(modalsShown, std::vector<std::string>{"upload"});
    EXPECT_FALSE(responseShownWithUpload);

    // Closing the upload window closed this one; the button works again.
    EXPECT_FALSE(SyncForm->isVisible());
    EXPECT_TRUE(SyncForm->isEnabled());
    EXPECT_TRUE(SyncForm->SyncPlayersBtn->isEnabled());
    EXPECT_FALSE(SyncForm->ChainRunning());
}

TEST_F(SyncChain, RequestsCarryTheLoginAndTheFiles)
{
    write("Export/UpdatedPlayers.xml", localMemberPacket({{2, "Jones", "Robert"}}));
    const std::string newMembers = read("Export/NewPlayers.xml");
    const std::string updated = read("Export/UpdatedPlayers.xml");
    start();
    synchronise();
    const auto requests = service.requests();
    ASSERT_EQ(requests.size(), 5u);
    EXPECT_EQ(requests[0].method, "GET");
    for (size_t i = 1; i < requests.size(); ++i) {
        SCOPED_TRACE(requests[i].path);
        EXPECT_EQ(requests[i].method, "POST");
        EXPECT_EQ(requests[i].header("User-Agent"), "Mozilla/3.0 (compatible; Tavendor Ravelon)");
        ASSERT_GE(requests[i].parts.size(), 2u);
        EXPECT_EQ(requests[i].parts[0].name, "username");
        EXPECT_EQ(requests[i].parts[0].body, "club");
        EXPECT_EQ(requests[i].parts[1].name, "password");
        EXPECT_EQ(requests[i].parts[1].body, "czNjcmV0");
    }
    ASSERT_EQ(requests[1].parts.size(), 3u);
    EXPECT_EQ(requests[1].parts[2].name, "uploaded_file");
    EXPECT_EQ(requests[1].parts[2].body, newMembers);
    EXPECT_EQ(requests[2].parts.size(), 2u);
    ASSERT_EQ(requests[3].parts.size(), 3u);
    EXPECT_EQ(requests[3].parts[2].body, updated);
    EXPECT_EQ(requests[4].parts.size(), 2u);
}

TEST_F(SyncChain, ALoginTheCodePageCannotHoldIsRefusedAndNothingIsSent)
{
    struct Case {
        const char* user;
        const char* password;
        std::string refusal;
    };
    const std::vector<Case> cases{
        {"łukasz", "s3cret",
         "Box \"Username\": the character \"ł\" (U+0142) cannot be stored in the files.\nNothing was sent."},
        {"club", "hasło", "Box \"Password\": a character cannot be stored in the files.\nNothing was sent."},
        {"Łódź", "żółw€",
         "Box \"Username\": the characters \"Ł\" (U+0141), \"ź\" (U+017A) cannot be stored in the files.\n"
         "Box \"Password\": a character cannot be stored in the files.\nNothing was sent."},
    };
    write("Export/UpdatedPlayers.xml", localMemberPacket({{2, "Jones", "Robert"}}));
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        SyncForm->Username->setText(QString::fromUtf8(c.user));
        SyncForm->Password->setText(QString::fromUtf8(c.password));
        BoxScript::clear();
        synchronise();
        ASSERT_EQ(BoxScript::texts(), std::vector<std::string>{c.refusal});
        EXPECT_EQ(BoxScript::shown()[0].kind, BoxKind::MessageDialog);
        // The password shows nothing of itself.
        const QString shown = QString::fromUtf8(BoxScript::texts()[0]);
        for (const char32_t ch : charactersOutsideCodePage(QString::fromUtf8(c.password)))
            EXPECT_FALSE(shown.contains(QString::fromUcs4(&ch, 1)));
        EXPECT_TRUE(service.requests().empty());
        EXPECT_TRUE(SyncForm->isEnabled());
        EXPECT_TRUE(SyncForm->SyncPlayersBtn->isEnabled());
        EXPECT_FALSE(SyncForm->ChainRunning());
        EXPECT_EQ(SyncForm->Username->text(), QString::fromUtf8(c.user));
    }

    // Letters the code page holds go as its bytes, the whole chain through.
    SyncForm->Username->setText(QString::fromUtf8("Zoë"));
    SyncForm->Password->setText(QString::fromUtf8("pässwörd"));
    BoxScript::clear();
    synchronise();
    EXPECT_EQ(modalsShown, std::vector<std::string>{"upload"});
    const auto requests = service.requests();
    ASSERT_EQ(requestPaths(), WholeChain);
    for (size_t i = 1; i < requests.size(); ++i) {
        SCOPED_TRACE(requests[i].path);
        ASSERT_GE(requests[i].parts.size(), 2u);
        EXPECT_EQ(requests[i].parts[0].body, "Zo\xEB");
        EXPECT_EQ(requests[i].parts[1].body, EncodeBase64("p\xE4ssw\xF6rd"));
    }
}

TEST_F(SyncChain, ARefusedLoginHandsTheKeysToTheBoxItNamesWithItsTextSelected)
{
    using Typed = std::pair<QLineEdit* TSyncForm::*, const char*>;
    struct Case {
        const char* user;
        const char* password;
        bool byKey; // the button pressed by Space, else clicked
        // Each refused box in turn with what the operator types there.
        std::vector<Typed> corrections;
    };
    const Case cases[] = {
        {"\xC5\x81ukasz", "s3cret", false, {{&TSyncForm::Username, "club"}}},
        {"\xC5\x81ukasz", "s3cret", true, {{&TSyncForm::Username, "club"}}},
        {"club", "has\xC5\x82o", false, {{&TSyncForm::Password, "s3cret"}}},
        {"\xC5\x81ukasz", "has\xC5\x82o", true, {{&TSyncForm::Username, "club"}, {&TSyncForm::Password, "s3cret"}}},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.user) + " " + c.password + (c.byKey ? " by key" : " by click"));
        ShowModeless(SyncForm);
        // The offscreen platform leaves the last run's hidden upload window active.
        QApplication::setActiveWindow(SyncForm);
        ASSERT_TRUE(QTest::qWaitForWindowActive(SyncForm));
        SyncForm->Username->setText(QString::fromUtf8(c.user));
        SyncForm->Password->setText(QString::fromUtf8(c.password));
        // The button holds the focus, as after a click on it or a Tab to it.
        SyncForm->SyncPlayersBtn->setFocus(Qt::MouseFocusReason);
        service.clear();
        BoxScript::clear();
        if (c.byKey)
            QTest::keyClick(SyncForm->SyncPlayersBtn, Qt::Key_Space);
        else
            QTest::mouseClick(SyncForm->SyncPlayersBtn, Qt::LeftButton);
        for (const auto& [box, correction] : c.corrections) {
            ASSERT_EQ(dialogs().size(), 1u);
            expectKeysBackIn(SyncForm->*box, correction);
            BoxScript::clear();
            QTest::mouseClick(SyncForm->SyncPlayersBtn, Qt::LeftButton);
        }
        // The chain ran with what was typed after the boxes.
        const auto requests = service.requests();
        ASSERT_EQ(requests.size(), 4u);
        for (size_t i = 1; i < requests.size(); ++i) {
            ASSERT_GE(requests[i].parts.size(), 2u);
            EXPECT_EQ(requests[i].parts[0].body, "club");
            EXPECT_EQ(requests[i].parts[1].body, EncodeBase64("s3cret"));
        }
    }
}

TEST_F(SyncChain, AtEachEndOfTheChainTheKeysAreInTheWindowAgain)
{
    struct Case {
        const char* what;
        std::function<void(FakeLeagueService&)> league;
        std::string lastBox;
        bool inUsername; // else on the button
    };
    const std::vector<Case> cases{
        {"login refused", [](FakeLeagueService& s) { s.answer("/GetPlayers.php", " AUTHENTICATION FAILED"); },
         AuthenticationFailed, true},
        {"no contact", [](FakeLeagueService& s) { s.answer("/GetBaseSyncURL.php", "Internal error", 500); },
         ContactFailed + "\nThe server answered with the status 500 Internal Server Error.", false},
        {"member list no packet", [](FakeLeagueService& s) { s.answer("/GetPlayers.php", "<html>Busy</html>"); },
         DownloadFailed + NotAPacket, false},
        {"duplicates", [](FakeLeagueService& s) { s.answer("/InsertNewPlayers.php", "Duplicate entry '1001-7' for key 1<br>"); },
         SynchronizeAgain, false},
        {"game list fails", [](FakeLeagueService& s) { s.answer("/GetGames.php", "Internal error", 500); },
         GamesFailed + "\nThe server answered with the status 500 Internal Server Error.", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        c.league(service);
        start();
        ShowModeless(SyncForm);
        QApplication::setActiveWindow(SyncForm);
        ASSERT_TRUE(QTest::qWaitForWindowActive(SyncForm));
        QTest::mouseClick(SyncForm->SyncPlayersBtn, Qt::LeftButton);
        ASSERT_FALSE(dialogs().empty());
        EXPECT_EQ(dialogs().back(), c.lastBox);
        // Also over the response window that the chain showed (activation
        // comes through the platform's queue).
        ASSERT_TRUE(QTest::qWaitFor([] {
            return QApplication::activeWindow() == SyncForm && QApplication::focusWidget() &&
                   QApplication::focusWidget()->window() == SyncForm;
        }));
        if (c.inUsername) {
            expectKeysBackIn(SyncForm->Username, "member");
            continue;
        }
        ASSERT_EQ(QApplication::focusWidget(), SyncForm->SyncPlayersBtn);
        // Space presses the button again.
        service.clear();
        willingLeague();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        ASSERT_FALSE(requestPaths().empty());
        EXPECT_EQ(requestPaths().front(), WholeChain.front());
        SyncForm->hide();
    }
}

TEST_F(SyncChain, DuplicatesOpenTheChangeNumberWindowOnceEachAndEndTheChain)
{
    service.answer("/InsertNewPlayers.php",
                   "Duplicate entry '1002-7' for key 1<br>Successfully Inserted '1001'<br>"
                   "Duplicate entry '999-1' for key 1<br>");
    start();
    synchronise();

    EXPECT_EQ(requestPaths(), (std::vector<std::string>{"/GetBaseSyncURL.php", "/InsertNewPlayers.php"}));
    EXPECT_EQ(SyncForm->DuplicateIDs, (std::vector<int>{1002, 999}));
    // The local member's names for 1002; none for a number no new member has.
    EXPECT_EQ(modalsShown, (std::vector<std::string>{"change:1002:Di:Green:", "change:999:::"}));
    EXPECT_EQ(dialogs(), (std::vector<std::string>{DuplicatesFound, SynchronizeAgain}));
    EXPECT_EQ(column(path("Export/NewPlayers.xml"), "PlayerID"), std::vector<std::string>{"1002"});
    EXPECT_FALSE(Form1->NewPlayersDataSet.Filtered());
    EXPECT_TRUE(SyncForm->SyncPlayersBtn->isEnabled());
}

TEST_F(SyncChain, ARenumberedDuplicateIsSentUnderItsNewNumberNextTime)
{
    service.answer("/InsertNewPlayers.php", "Successfully Inserted '1001'<br>Duplicate entry '1002-7' for key 1");
    write("Export/RegisteredPlayers(2010-05-18).xml", registrationPacket({{1002, "1"}, {1, "2"}}));
    onChangeNumber = [](TChangePlayerIDForm* w) {
        setTextOf(w->NewPlayerID, "5002");
        w->Button1Click(w->Button1);
    };
    start();
    synchronise();
    EXPECT_EQ(column(path("Export/NewPlayers.xml"), "PlayerID"), std::vector<std::string>{"5002"});
    EXPECT_EQ(column(path("Export/RegisteredPlayers(2010-05-18).xml"), "PlayerID"),
              (std::vector<std::string>{"5002", "1"}));

    service.clear();
    service.answer("/InsertNewPlayers.php", "Successfully Inserted '5002'<br>");
    synchronise();
    const auto requests = service.requests();
    ASSERT_GE(requests.size(), 2u);
    EXPECT_NE(requests[1].parts.at(2).body.find("PlayerID=\"5002\""), std::string::npos);
    EXPECT_TRUE(column(path("Export/NewPlayers.xml"), "PlayerID").empty());
    EXPECT_EQ(requestPaths().size(), 4u);
}

TEST_F(SyncChain, InsertedIdsWithoutALocalMemberRemoveNothing)
{
    service.answer("/InsertNewPlayers.php", "Successfully Inserted '4242'<br>");
    const std::string before = read("Export/NewPlayers.xml");
    start();
    synchronise();
    EXPECT_EQ(read("Export/NewPlayers.xml"), before);
    EXPECT_EQ(requestPaths().size(), 4u);
}

TEST_F(SyncChain, AFailedSaveOfTheNewMembersEndsTheChainAfterStepOne)
{
    service.answer("/InsertNewPlayers.php", "Successfully Inserted '1001'<br>");
    start();
    readOnly("Export/NewPlayers.xml");
    synchronise();
    EXPECT_EQ(systemBoxes(), std::vector<std::string>{NewPlayersSaveFailed});
    EXPECT_TRUE(dialogs().empty());
    EXPECT_EQ(requestPaths(), (std::vector<std::string>{"/GetBaseSyncURL.php", "/InsertNewPlayers.php"}));
    EXPECT_EQ(column(path("Export/NewPlayers.xml"), "PlayerID"), (std::vector<std::string>{"1001", "1002"}));
}

TEST_F(SyncChain, MembersAcceptedBeforeABadIdLeaveTheirFileAndTheStepFails)
{
    struct Case {
        const char* script;
        std::string answer;
        const char* file;
        std::string message;
        size_t requests;
        std::string accepted;
        std::string left;
    };
    const std::vector<Case> cases{
        {"/InsertNewPlayers.php", "Successfully Inserted '1001'<br>Successfully Inserted 'x7'<br>",
         "Export/NewPlayers.xml", NewPlayersFailed + "\n'x7' is not a valid integer value", 2, "1001", "1002"},
        {"/UpdatePlayers.php", "Successfully Updated '2'<br>Successfully Updated 'x7'<br>",
         "Export/UpdatedPlayers.xml", UpdatesFailed + "\n'x7' is not a valid integer value", 4, "2", "5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        TearDown();
        SetUp();
        write("Export/UpdatedPlayers.xml", localMemberPacket({{2, "Jones", "Robert"}, {5, "Lee", "Al"}}));
        service.answer(c.script, c.answer);
        start();
        synchronise();
        EXPECT_EQ(requestPaths(), std::vector<std::string>(WholeChain.begin(), WholeChain.begin() + c.requests));
        ASSERT_FALSE(dialogs().empty());
        EXPECT_EQ(dialogs().back(), c.message);
        EXPECT_TRUE(systemBoxes().empty());
        EXPECT_EQ(column(path(c.file), "PlayerID"), std::vector<std::string>{c.left});

        // The next run sends only the member still waiting.
        service.clear();
        willingLeague();
        synchronise();
        const auto requests = service.requests();
        const size_t sent = c.requests - 1;
        ASSERT_GT(requests.size(), sent);
        ASSERT_EQ(requests[sent].path, c.script);
        const std::string& file = requests[sent].parts.at(2).body;
        EXPECT_EQ(file.find("PlayerID=\"" + c.accepted + "\""), std::string::npos);
        EXPECT_NE(file.find("PlayerID=\"" + c.left + "\""), std::string::npos);
    }
}

TEST_F(SyncChain, EachStepsFailureIsToldAndEndsTheChainThere)
{
    struct Case {
        const char* failing;
        std::string message;
        size_t requests;
    };
    const std::string cause = "\nThe server answered with the status 500 Internal Server Error.";
    const std::vector<Case> cases{
        {"/GetBaseSyncURL.php", ContactFailed + cause, 1},
        {"/InsertNewPlayers.php", NewPlayersFailed + cause, 2},
        {"/GetPlayers.php", DownloadFailed + cause, 3},
        {"/UpdatePlayers.php", UpdatesFailed + cause, 4},
        {"/GetGames.php", GamesFailed + cause, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        TearDown();
        SetUp();
        write("Export/UpdatedPlayers.xml", localMemberPacket({{2, "Jones", "Robert"}}));
        service.answer(c.failing, "Internal error", 500);
        start();
        synchronise();
        EXPECT_EQ(requestPaths(), std::vector<std::string>(WholeChain.begin(), WholeChain.begin() + c.requests));
        ASSERT_FALSE(dialogs().empty());
        EXPECT_EQ(dialogs().back(), c.message);
        EXPECT_TRUE(modalsShown.empty());
        EXPECT_TRUE(SyncForm->isEnabled());
        EXPECT_TRUE(SyncForm->SyncPlayersBtn->isEnabled());
    }
}

TEST_F(SyncChain, AFailedRequestTellsItsCauseOnALineOfItsOwn)
{
    const TestCertificates& certificates = testCertificates();
    FakeLeagueService expired(FakeLeagueService::Scheme::Https, certificates.expired.cert, certificates.expired.key);
    FakeLeagueService wrongHost(FakeLeagueService::Scheme::Https, certificates.wrongHost.cert,
                                certificates.wrongHost.key);
    FakeLeagueService plain(FakeLeagueService::Scheme::Http);
    int closedPort;
    {
        SilentServer gone;
        closedPort = gone.port();
    }
    const auto redirect = [this](const std::string& from, const std::string& to) {
        service.on(from, [to](const ReceivedRequest&, httplib::Response& r) { r.set_redirect(to); });
    };
    const std::string bootstrap = service.url("GetBaseSyncURL.php");
    struct Case {
        const char* what;
        std::string bootstrap;
        std::string caFile;
        std::function<void()> prepare;
        std::string message;
    };
    const std::vector<Case> cases{
        {"expired certificate", expired.url("GetBaseSyncURL.php"), certificates.caCert, {},
         ContactFailed + "\nThe server's certificate has expired."},
        {"certificate for another host", wrongHost.url("GetBaseSyncURL.php"), certificates.caCert, {},
         ContactFailed + "\nThe server's certificate is for another host name."},
        {"unknown issuer", bootstrap, certificates.otherCaCert, {},
         ContactFailed + "\nThe server's certificate is from an unknown issuer."},
        {"redirect to plain http", bootstrap, certificates.caCert,
         [&] { redirect("/InsertNewPlayers.php", plain.url("InsertNewPlayers.php")); },
         NewPlayersFailed + "\nThe server redirected to an address that is not https."},
        {"redirect loop", bootstrap, certificates.caCert,
         [&] { redirect("/GetPlayers.php", service.url("GetPlayers.php")); },
         DownloadFailed + "\nThe server redirected more than 15 times in a row."},
        {"stalled transfer", bootstrap, certificates.caCert,
         [this] {
             service.on("/UpdatePlayers.php", [](const ReceivedRequest&, httplib::Response& r) {
                 std::this_thread::sleep_for(std::chrono::milliseconds(2500));
                 r.set_content("late", "text/html");
             });
         },
         UpdatesFailed + "\nNo data for 1 second."},
        {"connection refused", "https://127.0.0.1:" + std::to_string(closedPort) + "/GetBaseSyncURL.php",
         certificates.caCert, {}, ContactFailed + "\nThe server refused the connection."},
        {"host not found", "https://nosuchhost.invalid/GetBaseSyncURL.php", certificates.caCert, {},
         ContactFailed + "\nThe server's host name was not found."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        write("Settings.ini", "[League]\nBootstrapAddress=" + c.bootstrap + "\nExtraCAFile=" + c.caFile +
                                  "\nConnectTimeoutSeconds=5\nStallTimeoutSeconds=1\n");
        write("Export/UpdatedPlayers.xml", localMemberPacket({{2, "Jones", "Robert"}}));
        if (c.prepare)
            c.prepare();
        start();
        synchronise();
        ASSERT_FALSE(dialogs().empty());
        EXPECT_EQ(dialogs().back(), c.message);
        EXPECT_TRUE(plain.requests().empty());
        for (const std::string& text : BoxScript::texts()) {
            EXPECT_EQ(text.find("s3cret"), std::string::npos);
            EXPECT_EQ(text.find(EncodeBase64("s3cret")), std::string::npos);
        }
    }
}

TEST_F(SyncChain, ABaseAddressThatIsNotHttpsSendsNoLogin)
{
    service.answer("/GetBaseSyncURL.php", "http://localhost:" + std::to_string(service.port()) + "/");
    start();
    synchronise();
    EXPECT_EQ(requestPaths(), std::vector<std::string>{"/GetBaseSyncURL.php"});
    EXPECT_EQ(dialogs(), std::vector<std::string>{NewPlayersFailed + "\nThe address is not an https address."});
}

TEST_F(SyncChain, ARefusedLoginLeavesTheMemberListAlone)
{
    service.answer("/InsertNewPlayers.php", "Login failed");
    service.answer("/GetPlayers.php", " AUTHENTICATION FAILED");
    const std::string oldList = read("Import/PlayerList.xml");
    const std::string newMembers = read("Export/NewPlayers.xml");
    start();
    synchronise();
    EXPECT_EQ(dialogs(), (std::vector<std::string>{NewPlayersDone, AuthenticationFailed}));
    EXPECT_EQ(requestPaths().size(), 3u);
    EXPECT_EQ(read("Import/PlayerList.xml"), oldList);
    EXPECT_EQ(read("Import/Backup/PlayerList.xml"), asLines(oldList));
    EXPECT_EQ(read("Export/NewPlayers.xml"), newMembers);
}

TEST_F(SyncChain, ADownloadThatIsNotAPacketPutsTheBackupBackAndReloadsIt)
{
    service.answer("/GetPlayers.php", "<html>Server busy</html>");
    const std::string oldList = read("Import/PlayerList.xml");
    start();
    synchronise();
    EXPECT_EQ(dialogs(), (std::vector<std::string>{NewPlayersDone, DownloadFailed + NotAPacket}));
    EXPECT_EQ(requestPaths().size(), 3u);
    EXPECT_EQ(read("Import/PlayerList.xml"), asLines(oldList));
    // The table follows the restored file, so the member list keeps working.
    ASSERT_TRUE(Form1->PlayerListDataSet.Active());
    EXPECT_EQ(Form1->PlayerListDataSet.GetRecordCount(), 2);
}

TEST_F(SyncChain, WithoutABackupFolderNothingIsRequestedOrCopiedBack)
{
    const std::string oldList = read("Import/PlayerList.xml");
    fs::remove_all(path("Import/Backup"));
    start();
    synchronise();
    EXPECT_EQ(dialogs(), (std::vector<std::string>{NewPlayersDone, DownloadFailed}));
    EXPECT_EQ(requestPaths().size(), 2u);
    EXPECT_EQ(read("Import/PlayerList.xml"), oldList);
}

TEST_F(SyncChain, AnEarlierRunsBackupIsNeverCopiedOverTheMemberList)
{
    write("Import/Backup/PlayerList.xml", memberPacket({{9, "Old", "Backup"}}));
    fs::remove(path("Import/PlayerList.xml"));
    start();
    synchronise();
    EXPECT_EQ(dialogs(), (std::vector<std::string>{NewPlayersDone, DownloadFailed}));
    EXPECT_FALSE(exists("Import/PlayerList.xml"));
}

TEST_F(SyncChain, AFailedCopyBackIsShownInTheExceptionBoxAndTheWindowWorksAgain)
{
    service.on("/GetPlayers.php", [this](const ReceivedRequest&, httplib::Response& response) {
        fs::remove(path("Import/Backup/PlayerList.xml"));
        response.set_content("not a packet", "text/html");
    });
    start();
    SyncForm->SyncPlayersBtn->click();
    ASSERT_FALSE(BoxScript::shown().empty());
    EXPECT_EQ(BoxScript::shown().back().kind, BoxKind::ExceptionBox);
    EXPECT_EQ(dialogs(), std::vector<std::string>{NewPlayersDone});
    EXPECT_TRUE(SyncForm->isEnabled());
    EXPECT_TRUE(SyncForm->SyncPlayersBtn->isEnabled());
    EXPECT_FALSE(SyncForm->ChainRunning());
}

TEST_F(SyncChain, TheDownloadPageCountsEveryMemberWhateverFilterIsOn)
{
    std::string page;
    service.on("/UpdatePlayers.php", [&](const ReceivedRequest&, httplib::Response& response) {
        page = read("temp/server-response.html");
        response.set_content("", "text/html");
    });
    write("Export/UpdatedPlayers.xml", localMemberPacket({}));
    start();
    Form1->PlayerListDataSet.LoadFromFile(path("Import/PlayerList.xml"));
    Form1->PlayerListDataSet.SetFilterText("Surname = 'Smith'");
    Form1->PlayerListDataSet.SetFiltered(true);
    synchronise();
    EXPECT_EQ(page, "<html><head></head><body>Player list file successfully downloaded. 3 members found."
                    "</body></html>\r\n");
    EXPECT_TRUE(Form1->PlayerListDataSet.Filtered());
}

TEST_F(SyncChain, AnEmptyMemberListGivesZeroMembers)
{
    service.answer("/GetPlayers.php", memberPacket({}));
    std::string page;
    service.on("/GetGames.php", [&](const ReceivedRequest&, httplib::Response& response) {
        response.set_content(gameListPacket({}), "text/html");
    });
    service.on("/UpdatePlayers.php", [&](const ReceivedRequest&, httplib::Response& response) {
        page = read("temp/server-response.html");
        response.set_content("", "text/html");
    });
    write("Export/UpdatedPlayers.xml", localMemberPacket({}));
    int games = -1;
    onUpload = [&](TUploadGameResultsForm* w) { games = w->GameListBox->Count(); };
    start();
    synchronise();
    EXPECT_NE(page.find(" 0 members found."), std::string::npos);
    EXPECT_EQ(games, 0);
}

TEST_F(SyncChain, WithoutUpdatedMembersNoRequestIsMadeAndTheNoUpdatesPageShows)
{
    std::string page;
    service.on("/GetGames.php", [&](const ReceivedRequest&, httplib::Response& response) {
        page = read("temp/server-response.html");
        response.set_content(gameListPacket(OpenGames), "text/html");
    });
    start();
    synchronise();
    EXPECT_EQ(requestPaths(), (std::vector<std::string>{"/GetBaseSyncURL.php", "/InsertNewPlayers.php",
                                                        "/GetPlayers.php", "/GetGames.php"}));
    EXPECT_EQ(page, "<html><head></head><body>No updates to player details required</body></html>\r\n");
    EXPECT_EQ(modalsShown, std::vector<std::string>{"upload"});
}

TEST_F(SyncChain, AFailedSaveOfTheUpdatedMembersEndsTheChainAfterStepThree)
{
    write("Export/UpdatedPlayers.xml", localMemberPacket({{2, "Jones", "Robert"}}));
    start();
    readOnly("Export/UpdatedPlayers.xml");
    synchronise();
    EXPECT_EQ(systemBoxes(), std::vector<std::string>{UpdatedPlayersSaveFailed});
    EXPECT_EQ(requestPaths().size(), 4u);
    EXPECT_TRUE(modalsShown.empty());
}

TEST_F(SyncChain, AnAnswerThatDoesNotReadTellsTheReadersErrorOnALineOfItsOwn)
{
    struct Case {
        const char* what;
        const char* script;
        std::string answer;
        std::string message;
    };
    const std::vector<Case> cases{
        {"member list that is no packet", "/GetPlayers.php", "<html>Server busy</html>",
         DownloadFailed + NotAPacket},
        {"empty member list", "/GetPlayers.php", "",
         DownloadFailed + "\nPlayerListDataSet: Missing data provider or data packet"},
        {"game list that is no packet", "/GetGames.php", "Not today",
         GamesFailed + "\nThe file temp\\game-list.xml is not a data packet."},
        {"game list of members", "/GetGames.php", memberPacket(LeagueMembers),
         GamesFailed + "\nGameListDataSet: Field 'LeagueEventID' not found"},
        {"game list without its venue", "/GetGames.php",
         packet("<FIELD attrname=\"LeagueEventID\" fieldtype=\"i4\"/>"
                "<FIELD attrname=\"EventDate\" fieldtype=\"string\" WIDTH=\"50\"/>"
                "<FIELD attrname=\"EventTime\" fieldtype=\"string\" WIDTH=\"50\"/>",
                "<ROW LeagueEventID=\"71\" EventDate=\"Tuesday\" EventTime=\"07:00 PM\"/>"),
         GamesFailed + "\nGameListDataSet: Field 'VenueName' not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        service.answer(c.script, c.answer);
        start();
        synchronise();
        ASSERT_FALSE(dialogs().empty());
        EXPECT_EQ(dialogs().back(), c.message);
        EXPECT_TRUE(modalsShown.empty());
    }
}

TEST_F(SyncChain, TheResponseWindowShowsEachAnswerAndHidesForTheUploadWindow)
{
    service.answer("/InsertNewPlayers.php", "Duplicate entry '1002-7' for key 1");
    start();
    synchronise();
    EXPECT_TRUE(ResponseForm->isVisible());
    EXPECT_EQ(ResponseForm->CppWebBrowser1->LocationPath(), path("temp/server-response.html"));
}

TEST_F(SyncChain, TheClockShowsABusyCursorWhileEachRequestRuns)
{
    std::mutex lock;
    std::vector<int> shapes;
    auto record = [&](const std::string& body) {
        return [&, body](const ReceivedRequest&, httplib::Response& response) {
            // The program's thread waits on this answer, so its cursor holds still.
            const QCursor* cursor = QGuiApplication::overrideCursor();
            std::lock_guard<std::mutex> hold(lock);
            shapes.push_back(cursor ? int(cursor->shape()) : -1);
            response.set_content(body, "text/html");
        };
    };
    service.on("/GetBaseSyncURL.php", record(service.base()));
    service.on("/InsertNewPlayers.php", record(""));
    service.on("/GetPlayers.php", record(memberPacket(LeagueMembers)));
    service.on("/GetGames.php", record(gameListPacket(OpenGames)));
    start();
    synchronise();
    EXPECT_EQ(shapes, std::vector<int>(4, int(Qt::WaitCursor)));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(SyncChain, PressesWhileTheChainRunsStartNoSecondChain)
{
    start();
    SyncForm->show();
    // Two presses of the button reach the program while it waits on the
    // service; and a press from inside the upload window.
    QPushButton* button = SyncForm->SyncPlayersBtn;
    const QPointF at(5, 5);
    std::vector<QEvent*> presses;
    for (int i = 0; i < 2; ++i) {
        presses.push_back(new QMouseEvent(QEvent::MouseButtonPress, at, button->mapToGlobal(at), Qt::LeftButton,
                                          Qt::LeftButton, Qt::NoModifier));
        presses.push_back(new QMouseEvent(QEvent::MouseButtonRelease, at, button->mapToGlobal(at), Qt::LeftButton,
                                          Qt::NoButton, Qt::NoModifier));
    }
    service.on("/InsertNewPlayers.php", [&](const ReceivedRequest&, httplib::Response& response) {
        for (QEvent* event : presses)
            QCoreApplication::postEvent(button, event);
        presses.clear();
        response.set_content("", "text/html");
    });
    onUpload = [](TUploadGameResultsForm*) { SyncForm->SyncPlayersBtnClick(SyncForm->SyncPlayersBtn); };
    synchronise();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(requestPaths(), (std::vector<std::string>{"/GetBaseSyncURL.php", "/InsertNewPlayers.php",
                                                        "/GetPlayers.php", "/GetGames.php"}));
    EXPECT_TRUE(SyncForm->SyncPlayersBtn->isEnabled());
}

TEST_F(SyncChain, ANewPressStartsAgainAtTheBaseAddress)
{
    service.answer("/InsertNewPlayers.php", "Duplicate entry '1002-7' for key 1");
    start();
    synchronise();
    synchronise();
    EXPECT_EQ(requestPaths(), (std::vector<std::string>{"/GetBaseSyncURL.php", "/InsertNewPlayers.php",
                                                        "/GetBaseSyncURL.php", "/InsertNewPlayers.php"}));
}

TEST_F(SyncChain, TheWebLinkShowsAHandWhileThePointerIsOverIt)
{
    start();
    SyncForm->show();
    enter(SyncForm->WebLink);
    EXPECT_EQ(SyncForm->WebLink->cursor().shape(), Qt::PointingHandCursor);
    leave(SyncForm->WebLink);
    EXPECT_EQ(SyncForm->WebLink->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(SyncChain, TheWebLinkOpensTheLeaguesHomePageInTheDesktopsBrowser)
{
    StandInPrograms desktop;
    desktop.xdgMimeAnswers("opener.desktop\n");
    writeSettings("HomeAddress=https://league.example.org/\n");
    start();
    SyncForm->show();
    QTest::mouseClick(SyncForm->WebLink, Qt::LeftButton);
    EXPECT_EQ(desktop.waitForRecord("opener"), std::vector<std::string>{"https://league.example.org/"});
}

TEST_F(SyncChain, WithoutAHomeAddressTheWebLinkOpensNothing)
{
    StandInPrograms desktop;
    desktop.xdgMimeAnswers("opener.desktop\n");
    start();
    SyncForm->WebLinkClick(SyncForm->WebLink);
    desktop.settle();
    EXPECT_FALSE(desktop.ran("opener"));
    EXPECT_FALSE(desktop.ran("xdg-mime"));
}
