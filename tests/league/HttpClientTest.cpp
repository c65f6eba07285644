// The HTTP client against the fake service: what goes over the wire, TLS
// verification, redirects, status failures, limits and time-outs.
#include "platform/HttpClient.h"

#include "tests/league/FakeLeagueService.h"
#include "tests/league/TestCertificates.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

using Kind = EHttpError::Kind;
using namespace std::chrono_literals;

HttpOptions testOptions()
{
    HttpOptions o;
    o.extraCaFile = testCertificates().caCert;
    o.userAgent = "TestAgent/1.0";
    o.connectTimeout = 5s;
    o.stallTimeout = 10s;
    return o;
}

// Runs the call and returns the error it raised; fails the test when none.
template <typename F>
EHttpError failureOf(F&& call)
{
    try {
        call();
    } catch (const EHttpError& e) {
        return e;
    }
    ADD_FAILURE() << "no EHttpError raised";
    return EHttpError(Kind::Other, "", "");
}

class TempFolder {
public:
    TempFolder()
    {
        char pattern[] = "/tmp/rv-http-XXXXXX";
        path = mkdtemp(pattern);
    }
    ~TempFolder() { std::filesystem::remove_all(path); }
    std::string write(const std::string& name, const std::string& bytes) const
    {
        const std::string file = path + "/" + name;
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }
    std::string path;
};

TEST(HttpClient, GetSendsUserAgentAcceptAndReturnsRawBytes)
{
    FakeLeagueService service(FakeLeagueService::Scheme::Https);
    const std::string raw("line1\rline2\0after\xEF\xBB\xBF end\r\n", 27);
    service.answer("/GetBaseSyncURL.php", raw);
    HttpClient client(testOptions());
    EXPECT_EQ(client.Get(service.url("GetBaseSyncURL.php")), raw);
    const auto requests = service.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].path, "/GetBaseSyncURL.php");
    EXPECT_EQ(requests[0].header("User-Agent"), "TestAgent/1.0");
    EXPECT_EQ(requests[0].header("Accept"), "text/html, */*");
}

TEST(HttpClient, PlainHttpOnlyWhenAllowed)
{
    FakeLeagueService service(FakeLeagueService::Scheme::Http);
    service.answer("/news", "news");
    HttpClient client(testOptions());
    const EHttpError e = failureOf([&] { client.Get(service.url("news")); });
    EXPECT_EQ(e.kind, Kind::NotHttps);
    EXPECT_EQ(e.Message, "The address is not an https address: \"" + service.url("news") + "\"");
    EXPECT_EQ(e.cause, "The address is not an https address.");
    EXPECT_TRUE(service.requests().empty());

    HttpOptions plain = testOptions();
    plain.httpsOnly = false;
    EXPECT_EQ(client.Get(service.url("news"), plain), "news");
    EXPECT_EQ(service.requests().size(), 1u);
}

TEST(HttpClient, PostSendsMultipartPartsInOrder)
{
    FakeLeagueService service;
    service.answer("/InsertNewPlayers.php", "ok");
    TempFolder folder;
    const std::string fileBytes("<DATAPACKET>\r\n\0\xff bytes\r", 21);
    const std::string file = folder.write("NewPlayers.xml", fileBytes);
    const std::string other = folder.write("RegisteredPrizes(2026-12-26)", "prizes");
    HttpClient client(testOptions());
    {
        MultipartFormData body;
        body.AddFormField("username", "club user");
        body.AddFormField("password", "");
        body.AddFormField("EventID", "17");
        body.AddFile("uploaded_file", file);
        body.AddFile("uploaded_file1", other);
        EXPECT_EQ(client.Post(service.url("InsertNewPlayers.php"), body), "ok");
    }
    const auto requests = service.requests();
    ASSERT_EQ(requests.size(), 1u);
    const ReceivedRequest& r = requests[0];
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.header("User-Agent"), "TestAgent/1.0");
    EXPECT_EQ(r.header("Accept"), "text/html, */*");
    EXPECT_EQ(r.header("Expect"), "");
    const std::string type = r.header("Content-Type");
    ASSERT_EQ(type.rfind("multipart/form-data; boundary=", 0), 0u) << type;
    EXPECT_EQ(type.find('"'), std::string::npos) << "boundary must not be quoted: " << type;

    struct Expected { const char* name; std::string body; bool file; const char* fileName; const char* type; };
    const std::vector<Expected> expected = {
        {"username", "club user", false, "", ""},
        {"password", "", false, "", ""},
        {"EventID", "17", false, "", ""},
        {"uploaded_file", fileBytes, true, "NewPlayers.xml", "text/xml"},
        {"uploaded_file1", "prizes", true, "RegisteredPrizes(2026-12-26)", "application/octet-stream"},
    };
    ASSERT_EQ(r.parts.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(r.parts[i].name, expected[i].name);
        EXPECT_EQ(r.parts[i].body, expected[i].body);
        EXPECT_EQ(r.parts[i].hasFileName, expected[i].file);
        EXPECT_EQ(r.parts[i].fileName, expected[i].fileName);
        EXPECT_EQ(r.parts[i].contentType, expected[i].type);
    }
}

