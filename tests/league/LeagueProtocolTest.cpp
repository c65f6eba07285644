// The league requests against the fake service: what each sends, what it
// writes, the line list, the markers and the failure text.
#include "sync/LeagueProtocol.h"

#include "sync/Base64.h"
#include "tests/league/FakeLeagueService.h"
#include "tests/league/LeagueTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

namespace {

using Kind = EHttpError::Kind;

class LeagueProtocol : public ::testing::Test {
protected:
    LeagueAppDir app;
    FakeLeagueService service;
    LeagueLogin login{"club\xE9user", "s3cr\xE9t:+/"};
};

TEST_F(LeagueProtocol, EveryRequestSendsItsPartsAndWritesItsFile)
{
    const std::string newPlayers("<DATAPACKET Version=\"2.0\">new\r\n\0x", 34);
    app.write("Export/NewPlayers.xml", newPlayers);
    app.write("Export/UpdatedPlayers.xml", "updated");
    app.write("Export/RegisteredPlayers(2026-12-26).xml", "registrations");
    app.write("Export/EventPrizes/RegisteredPrizes(2026-12-26).xml", "prizes");
    service.answer("/InsertNewPlayers.php", "inserted\n");
    service.answer("/GetPlayers.php", "<DATAPACKET/>");
    service.answer("/UpdatePlayers.php", "updated\r");
    service.answer("/GetGames.php", "<games/>\r\n");
    service.answer("/UploadResults.php", "thanks");
    HttpClient client(LeagueHttpOptions());
    const std::string base = service.base();

    struct Case {
        const char* script;
        std::function<void()> call;
        std::vector<std::pair<std::string, std::string>> fields;  // name, value ("" file name for text)
        std::vector<std::pair<std::string, std::string>> files;   // name, file name
        const char* written;
        std::string content;
    };
    const std::string password = EncodeBase64(login.password);
    const std::vector<Case> cases = {
        {"/InsertNewPlayers.php", [&] { EXPECT_EQ(SendNewPlayers(client, base, login, app.dir), "inserted\r\n"); },
         {{"username", login.username}, {"password", password}}, {{"uploaded_file", "NewPlayers.xml"}},
         "temp/server-response.html", "inserted\r\n"},
        {"/GetPlayers.php", [&] { EXPECT_TRUE(DownloadPlayerList(client, base, login, app.dir)); },
         {{"username", login.username}, {"password", password}}, {}, "Import/PlayerList.xml", "<DATAPACKET/>\r\n"},
        {"/UpdatePlayers.php", [&] { EXPECT_EQ(SendUpdatedPlayers(client, base, login, app.dir), "updated\r\n"); },
         {{"username", login.username}, {"password", password}}, {{"uploaded_file", "UpdatedPlayers.xml"}},
         "temp/server-response.html", "updated\r\n"},
        {"/GetGames.php", [&] { DownloadGameList(client, base, login, app.dir); },
         {{"username", login.username}, {"password", password}}, {}, "temp/game-list.xml", "<games/>\r\n"},
        {"/UploadResults.php",
         [&] {
             EXPECT_EQ(UploadResults(client, base, login, app.dir, "42",
                                     app.dir + "\\export\\RegisteredPlayers(2026-12-26).xml",
                                     app.dir + "\\Export\\EventPrizes\\RegisteredPrizes(2026-12-26).xml"),
                       "thanks\r\n");
         },
         {{"username", login.username}, {"password", password}, {"EventID", "42"}},
         {{"uploaded_file", "RegisteredPlayers(2026-12-26).xml"},
          {"uploaded_file1", "RegisteredPrizes(2026-12-26).xml"}},
         "temp/server-response.html", "thanks\r\n"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.script);
        service.clear();
        test.call();
        const auto requests = service.requests();
        ASSERT_EQ(requests.size(), 1u);
        const ReceivedRequest& r = requests[0];
        EXPECT_EQ(r.method, "POST");
        EXPECT_EQ(r.path, test.script);
        EXPECT_EQ(r.header("User-Agent"), "Mozilla/3.0 (compatible; Tavendor Ravelon)");
        EXPECT_EQ(r.header("Accept"), "text/html, */*");
        ASSERT_EQ(r.parts.size(), test.fields.size() + test.files.size());
        for (size_t i = 0; i < test.fields.size(); ++i) {
            EXPECT_EQ(r.parts[i].name, test.fields[i].first);
            EXPECT_EQ(r.parts[i].body, test.fields[i].second);
            EXPECT_FALSE(r.parts[i].hasFileName);
        }
        for (size_t i = 0; i < test.files.size(); ++i) {
            const ReceivedPart& part = r.parts[test.fields.size() + i];
            EXPECT_EQ(part.name, test.files[i].first);
            EXPECT_EQ(part.fileName, test.files[i].second);
        }
        EXPECT_EQ(app.read(test.written), test.content);
    }
    // The files go as they lie on disk.
    service.clear();
    SendNewPlayers(client, base, login, app.dir);
    EXPECT_EQ(service.requests().at(0).parts.at(2).body, newPlayers);
    EXPECT_EQ(service.requests().at(0).parts.at(2).contentType, "text/xml");
}

TEST_F(LeagueProtocol, EmptyPasswordIsSentEmpty)
{
    service.answer("/GetGames.php", "x");
    HttpClient client(LeagueHttpOptions());
    DownloadGameList(client, service.base(), {"u", ""}, app.dir);
    const auto parts = service.requests().at(0).parts;
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[1].name, "password");
    EXPECT_EQ(parts[1].body, "");
}

