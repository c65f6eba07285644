#include "platform/HttpClient.h"

#include <curl/curl.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <cstdlib>
#include <mutex>
#include <sys/stat.h>

#include "platform/AtomicFile.h"

namespace {

void globalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string lowered(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

bool isHttps(const std::string& url)
{
    return lowered(url.substr(0, 8)) == "https://";
}

std::string contentTypeFor(const std::string& fileName)
{
    const auto dot = fileName.rfind('.');
    const std::string ext = dot == std::string::npos ? "" : lowered(fileName.substr(dot + 1));
    if (ext == "xml") return "text/xml";
    if (ext == "htm" || ext == "html") return "text/html";
    if (ext == "txt") return "text/plain";
    return "application/octet-stream";
}

struct Transfer {
    CURL* curl = nullptr;
    std::string body;
    const HttpClient::BodySink* sink = nullptr;
    std::exception_ptr sinkError;
    std::size_t received = 0;
    std::size_t maxBytes = 0;
    bool tooLarge = false;
    std::string statusLine;
    const std::string* extraCaPem = nullptr;
    bool caAdded = true;
    // Stall watch: the time the transfer last moved a byte either way.
    std::chrono::steady_clock::duration stallLimit{0};
    std::chrono::steady_clock::time_point lastMoved = std::chrono::steady_clock::now();
    curl_off_t lastDown = 0, lastUp = 0;
    bool stalled = false;
};

// Called by libcurl about once a second and whenever data moves.
int watchStall(void* userData, curl_off_t, curl_off_t downNow, curl_off_t, curl_off_t upNow)
{
    auto* t = static_cast<Transfer*>(userData);
    const auto now = std::chrono::steady_clock::now();
    if (downNow != t->lastDown || upNow != t->lastUp) {
        t->lastDown = downNow;
        t->lastUp = upNow;
        t->lastMoved = now;
        return 0;
    }
    if (now - t->lastMoved >= t->stallLimit) {
        t->stalled = true;
        return 1;  // aborts with CURLE_ABORTED_BY_CALLBACK
    }
    return 0;
}

size_t writeBody(char* data, size_t size, size_t count, void* userData)
{
    auto* t = static_cast<Transfer*>(userData);
    const size_t n = size * count;
    if (t->maxBytes && t->received + n > t->maxBytes) {
        t->tooLarge = true;
        return 0;  // aborts the transfer with CURLE_WRITE_ERROR
    }
    t->received += n;
    if (!t->sink) {
        t->body.append(data, n);
        return n;
    }
    long status = 0;
    curl_easy_getinfo(t->curl, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 400) return n;  // the request fails; its page goes nowhere
    try {
        (*t->sink)(std::string_view(data, n));
    } catch (...) {
        // Nothing may cross libcurl's C frames; rethrown after the transfer.
        t->sinkError = std::current_exception();
        return 0;
    }
    return n;
}

size_t readHeader(char* data, size_t size, size_t count, void* userData)
{
    auto* t = static_cast<Transfer*>(userData);
    const size_t n = size * count;
    std::string line(data, n);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    if (line.rfind("HTTP/", 0) == 0) {
        t->statusLine = line;
    } else if (lowered(line.substr(0, 15)) == "content-length:") {
        // Room for the announced body at once, within the limit and a sane size.
        const unsigned long long announced = std::strtoull(line.c_str() + 15, nullptr, 10);
        const unsigned long long cap = t->maxBytes ? t->maxBytes : 64ull << 20;
        if (!t->sink && announced > t->body.capacity()) t->body.reserve(static_cast<size_t>(std::min(announced, cap)));
    }
    return n;
}

// Adds the extra CA certificates to the handshake's store, beside the system's.
CURLcode addExtraCa(CURL*, void* sslCtx, void* userData)
{
    auto* t = static_cast<Transfer*>(userData);
    X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslCtx));
    BIO* bio = BIO_new_mem_buf(t->extraCaPem->data(), static_cast<int>(t->extraCaPem->size()));
    int added = 0;
    while (X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr)) {
        if (X509_STORE_add_cert(store, cert) == 1) ++added;
        X509_free(cert);
    }
    BIO_free(bio);
    t->caAdded = added > 0;
    return t->caAdded ? CURLE_OK : CURLE_SSL_CACERT_BADFILE;
}

size_t readFilePart(char* buffer, size_t size, size_t count, void* arg)
{
    return std::fread(buffer, size, count, static_cast<std::FILE*>(arg)) * size;
}

int seekFilePart(void* arg, curl_off_t offset, int origin)
{
    return std::fseek(static_cast<std::FILE*>(arg), static_cast<long>(offset), origin) == 0
               ? CURL_SEEKFUNC_OK
               : CURL_SEEKFUNC_FAIL;
}

