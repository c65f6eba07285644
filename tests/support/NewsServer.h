#pragma once
// A local news site for the tests: serves a scripted page at
// /Ravelon/LatestNews.php and records each request. Also a port that
// accepts connections and never answers, and one where nothing listens.
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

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

// A listening socket that never accepts: connections complete in the
// kernel's backlog and then hear nothing.
class SilentPort {
public:
    SilentPort()
    {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(fd_, 16);
        socklen_t length = sizeof address;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~SilentPort() { close(fd_); }
    std::string host() const { return "127.0.0.1:" + std::to_string(port_); }

private:
    int fd_ = -1;
    int port_ = 0;
};

// A port where nothing listens (bound once, then closed).
inline std::string closedPortHost()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return "127.0.0.1:" + std::to_string(ntohs(address.sin_port));
}
