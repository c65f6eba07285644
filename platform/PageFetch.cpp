#include "platform/PageFetch.h"

#include <curl/curl.h>
#include <memory>

namespace {

struct Received {
    std::string* body;
    size_t limit;
    bool tooLong = false;
};

size_t keep(char* data, size_t size, size_t count, void* user)
{
    auto* received = static_cast<Received*>(user);
    const size_t bytes = size * count;
    if (received->body->size() + bytes > received->limit) {
        received->tooLong = true;
        return 0; // makes libcurl stop with a write error
    }
    received->body->append(data, bytes);
    return bytes;
}

struct EasyCloser {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};

} // namespace

bool fetchPage(const PageRequest& request, std::string& body)
{
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!initialised)
        return false;
    std::unique_ptr<CURL, EasyCloser> easy(curl_easy_init());
    if (!easy)
        return false;
    std::string received;
    Received sink{&received, request.maxBodyBytes};
    CURL* e = easy.get();
    curl_easy_setopt(e, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(e, CURLOPT_USERAGENT, request.userAgent.c_str());
    curl_slist* headers = nullptr;
    if (!request.accept.empty())
        headers = curl_slist_append(headers, ("Accept: " + request.accept).c_str());
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headerList(headers, curl_slist_free_all);
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(e, CURLOPT_COOKIEFILE, ""); // cookies kept in memory for this request
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, request.connectTimeoutMs);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, request.totalTimeoutMs);
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBodyBytes));
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, keep);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &sink);
    if (curl_easy_perform(e) != CURLE_OK || sink.tooLong)
        return false;
    long status = 0;
    curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status > 299)
        return false;
    body = std::move(received);
    return true;
}
