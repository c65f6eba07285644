#pragma once
// A blocking HTTP(S) client on libcurl, one per window that talks to a web
// server. Each request runs on the calling thread until the whole response has
// arrived or the request has failed; every failure arrives as an EHttpError.
// The body comes back as raw bytes.
//
// TLS is always verified (chain against the system's trust store plus an
// optional extra CA file, and the host name), TLS 1.2 or later; there is no
// switch to turn that off. Cookies that a server sets live in the client's
// memory for its lifetime and go back with its later requests.
#include "platform/Errors.h"

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class EHttpError : public Exception {
public:
    enum class Kind {
        NotHttps,      // the address (or a redirect) is not https where https is required
        BadAddress,    // malformed address or unknown host
        Connect,       // no connection, or it broke
        Tls,           // handshake failed or the certificate was not accepted
        Timeout,       // connect, stall or total time-out
        Redirects,     // more redirects in a row than allowed
        Status,        // the final status is 4xx or 5xx
        TooLarge,      // the body is larger than allowed
        CaFile,        // the extra CA file cannot be read
        Other,
    };
    EHttpError(Kind kind, std::string message, std::string cause, int status = 0)
        : Exception(std::move(message)), kind(kind), status(status), cause(std::move(cause)) {}
    Kind kind;
    int status;  // the HTTP status for Kind::Status, else 0
    // Why the request failed, as one short sentence for the operator to pass
    // on to the server's keepers; it never holds an address or a secret.
    std::string cause;
};

// The cause of a failed request (EHttpError::cause), or empty when failure is
// something else or nothing.
std::string RequestFailureCause(const std::exception_ptr& failure);

// Transport settings. A client holds one set (HttpClient::options) and uses it
// for every request; the overloads that take options use theirs for that one
// request. Durations of zero mean no limit.
struct HttpOptions {
    std::chrono::milliseconds connectTimeout{15000};
    std::chrono::milliseconds totalTimeout{0};
    // A transfer that receives nothing for this long is aborted (whole seconds).
    std::chrono::seconds stallTimeout{60};
    // 0: no limit. A larger body fails the request (Kind::TooLarge).
    std::size_t maxBodyBytes = 0;
    // When set, the address must be https and redirects may only go to https.
    // When not set, http and https are both allowed, redirects included.
    bool httpsOnly = true;
    int maxRedirects = 15;
    // PEM file of CA certificates trusted besides the system's; empty: none.
    std::string extraCaFile;
    std::string userAgent;
    std::string accept = "text/html, */*";
};

// A multipart/form-data body: parts in the order added. A file is opened when
// its part is added, so a missing or unreadable file fails before anything is
// sent, and stays open until the body is destroyed.
class MultipartFormData {
public:
    MultipartFormData();
    ~MultipartFormData();
    MultipartFormData(const MultipartFormData&) = delete;
    MultipartFormData& operator=(const MultipartFormData&) = delete;
    MultipartFormData(MultipartFormData&&) = default;  // the files move with the parts

    void AddFormField(const std::string& name, const std::string& value);
    // path is a native path; raises EFOpenError ("Cannot open file ...") when
    // the file cannot be opened. An empty contentType picks one from the
    // file's extension. The part carries the file's own name.
    void AddFile(const std::string& fieldName, const std::string& path,
                 const std::string& contentType = "");

    struct Part {
        std::string name;
        std::string value;        // text part
        std::FILE* file = nullptr; // file part
        std::string fileName;
        std::string contentType;
        long long size = 0;
    };
    const std::vector<Part>& Parts() const { return parts; }

private:
    std::vector<Part> parts;
};

class HttpClient {
public:
    HttpClient();
    explicit HttpClient(HttpOptions options);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    HttpOptions options;

    std::string Get(const std::string& url);
    std::string Get(const std::string& url, const HttpOptions& once);
    std::string Post(const std::string& url, const MultipartFormData& body);
    std::string Post(const std::string& url, const MultipartFormData& body, const HttpOptions& once);
    // The body handed to sink in pieces as it arrives, in place of being
    // returned (the body of a 4xx/5xx answer is not handed on). An exception
    // thrown by sink aborts the request and comes out of Post.
    using BodySink = std::function<void(std::string_view piece)>;
    void Post(const std::string& url, const MultipartFormData& body, const BodySink& sink);

    // The address of the last response, after redirects (empty before any).
    const std::string& LastUrl() const { return lastUrl; }

private:
    std::string perform(const std::string& url, const MultipartFormData* body, const HttpOptions& o,
                        const BodySink* sink = nullptr);
    void* cookies;            // CURLSH*: the client's cookies, kept for its life
    void* handle = nullptr;   // CURL*, kept while the extra CA file stays the same
    std::string handleCaFile;
    std::string lastUrl;
};
