#pragma once
// A league web service of our own for the tests: a real HTTP or HTTPS server on
// localhost (cpp-httplib) that records every request as it arrived, with its
// multipart parts in order, and answers from a script.
#include <httplib.h>

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct ReceivedPart {
    std::string name;
    std::string fileName;     // empty for a text part
    bool hasFileName = false;
    std::string contentType;
    std::string body;
};

struct ReceivedRequest {
    std::string method;
    std::string path;
    httplib::Headers headers;
    std::string body;                 // empty for a multipart body
    std::vector<ReceivedPart> parts;  // in the order they came
    std::string header(const std::string& name) const;
};

class FakeLeagueService {
public:
    enum class Scheme { Http, Https };
    // certificate/key: PEM files for HTTPS; empty: the test CA's localhost certificate.
    explicit FakeLeagueService(Scheme scheme = Scheme::Https, std::string certificate = "", std::string key = "");
    ~FakeLeagueService();

    using Handler = std::function<void(const ReceivedRequest&, httplib::Response&)>;
    // Scripts the answer for a path (any method). Unscripted paths answer 404.
    void on(const std::string& path, Handler handler);
    void answer(const std::string& path, std::string body, int status = 200,
                const std::string& contentType = "text/html");

    std::string base() const;  // "https://localhost:PORT/" (or http)
    std::string url(const std::string& path) const { return base() + path; }
    int port() const { return port_; }
    std::vector<ReceivedRequest> requests() const;
    void clear();

private:
    void handle(const httplib::Request& request, httplib::Response& response, std::string body,
                std::vector<ReceivedPart> parts);
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    Scheme scheme_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::map<std::string, Handler> handlers_;
    std::vector<ReceivedRequest> requests_;
};

// A socket that listens but never accepts or answers: a connection is made
// by the system and then nothing comes back.
class SilentServer {
public:
    SilentServer();
    ~SilentServer();
    int port() const { return port_; }
private:
    int fd_ = -1;
    int port_ = 0;
};
