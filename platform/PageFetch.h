#pragma once
// One blocking GET of a small page, every failure reported as false: no
// connection, a time-out, a status outside 2xx, a body over the limit.
#include <cstddef>
#include <string>

struct PageRequest {
    std::string url;
    std::string userAgent;
    std::string accept;
    long connectTimeoutMs = 5000;
    long totalTimeoutMs = 10000;
    size_t maxBodyBytes = 1024 * 1024;
};

bool fetchPage(const PageRequest& request, std::string& body);