struct MimeGuard {
    curl_mime* mime = nullptr;
    ~MimeGuard() { curl_mime_free(mime); }
};
struct SlistGuard {
    curl_slist* list = nullptr;
    ~SlistGuard() { curl_slist_free_all(list); }
};

std::string secondsText(long long ms)
{
    if (ms == 1000) return "1 second";
    if (ms % 1000 == 0) return std::to_string(ms / 1000) + " seconds";
    return std::to_string(ms) + " ms";
}

// Why the certificate was refused, from OpenSSL's verify result. A chain that
// does not verify ends the handshake with its own code; curl checks the host
// name itself after that, and a mismatch leaves the result unset (OK or
// "unspecified").
std::string certificateCause(long verify)
{
    switch (verify) {
    case X509_V_OK:
    case X509_V_ERR_UNSPECIFIED:
    case X509_V_ERR_HOSTNAME_MISMATCH:
        return "The server's certificate is for another host name.";
    case X509_V_ERR_CERT_HAS_EXPIRED:
        return "The server's certificate has expired.";
    case X509_V_ERR_CERT_NOT_YET_VALID:
        return "The server's certificate is not valid yet.";
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
        return "The server's certificate is self-signed.";
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
        return "The server's certificate is from an unknown issuer.";
    case X509_V_ERR_CERT_REVOKED:
        return "The server's certificate has been revoked.";
    default:
        return "The server's certificate was not accepted.";
    }
}

// "404 Not Found" from the status line, in printable ASCII and of a length
// that fits a line of a box; the bare number when the line holds nothing more.
std::string statusText(long status, const std::string& statusLine)
{
    const std::string code = std::to_string(status);
    const auto at = statusLine.find(' ');
    std::string reason;
    if (at != std::string::npos && statusLine.compare(at + 1, code.size(), code) == 0)
        for (const char c : statusLine.substr(at + 1 + code.size()))
            if (c >= ' ' && c <= '~' && reason.size() < 60) reason += c;
    while (!reason.empty() && reason.front() == ' ') reason.erase(0, 1);
    while (!reason.empty() && reason.back() == ' ') reason.pop_back();
    return reason.empty() ? code : code + " " + reason;
}

}  // namespace

MultipartFormData::MultipartFormData() = default;

MultipartFormData::~MultipartFormData()
{
    for (Part& part : parts)
        if (part.file) std::fclose(part.file);
}

void MultipartFormData::AddFormField(const std::string& name, const std::string& value)
{
    Part part;
    part.name = name;
    part.value = value;
    parts.push_back(std::move(part));
}

void MultipartFormData::AddFile(const std::string& fieldName, const std::string& path,
                                const std::string& contentType)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) throw fileOpenError(path, errno);
    struct stat info {};
    if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode)) {
        const int error = S_ISDIR(info.st_mode) ? EISDIR : errno;
        std::fclose(file);
        throw fileOpenError(path, error);
    }
    Part part;
    part.name = fieldName;
    part.file = file;
    const auto slash = path.find_last_of("/\\");
    part.fileName = slash == std::string::npos ? path : path.substr(slash + 1);
    part.contentType = contentType.empty() ? contentTypeFor(part.fileName) : contentType;
    part.size = info.st_size;
    parts.push_back(std::move(part));
}

HttpClient::HttpClient() : HttpClient(HttpOptions{}) {}

HttpClient::HttpClient(HttpOptions options) : options(std::move(options))
{
    globalInit();
    CURLSH* share = curl_share_init();
    if (!share) throw EHttpError(EHttpError::Kind::Other, "The HTTP client could not be created",
                                 "The HTTP client could not be created.");
    curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    cookies = share;
}

HttpClient::~HttpClient()
{
    curl_easy_cleanup(static_cast<CURL*>(handle));
    curl_share_cleanup(static_cast<CURLSH*>(cookies));
}

std::string HttpClient::Get(const std::string& url)
{
    return perform(url, nullptr, options);
}

std::string HttpClient::Get(const std::string& url, const HttpOptions& once)
{
    return perform(url, nullptr, once);
}

std::string HttpClient::Post(const std::string& url, const MultipartFormData& body)
{
    return perform(url, &body, options);
}

std::string HttpClient::Post(const std::string& url, const MultipartFormData& body, const HttpOptions& once)
{
    return perform(url, &body, once);
}

void HttpClient::Post(const std::string& url, const MultipartFormData& body, const BodySink& sink)
{
    perform(url, &body, options, &sink);
}

