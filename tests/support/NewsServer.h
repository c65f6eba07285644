#pragma once
// A local news site for the tests: serves a scripted page at
// /Ravelon/LatestNews.php and records each request.
#include <httplib.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/LocalPorts.h"

struct SeenRequest {
    std::string method, path, userAgent, accept;
};

class NewsServer {
public:
    NewsServer()
    {
        server_.Get("/Ravelon/LatestNews.php", [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard<std::mutex> lock(mutex_);
            seen_.push_back({request.method, request.path, request.get_header_value("User-Agent"),
                             request.get_header_value("Accept")});
            if (movedTo_) {
                response.status = 302;
                response.set_header("Location", "/Ravelon/Moved.php");
                return;
            }
            response.status = status_;
            response.set_content(body_, "text/html");
        });
        server_.Get("/Ravelon/Moved.php", [this](const httplib::Request&, httplib::Response& response) {
            std::lock_guard<std::mutex> lock(mutex_);
            response.set_content(body_, "text/html");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~NewsServer()
    {
        server_.stop();
        thread_.join();
    }
    NewsServer(const NewsServer&) = delete;
    NewsServer& operator=(const NewsServer&) = delete;

    std::string host() const { return "127.0.0.1:" + std::to_string(port_); }
    void serve(const std::string& body, int status = 200)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        body_ = body;
        status_ = status;
        movedTo_ = false;
    }
    // The news address answers with a redirect to another page with the body.
    void serveMoved(const std::string& body)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        body_ = body;
        movedTo_ = true;
    }
    std::vector<SeenRequest> seen()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return seen_;
    }

private:
    httplib::Server server_;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<SeenRequest> seen_;
    std::string body_;
    int status_ = 200;
    bool movedTo_ = false;
    int port_ = 0;
};
