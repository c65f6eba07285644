#include "tests/league/FakeLeagueService.h"

#include "tests/league/TestCertificates.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

std::string ReceivedRequest::header(const std::string& name) const
{
    auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
}

FakeLeagueService::FakeLeagueService(Scheme scheme, std::string certificate, std::string key) : scheme_(scheme)
{
    if (scheme == Scheme::Https) {
        if (certificate.empty()) {
            certificate = testCertificates().localhost.cert;
            key = testCertificates().localhost.key;
        }
        server_ = std::make_unique<httplib::SSLServer>(certificate.c_str(), key.c_str());
    } else {
        server_ = std::make_unique<httplib::Server>();
    }
    // Answers go out at once, as a web server's do: without this each small
    // write of an answer waits on the client's delayed acknowledgement.
    server_->set_tcp_nodelay(true);
    if (!server_->is_valid()) throw std::runtime_error("fake service could not be set up");
    auto withBody = [this](const httplib::Request& request, httplib::Response& response,
                           const httplib::ContentReader& reader) {
        std::string body;
        std::vector<ReceivedPart> parts;
        if (request.is_multipart_form_data()) {
            reader(
                [&](const httplib::MultipartFormData& header) {
                    ReceivedPart part;
                    part.name = header.name;
                    part.fileName = header.filename;
                    part.hasFileName = !header.filename.empty();
                    part.contentType = header.content_type;
                    parts.push_back(std::move(part));
                    return true;
                },
                [&](const char* data, size_t length) {
                    parts.back().body.append(data, length);
                    return true;
                });
        } else {
            reader([&](const char* data, size_t length) {
                body.append(data, length);
                return true;
            });
        }
        handle(request, response, std::move(body), std::move(parts));
    };
    auto withoutBody = [this](const httplib::Request& request, httplib::Response& response) {
        handle(request, response, request.body, {});
    };
    server_->Get(".*", withoutBody);
    server_->Post(".*", withBody);
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("fake service could not bind");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    while (!server_->is_running()) std::this_thread::yield();
}

FakeLeagueService::~FakeLeagueService()
{
    server_->stop();
    if (thread_.joinable()) thread_.join();
}

void FakeLeagueService::on(const std::string& path, Handler handler)
{
    std::lock_guard<std::mutex> lock(mutex_);
    handlers_[path] = std::move(handler);
}

void FakeLeagueService::answer(const std::string& path, std::string body, int status, const std::string& contentType)
{
    on(path, [body, status, contentType](const ReceivedRequest&, httplib::Response& response) {
        response.status = status;
        response.set_content(body, contentType.c_str());
    });
}

std::string FakeLeagueService::base() const
{
    return std::string(scheme_ == Scheme::Https ? "https" : "http") + "://localhost:" + std::to_string(port_) + "/";
}

std::vector<ReceivedRequest> FakeLeagueService::requests() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

void FakeLeagueService::clear()
{
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.clear();
}

void FakeLeagueService::handle(const httplib::Request& request, httplib::Response& response, std::string body,
                               std::vector<ReceivedPart> parts)
{
    ReceivedRequest received;
    received.method = request.method;
    received.path = request.path;
    received.headers = request.headers;
    received.body = std::move(body);
    received.parts = std::move(parts);
    Handler handler;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back(received);
        auto it = handlers_.find(request.path);
        if (it != handlers_.end()) handler = it->second;
    }
    if (handler) {
        handler(received, response);
    } else {
        response.status = 404;
        response.set_content("not here", "text/plain");
    }
}

SilentServer::SilentServer()
{
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd_, 16) != 0)
        throw std::runtime_error("silent server could not listen");
    socklen_t length = sizeof address;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
}

SilentServer::~SilentServer()
{
    close(fd_);
}