TEST(HttpClient, MissingFileFailsBeforeAnythingIsSent)
{
    FakeLeagueService service;
    TempFolder folder;
    MultipartFormData body;
    body.AddFormField("username", "u");
    try {
        body.AddFile("uploaded_file", folder.path + "/NewPlayers.xml");
        FAIL() << "no error for a missing file";
    } catch (const EFOpenError& e) {
        EXPECT_EQ(e.Message, "Cannot open file \"" + folder.path + "/NewPlayers.xml\". No such file or directory");
    }
    EXPECT_THROW(body.AddFile("uploaded_file", folder.path), EFOpenError);  // a folder is no file
    EXPECT_TRUE(service.requests().empty());
}

TEST(HttpClient, CookiesAreKeptPerClient)
{
    FakeLeagueService service;
    service.on("/login", [](const ReceivedRequest&, httplib::Response& response) {
        response.set_header("Set-Cookie", "session=abc123; Path=/");
        response.set_content("in", "text/plain");
    });
    service.answer("/next", "next");
    HttpClient client(testOptions());
    client.Get(service.url("login"));
    client.Get(service.url("next"));
    MultipartFormData body;
    body.AddFormField("username", "u");
    client.Post(service.url("next"), body);
    HttpClient other(testOptions());
    other.Get(service.url("next"));
    const auto requests = service.requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].header("Cookie"), "");
    EXPECT_EQ(requests[1].header("Cookie"), "session=abc123");
    EXPECT_EQ(requests[2].header("Cookie"), "session=abc123");
    EXPECT_EQ(requests[3].header("Cookie"), "") << "a new client starts without cookies";
}

TEST(HttpClient, CertificatesAreVerified)
{
    const TestCertificates& c = testCertificates();
    struct Case { const char* name; TestCertificates::Pair server; std::string caFile; const char* cause; };
    const std::vector<Case> cases = {
        {"valid from the test CA", c.localhost, c.caCert, nullptr},
        {"test CA not configured", c.localhost, "", "The server's certificate is from an unknown issuer."},
        {"another CA configured", c.localhost, c.otherCaCert, "The server's certificate is from an unknown issuer."},
        {"self-signed", c.selfSigned, c.caCert, "The server's certificate is self-signed."},
        {"wrong host", c.wrongHost, c.caCert, "The server's certificate is for another host name."},
        {"expired", c.expired, c.caCert, "The server's certificate has expired."},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        FakeLeagueService service(FakeLeagueService::Scheme::Https, test.server.cert, test.server.key);
        service.answer("/x", "body");
        HttpOptions o = testOptions();
        o.extraCaFile = test.caFile;
        HttpClient client(o);
        if (!test.cause) {
            EXPECT_EQ(client.Get(service.url("x")), "body");
        } else {
            const EHttpError e = failureOf([&] { client.Get(service.url("x")); });
            EXPECT_EQ(e.kind, Kind::Tls) << e.Message;
            EXPECT_EQ(e.Message.rfind("The secure connection failed: ", 0), 0u) << e.Message;
            EXPECT_EQ(e.cause, test.cause) << e.Message;
            EXPECT_TRUE(service.requests().empty());
        }
    }
}

TEST(HttpClient, AcceptedCaDoesNotCarryOverToAnotherClient)
{
    FakeLeagueService service;
    service.answer("/x", "body");
    HttpClient trusting(testOptions());
    EXPECT_EQ(trusting.Get(service.url("x")), "body");
    HttpOptions o = testOptions();
    o.extraCaFile.clear();
    EXPECT_EQ(failureOf([&] { trusting.Get(service.url("x"), o); }).kind, Kind::Tls);
}