TEST_F(LeagueProtocol, BaseAddressIsTheWholeBody)
{
    FakeLeagueService plain(FakeLeagueService::Scheme::Http);
    plain.answer("/GetBaseSyncURL.php", service.base() + "\r\n");
    HttpClient client(LeagueHttpOptions());
    const std::string base = FetchBaseURL(client, plain.url("GetBaseSyncURL.php"));
    EXPECT_EQ(base, service.base() + "\r\n") << "no blank or line break is removed";
    const auto request = plain.requests().at(0);
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.header("User-Agent"), "Mozilla/3.0 (compatible; Tavendor Ravelon)");
    EXPECT_EQ(request.header("Accept"), "text/html, */*");

    // The line break becomes part of the script's address, and the request fails.
    app.write("Export/NewPlayers.xml", "x");
    EXPECT_THROW(SendNewPlayers(client, base, login, app.dir), EHttpError);
    EXPECT_TRUE(service.requests().empty());

    const EHttpError none = [&] {
        try { FetchBaseURL(client, ""); } catch (const EHttpError& e) { return e; }
        return EHttpError(Kind::Other, "", "");
    }();
    EXPECT_EQ(none.kind, Kind::BadAddress);
}

TEST_F(LeagueProtocol, LoginGoesOnlyToHttps)
{
    FakeLeagueService plain(FakeLeagueService::Scheme::Http);
    plain.answer("/GetPlayers.php", "<DATAPACKET/>");
    HttpClient client(LeagueHttpOptions());
    try {
        DownloadPlayerList(client, plain.base(), login, app.dir);
        FAIL() << "the login went to a plain address";
    } catch (const EHttpError& e) {
        EXPECT_EQ(e.kind, Kind::NotHttps);
    }
    EXPECT_TRUE(plain.requests().empty());
    EXPECT_FALSE(app.exists("Import/PlayerList.xml"));
}

TEST_F(LeagueProtocol, FailureTextIsComparedWholeWithoutCase)
{
    HttpClient client(LeagueHttpOptions());
    struct Case { std::string response; bool refused; };
    for (const Case& test : {Case{" Authentication Failed", true}, Case{" AUTHENTICATION FAILED", true},
                             Case{" authentication failed", true}, Case{" Authentication Failed\r\n", false},
                             Case{"Authentication Failed", false}, Case{"", false}}) {
        SCOPED_TRACE(test.response);
        app.write("Import/PlayerList.xml", "previous");
        service.answer("/GetPlayers.php", test.response);
        EXPECT_EQ(DownloadPlayerList(client, service.base(), login, app.dir), !test.refused);
        EXPECT_EQ(app.read("Import/PlayerList.xml"), test.refused ? "previous" : NormaliseLines(test.response));
    }
}

TEST(LeagueLines, NormaliseLines)
{
    struct Case { std::string in, out; };
    const std::vector<Case> cases = {
        {"", ""},
        {"one", "one\r\n"},
        {"one\r\n", "one\r\n"},
        {"a\rb\nc\r\nd", "a\r\nb\r\nc\r\nd\r\n"},
        {"a\n\nb", "a\r\n\r\nb\r\n"},
        {"a\r\rb", "a\r\n\r\nb\r\n"},
        {"a\n\r", "a\r\n\r\n"},
        {std::string("before\0after\r\n", 14), "before\r\n"},
        {std::string("\0x", 2), ""},
        {"\xEF\xBB\xBF<x/>", "\xEF\xBB\xBF<x/>\r\n"},
    };
    for (const Case& test : cases) EXPECT_EQ(NormaliseLines(test.in), test.out) << testing::PrintToString(test.in);
}