std::string HttpClient::perform(const std::string& url, const MultipartFormData* body, const HttpOptions& o,
                                const BodySink* sink)
{
    using Kind = EHttpError::Kind;
    if (o.httpsOnly && !isHttps(url))
        throw EHttpError(Kind::NotHttps, "The address is not an https address: \"" + url + "\"",
                         "The address is not an https address.");

    Transfer t;
    t.maxBytes = o.maxBodyBytes;
    std::string extraCaPem;
    if (!o.extraCaFile.empty()) {
        try {
            extraCaPem = readFileWhole(o.extraCaFile);
        } catch (const Exception& e) {
            throw EHttpError(Kind::CaFile, "The extra CA file cannot be read. " + e.Message,
                             "The extra CA file cannot be read.");
        }
        if (extraCaPem.find("-----BEGIN CERTIFICATE-----") == std::string::npos)
            throw EHttpError(Kind::CaFile, "The extra CA file \"" + o.extraCaFile + "\" holds no certificate",
                             "The extra CA file holds no certificate.");
        t.extraCaPem = &extraCaPem;
    }

    // The handle is kept, with its open connections, TLS sessions and loaded
    // trust store, while the trusted CAs stay the same; a change of them
    // starts afresh, so nothing verified under other CAs is reused. Cookies
    // live in the client's share either way.
    if (!handle || handleCaFile != o.extraCaFile) {
        curl_easy_cleanup(static_cast<CURL*>(handle));
        handle = curl_easy_init();
        if (!handle)
            throw EHttpError(Kind::Other, "The HTTP client could not be created",
                             "The HTTP client could not be created.");
        handleCaFile = o.extraCaFile;
    } else {
        curl_easy_reset(static_cast<CURL*>(handle));
    }
    CURL* h = static_cast<CURL*>(handle);
    t.curl = h;
    t.sink = sink;
    curl_easy_setopt(h, CURLOPT_SHARE, static_cast<CURLSH*>(cookies));
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_PROXY, "");
    curl_easy_setopt(h, CURLOPT_COOKIEFILE, "");
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, o.httpsOnly ? "https" : "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, o.httpsOnly ? "https" : "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, o.maxRedirects > 0 ? 1L : 0L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, static_cast<long>(o.maxRedirects));
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(o.connectTimeout.count()));
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(o.totalTimeout.count()));
    if (o.stallTimeout.count() > 0) {
        // libcurl's own low-speed check averages over seconds of history, so
        // a burst of upload hides a silent server; watch the bytes instead.
        t.stallLimit = o.stallTimeout;
        curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, watchStall);
        curl_easy_setopt(h, CURLOPT_XFERINFODATA, &t);
        curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    }
    curl_easy_setopt(h, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (t.extraCaPem) {
        curl_easy_setopt(h, CURLOPT_SSL_CTX_FUNCTION, addExtraCa);
        curl_easy_setopt(h, CURLOPT_SSL_CTX_DATA, &t);
    }
    if (o.maxBodyBytes)
        curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(o.maxBodyBytes));
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, readHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &t);
    if (!o.userAgent.empty()) curl_easy_setopt(h, CURLOPT_USERAGENT, o.userAgent.c_str());

    SlistGuard headers;
    headers.list = curl_slist_append(headers.list, ("Accept: " + o.accept).c_str());
    // The server answers at once; no waiting for "100 Continue".
    headers.list = curl_slist_append(headers.list, "Expect:");
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.list);

    MimeGuard mime;
    if (body) {
        mime.mime = curl_mime_init(h);
        for (const MultipartFormData::Part& part : body->Parts()) {
            curl_mimepart* p = curl_mime_addpart(mime.mime);
            curl_mime_name(p, part.name.c_str());
            if (part.file) {
                std::fseek(part.file, 0, SEEK_SET);
                curl_mime_data_cb(p, part.size, readFilePart, seekFilePart, nullptr, part.file);
                curl_mime_filename(p, part.fileName.c_str());
                curl_mime_type(p, part.contentType.c_str());
            } else {
                curl_mime_data(p, part.value.data(), part.value.size());
            }
        }
        curl_easy_setopt(h, CURLOPT_MIMEPOST, mime.mime);
    } else {
        curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    }

    const CURLcode code = curl_easy_perform(h);
    char* effective = nullptr;
    curl_easy_getinfo(h, CURLINFO_EFFECTIVE_URL, &effective);
    lastUrl = effective ? effective : url;
    const std::string detail = errorText[0] ? std::string(errorText) : curl_easy_strerror(code);
    if (t.sinkError) std::rethrow_exception(t.sinkError);

    switch (code) {
    case CURLE_OK:
        break;
    case CURLE_UNSUPPORTED_PROTOCOL:
        if (o.httpsOnly)
            throw EHttpError(Kind::NotHttps, "A redirect left https: \"" + lastUrl + "\"",
                             "The server redirected to an address that is not https.");
        throw EHttpError(Kind::BadAddress, "The address cannot be used: " + detail,
                         "The address is not a valid web address.");
    case CURLE_URL_MALFORMAT:
        throw EHttpError(Kind::BadAddress, "The address cannot be used: " + detail,
                         "The address is not a valid web address.");
    case CURLE_COULDNT_RESOLVE_HOST:
        throw EHttpError(Kind::BadAddress, "The address cannot be used: " + detail,
                         "The server's host name was not found.");
    case CURLE_COULDNT_CONNECT: {
        long osError = 0;
        curl_easy_getinfo(h, CURLINFO_OS_ERRNO, &osError);
        throw EHttpError(Kind::Connect, "The connection failed: " + detail,
                         osError == ECONNREFUSED ? "The server refused the connection."
                         : osError == ENETUNREACH || osError == EHOSTUNREACH
                             ? "The server cannot be reached."
                             : "No connection to the server could be made.");
    }
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
        throw EHttpError(Kind::Connect, "The connection failed: " + detail,
                         "The connection to the server broke off.");
    case CURLE_PEER_FAILED_VERIFICATION: {
        long verify = X509_V_OK;
        curl_easy_getinfo(h, CURLINFO_SSL_VERIFYRESULT, &verify);
        throw EHttpError(Kind::Tls, "The secure connection failed: " + detail, certificateCause(verify));
    }
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_ENGINE_INITFAILED:
        throw EHttpError(Kind::Tls, "The secure connection failed: " + detail,
                         t.caAdded ? "The secure connection could not be set up."
                                   : "The extra CA file holds no certificate that can be used.");
    case CURLE_OPERATION_TIMEDOUT: {
        // Connected means the TLS handshake done too, for https.
        curl_off_t connected = 0;
        curl_easy_getinfo(h, isHttps(lastUrl) ? CURLINFO_APPCONNECT_TIME_T : CURLINFO_CONNECT_TIME_T, &connected);
        const bool totalFirst = o.totalTimeout.count() > 0 &&
                                (o.connectTimeout.count() == 0 || o.totalTimeout <= o.connectTimeout);
        if (connected == 0 && o.connectTimeout.count() > 0 && !totalFirst)
            throw EHttpError(Kind::Timeout,
                             "The connection timed out after " + secondsText(o.connectTimeout.count()),
                             "No connection within " + secondsText(o.connectTimeout.count()) + ".");
        if (o.totalTimeout.count() > 0)
            throw EHttpError(Kind::Timeout,
                             "The request timed out after " + secondsText(o.totalTimeout.count()),
                             "No complete answer within " + secondsText(o.totalTimeout.count()) + ".");
        throw EHttpError(Kind::Timeout, "The request timed out: " + detail, "The request timed out.");
    }
    case CURLE_ABORTED_BY_CALLBACK:
        if (t.stalled) {
            const std::string stall = secondsText(std::chrono::milliseconds(o.stallTimeout).count());
            throw EHttpError(Kind::Timeout, "Nothing was received for " + stall, "No data for " + stall + ".");
        }
        throw EHttpError(Kind::Other, "The request failed: " + detail, "The request was stopped.");
    case CURLE_TOO_MANY_REDIRECTS:
        throw EHttpError(Kind::Redirects, "More than " + std::to_string(o.maxRedirects) + " redirects in a row",
                         "The server redirected more than " + std::to_string(o.maxRedirects) +
                             " times in a row.");
    case CURLE_WRITE_ERROR:
        if (!t.tooLarge)
            throw EHttpError(Kind::Other, "The response could not be received: " + detail,
                             "The answer could not be received.");
        [[fallthrough]];
    case CURLE_FILESIZE_EXCEEDED:
        throw EHttpError(Kind::TooLarge, "The response is larger than " + std::to_string(o.maxBodyBytes) + " bytes",
                         "The answer is larger than " + std::to_string(o.maxBodyBytes) + " bytes.");
    default:
        throw EHttpError(Kind::Other, "The request failed: " + detail,
                         std::string("The request failed (") + curl_easy_strerror(code) + ").");
    }

    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 400)
        throw EHttpError(Kind::Status, t.statusLine.empty() ? "HTTP status " + std::to_string(status) : t.statusLine,
                         "The server answered with the status " + statusText(status, t.statusLine) + ".",
                         static_cast<int>(status));
    return std::move(t.body);
}

std::string RequestFailureCause(const std::exception_ptr& failure)
{
    if (!failure) return {};
    try {
        std::rethrow_exception(failure);
    } catch (const EHttpError& e) {
        return e.cause;
    } catch (...) {
        return {};
    }
}