TEST(HttpClient, ExtraCaFileMustHoldACertificate)
{
    FakeLeagueService service;
    struct Case { std::string file; const char* cause; };
    for (const Case& test : {Case{testCertificates().notPem, "The extra CA file holds no certificate."},
                             Case{testCertificates().folder + "/missing.pem", "The extra CA file cannot be read."}}) {
        SCOPED_TRACE(test.file);
        HttpOptions o = testOptions();
        o.extraCaFile = test.file;
        HttpClient client(o);
        const EHttpError e = failureOf([&] { client.Get(service.url("x")); });
        EXPECT_EQ(e.kind, Kind::CaFile);
        EXPECT_EQ(e.cause, test.cause);
    }
    EXPECT_TRUE(service.requests().empty());
}

TEST(HttpClient, RedirectsFollowHttpsOnly)
{
    FakeLeagueService service;
    FakeLeagueService plain(FakeLeagueService::Scheme::Http);
    plain.answer("/target", "plain");
    service.answer("/target", "secure");
    service.on("/to-https", [&](const ReceivedRequest&, httplib::Response& r) { r.set_redirect(service.url("target")); });
    service.on("/to-http", [&](const ReceivedRequest&, httplib::Response& r) { r.set_redirect(plain.url("target")); });
    // /hop/N redirects to /hop/N-1 until /hop/0, which answers.
    for (int i = 0; i <= 16; ++i)
        service.on("/hop/" + std::to_string(i), [&, i](const ReceivedRequest&, httplib::Response& r) {
            if (i == 0) r.set_content("arrived", "text/plain");
            else r.set_redirect(service.url("hop/" + std::to_string(i - 1)));
        });
    HttpClient client(testOptions());

    EXPECT_EQ(client.Get(service.url("to-https")), "secure");
    EXPECT_EQ(client.LastUrl(), service.url("target"));
    MultipartFormData body;
    body.AddFormField("username", "u");
    EXPECT_EQ(client.Post(service.url("to-https"), body), "secure");

    const EHttpError left = failureOf([&] { client.Get(service.url("to-http")); });
    EXPECT_EQ(left.kind, Kind::NotHttps);
    EXPECT_EQ(left.Message, "A redirect left https: \"" + plain.url("target") + "\"");
    EXPECT_EQ(left.cause, "The server redirected to an address that is not https.");
    EXPECT_TRUE(plain.requests().empty()) << "nothing may reach the plain address";

    EXPECT_EQ(client.Get(service.url("hop/15")), "arrived");
    const EHttpError tooMany = failureOf([&] { client.Get(service.url("hop/16")); });
    EXPECT_EQ(tooMany.kind, Kind::Redirects);
    EXPECT_EQ(tooMany.Message, "More than 15 redirects in a row");
    EXPECT_EQ(tooMany.cause, "The server redirected more than 15 times in a row.");
}

TEST(HttpClient, ErrorStatusesFail)
{
    FakeLeagueService service;
    struct Case { int status; const char* line; const char* cause; };
    for (const Case& test :
         {Case{404, "HTTP/1.1 404 Not Found", "The server answered with the status 404 Not Found."},
          Case{403, "HTTP/1.1 403 Forbidden", "The server answered with the status 403 Forbidden."},
          Case{500, "HTTP/1.1 500 Internal Server Error",
               "The server answered with the status 500 Internal Server Error."},
          Case{503, "HTTP/1.1 503 Service Unavailable",
               "The server answered with the status 503 Service Unavailable."}}) {
        SCOPED_TRACE(test.status);
        service.answer("/s", "error page", test.status);
        HttpClient client(testOptions());
        const EHttpError e = failureOf([&] { client.Get(service.url("s")); });
        EXPECT_EQ(e.kind, Kind::Status);
        EXPECT_EQ(e.status, test.status);
        EXPECT_EQ(e.Message, test.line);
        EXPECT_EQ(e.cause, test.cause);
    }
    service.answer("/s", "fine", 299);
    HttpClient client(testOptions());
    EXPECT_EQ(client.Get(service.url("s")), "fine");
}

TEST(HttpClient, BodyLargerThanTheLimitFails)
{
    FakeLeagueService service(FakeLeagueService::Scheme::Http);
    const size_t limit = 1 << 20;
    service.answer("/exact", std::string(limit, 'x'));
    service.answer("/over", std::string(limit + 1, 'x'));
    // Without a length in advance: sent in chunks.
    service.on("/chunked", [](const ReceivedRequest&, httplib::Response& r) {
        r.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
            if (offset >= (3u << 20)) {
                sink.done();
                return true;
            }
            const std::string chunk(64 * 1024, 'y');
            return sink.write(chunk.data(), chunk.size());
        });
    });
    HttpOptions o = testOptions();
    o.httpsOnly = false;
    o.maxBodyBytes = limit;
    HttpClient client(o);
    EXPECT_EQ(client.Get(service.url("exact")).size(), limit);
    for (const char* path : {"over", "chunked"}) {
        SCOPED_TRACE(path);
        const EHttpError e = failureOf([&] { client.Get(service.url(path)); });
        EXPECT_EQ(e.kind, Kind::TooLarge);
        EXPECT_EQ(e.Message, "The response is larger than 1048576 bytes");
        EXPECT_EQ(e.cause, "The answer is larger than 1048576 bytes.");
    }
}