TEST(LeagueMarkers, IdsInResponseOrder)
{
    const std::string response =
        "Duplicate entry '1001-7' for key 1<br>Successfully Inserted '12'<br>Successfully Inserted '7'\r\n"
        "Duplicate entry '01002-3' for key 1 Successfully Inserted '12' Successfully Updated '5'";
    EXPECT_EQ(InsertedIDs(response), (std::vector<int>{12, 7, 12}));
    EXPECT_EQ(DuplicateIDs(response), (std::vector<int>{1001, 1002}));
    EXPECT_EQ(UpdatedIDs(response), (std::vector<int>{5}));
    EXPECT_TRUE(InsertedIDs("nothing to see").empty());
    EXPECT_TRUE(UpdatedIDs("successfully updated '5'").empty()) << "the markers are case-sensitive";
    EXPECT_EQ(ScanMarker("M'1'M'2'", "M'", '\''), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(ScanMarker("M'1'M'2", "M'", '\''), (std::vector<std::string>{"1", ""}));
    EXPECT_EQ(ScanMarker("M'1", "M'", '\''), (std::vector<std::string>{""}));
}

TEST(LeagueMarkers, IdThatIsNotANumberFails)
{
    struct Case { const char* response; std::function<std::vector<int>(std::string_view)> scan; const char* message; };
    const std::vector<Case> cases = {
        {"Successfully Inserted 'abc'", InsertedIDs, "'abc' is not a valid integer value"},
        {"Successfully Inserted '12' Successfully Inserted '1 OR 1=1'", InsertedIDs,
         "'1 OR 1=1' is not a valid integer value"},
        {"Successfully Inserted '12", InsertedIDs, "'' is not a valid integer value"},
        {"Successfully Inserted ''", InsertedIDs, "'' is not a valid integer value"},
        {"Successfully Inserted '$1F'", InsertedIDs, "'$1F' is not a valid integer value"},
        {"Successfully Inserted '99999999999'", InsertedIDs, "'99999999999' is not a valid integer value"},
        {"Duplicate entry '1001.5-7'", DuplicateIDs, "'1001.5' is not a valid integer value"},
        {"Duplicate entry '1001'", DuplicateIDs, "'' is not a valid integer value"},
        {"Successfully Updated 'x'", UpdatedIDs, "'x' is not a valid integer value"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.response);
        try {
            test.scan(test.response);
            ADD_FAILURE() << "no error";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message, test.message);
        }
    }
}

TEST(LeagueMarkers, AWalkHandsOnTheIdsBeforeABadOneThenFails)
{
    struct Case {
        const char* response;
        void (*walk)(std::string_view, const std::function<void(int)>&);
    };
    for (const Case& test : {Case{"Successfully Inserted '1001'<br>Successfully Inserted 'x7'<br>"
                                  "Successfully Inserted '1002'<br>", WalkInsertedIDs},
                             Case{"Successfully Updated '1001'<br>Successfully Updated 'x7'<br>"
                                  "Successfully Updated '1002'<br>", WalkUpdatedIDs}}) {
        SCOPED_TRACE(test.response);
        std::vector<int> taken;
        try {
            test.walk(test.response, [&](int id) { taken.push_back(id); });
            ADD_FAILURE() << "no error";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message, "'x7' is not a valid integer value");
        }
        EXPECT_EQ(taken, std::vector<int>{1001});
    }
}

TEST_F(LeagueProtocol, FailuresOfFilesAndStatus)
{
    HttpClient client(LeagueHttpOptions());
    // No new-members file: nothing is sent.
    EXPECT_THROW(SendNewPlayers(client, service.base(), login, app.dir), EFOpenError);
    EXPECT_THROW(SendUpdatedPlayers(client, service.base(), login, app.dir), EFOpenError);
    EXPECT_TRUE(service.requests().empty());

    // A response file that cannot be written.
    app.write("Export/NewPlayers.xml", "x");
    service.answer("/InsertNewPlayers.php", "Successfully Inserted '1'");
    std::filesystem::remove_all(app.path("temp"));
    EXPECT_THROW(SendNewPlayers(client, service.base(), login, app.dir), EFCreateError);

    // Every 4xx and 5xx fails; nothing is written.
    for (int status : {404, 500}) {
        service.answer("/GetPlayers.php", "error", status);
        app.write("Import/PlayerList.xml", "previous");
        EXPECT_THROW(DownloadPlayerList(client, service.base(), login, app.dir), EHttpError);
        EXPECT_EQ(app.read("Import/PlayerList.xml"), "previous");
    }
}