TEST(HttpClient, TimeOuts)
{
    SilentServer silent;
    const std::string port = std::to_string(silent.port());
    struct Case { const char* name; std::string url; bool https; std::chrono::milliseconds connect, total;
                  std::chrono::seconds stall; std::string message; std::string cause; };
    // The TLS handshake is part of connecting.
    const std::vector<Case> cases = {
        {"stall over http", "http://127.0.0.1:" + port + "/", false, 5s, 0ms, 1s, "Nothing was received for 1 second",
         "No data for 1 second."},
        {"handshake never answered", "https://localhost:" + port + "/", true, 1s, 0ms, 60s,
         "The connection timed out after 1 second", "No connection within 1 second."},
        {"total", "http://127.0.0.1:" + port + "/", false, 5s, 700ms, 0s, "The request timed out after 700 ms",
         "No complete answer within 700 ms."},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        HttpOptions o = testOptions();
        o.httpsOnly = test.https;
        o.connectTimeout = test.connect;
        o.totalTimeout = test.total;
        o.stallTimeout = test.stall;
        HttpClient client(o);
        const EHttpError e = failureOf([&] { client.Get(test.url); });
        EXPECT_EQ(e.kind, Kind::Timeout);
        EXPECT_EQ(e.Message, test.message);
        EXPECT_EQ(e.cause, test.cause);
    }
}

TEST(HttpClient, UnreachableAndMalformedAddresses)
{
    int closedPort;
    {
        SilentServer s;
        closedPort = s.port();
    }
    HttpClient client(testOptions());
    const EHttpError refused = failureOf([&] { client.Get("https://127.0.0.1:" + std::to_string(closedPort) + "/"); });
    EXPECT_EQ(refused.kind, Kind::Connect) << refused.Message;
    EXPECT_EQ(refused.cause, "The server refused the connection.");
    struct Case { const char* url; const char* cause; };
    for (const Case& test : {Case{"https://", "The address is not a valid web address."},
                             Case{"https://bad host/x", "The address is not a valid web address."},
                             Case{"https://nosuchhost.invalid/", "The server's host name was not found."}}) {
        SCOPED_TRACE(test.url);
        const EHttpError e = failureOf([&] { client.Get(test.url); });
        EXPECT_EQ(e.kind, Kind::BadAddress) << e.Message;
        EXPECT_EQ(e.cause, test.cause) << e.Message;
    }
}

TEST(HttpClient, TheCauseOfAFailureIsFoundOnlyInAFailedRequest)
{
    EXPECT_EQ(RequestFailureCause(std::make_exception_ptr(EHttpError(Kind::Connect, "detail", "The cause."))),
              "The cause.");
    EXPECT_EQ(RequestFailureCause(std::make_exception_ptr(EFOpenError("Cannot open file"))), "");
    EXPECT_EQ(RequestFailureCause(std::make_exception_ptr(42)), "");
    EXPECT_EQ(RequestFailureCause(nullptr), "");
}

}  // namespace

namespace {

size_t openDescriptors()
{
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

TEST(HttpClient, FilesOfABodyAreClosedOnEveryPath)
{
    FakeLeagueService service;
    service.answer("/ok", "ok");
    service.answer("/fail", "no", 500);
    TempFolder folder;
    const std::string file = folder.write("NewPlayers.xml", "x");
    HttpClient client(testOptions());
    client.Get(service.url("ok"));  // the client's own connection is open from here on
    const size_t before = openDescriptors();
    for (const char* path : {"ok", "fail"}) {
        MultipartFormData body;
        body.AddFile("uploaded_file", file);
        body.AddFile("uploaded_file1", file);
        try {
            client.Post(service.url(path), body);
        } catch (const EHttpError&) {
        }
    }
    {
        MultipartFormData body;
        body.AddFile("uploaded_file", file);
        EXPECT_THROW(body.AddFile("uploaded_file1", folder.path + "/missing.xml"), EFOpenError);
    }
    EXPECT_EQ(openDescriptors(), before);
}

}  // namespace