TEST_F(LeagueProtocol, TimeOutsComeFromTheSettings)
{
    app.settings("ConnectTimeoutSeconds=1\nStallTimeoutSeconds=1\n");
    const HttpOptions o = LeagueHttpOptions();
    EXPECT_EQ(o.connectTimeout, std::chrono::seconds(1));
    EXPECT_EQ(o.stallTimeout, std::chrono::seconds(1));
    app.settings("");
    EXPECT_EQ(LeagueHttpOptions().connectTimeout, std::chrono::seconds(15));
    EXPECT_EQ(LeagueHttpOptions().stallTimeout, std::chrono::seconds(60));
    EXPECT_EQ(LeagueHttpOptions().extraCaFile, testCertificates().caCert);

    app.settings("ConnectTimeoutSeconds=1\nStallTimeoutSeconds=1\n");
    HttpClient client(LeagueHttpOptions());
    // A server that takes the request and never answers.
    service.on("/GetGames.php", [](const ReceivedRequest&, httplib::Response& r) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        r.set_content("late", "text/plain");
    });
    try {
        DownloadGameList(client, service.base(), login, app.dir);
        FAIL() << "no time-out";
    } catch (const EHttpError& e) {
        EXPECT_EQ(e.kind, Kind::Timeout);
        EXPECT_EQ(e.Message, "Nothing was received for 1 second");
    }
    EXPECT_FALSE(app.exists("temp/game-list.xml"));
    // One that never completes the handshake.
    SilentServer silent;
    try {
        DownloadGameList(client, "https://localhost:" + std::to_string(silent.port()) + "/", login, app.dir);
        FAIL() << "no time-out";
    } catch (const EHttpError& e) {
        EXPECT_EQ(e.kind, Kind::Timeout);
        EXPECT_EQ(e.Message, "The connection timed out after 1 second");
    }
}

}  // namespace

namespace {

TEST(LeagueLines, PiecesGiveTheSameText)
{
    const std::vector<std::string> texts = {
        "a\rb\nc\r\nd", "a\r\n\r\nb", "\r\n", "\r", "\n\r", "x\r", std::string("ab\r\0\ncd", 7), "one line",
        std::string(300, 'x') + "\r\n" + std::string(5, 'y') + "\n\r\r\n",
    };
    for (const std::string& text : texts) {
        const std::string whole = NormaliseLines(text);
        for (size_t size : {1u, 2u, 3u, 7u}) {
            std::string out;
            LineList lines([&out](std::string_view s) { out.append(s); });
            for (size_t at = 0; at < text.size(); at += size) lines.feed(std::string_view(text).substr(at, size));
            lines.finish();
            EXPECT_EQ(out, whole) << testing::PrintToString(text) << " in pieces of " << size;
        }
    }
}

TEST_F(LeagueProtocol, LargeListIsWrittenWholeAndABrokenOneNotAtAll)
{
    HttpClient client(LeagueHttpOptions());
    // 3 MB in chunks, lines split across them.
    service.on("/GetPlayers.php", [](const ReceivedRequest&, httplib::Response& r) {
        r.set_chunked_content_provider("text/xml", [](size_t offset, httplib::DataSink& sink) {
            if (offset >= (3u << 20)) {
                sink.done();
                return true;
            }
            const std::string chunk = std::string(4093, 'm') + "\r\n\n\r";
            return sink.write(chunk.data(), chunk.size());
        });
    });
    ASSERT_TRUE(DownloadPlayerList(client, service.base(), login, app.dir));
    const std::string written = app.read("Import/PlayerList.xml");
    EXPECT_EQ(written.size(), 768u * 4099);
    EXPECT_EQ(written.substr(0, 4099), std::string(4093, 'm') + "\r\n\r\n\r\n");

    // The connection breaks half-way: the old list stays, no temporary file is left.
    app.write("Import/PlayerList.xml", "previous");
    service.on("/GetPlayers.php", [](const ReceivedRequest&, httplib::Response& r) {
        r.set_content_provider(4u << 20, "text/xml", [](size_t offset, size_t, httplib::DataSink& sink) {
            if (offset >= (1u << 20)) return false;  // closes the connection
            const std::string chunk(64 * 1024, 'm');
            return sink.write(chunk.data(), chunk.size());
        });
    });
    EXPECT_THROW(DownloadPlayerList(client, service.base(), login, app.dir), EHttpError);
    EXPECT_EQ(app.read("Import/PlayerList.xml"), "previous");
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(app.path("Import"))) ++entries;
    EXPECT_EQ(entries, 2u) << "PlayerList.xml and Backup only";

    // A read-only list stops the download at once.
    chmod(app.path("Import/PlayerList.xml").c_str(), 0444);
    service.answer("/GetPlayers.php", std::string(100000, 'x'));
    EXPECT_THROW(DownloadPlayerList(client, service.base(), login, app.dir), EFCreateError);
    EXPECT_EQ(app.read("Import/PlayerList.xml"), "previous");
}

}  // namespace
