// Downloading the league's member list (50,000 members, about 3.5 MB) from a
// local fake service over HTTPS and writing it, as the synchronisation's step 2
// does (verified TLS, the line list, the atomic save flushed to the disk),
// against a bare libcurl download of the same bytes in the same run: the same
// POST on a kept handle, written to a file by libcurl's own fwrite. The bare
// file lies in memory (/dev/shm where there is one): on the disk its dirty
// pages would be flushed by our save's fsync and counted against us.
#include "bench/MemberPacket.h"
#include "sync/LeagueProtocol.h"
#include "tests/league/FakeLeagueService.h"
#include "tests/league/TestCertificates.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

constexpr double Bound = 1.5;
using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

long bareDownload(CURL* curl, const std::string& url, const std::string& file)
{
    std::FILE* out = std::fopen(file.c_str(), "wb");
    curl_mime* mime = curl_mime_init(curl);
    curl_mimepart* part = curl_mime_addpart(mime);
    curl_mime_name(part, "username");
    curl_mime_data(part, "club", CURL_ZERO_TERMINATED);
    part = curl_mime_addpart(mime);
    curl_mime_name(part, "password");
    curl_mime_data(part, "cHc=", CURL_ZERO_TERMINATED);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime);
    curl_easy_setopt(curl, CURLOPT_CAINFO, testCertificates().caCert.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, out);
    const CURLcode code = curl_easy_perform(curl);
    const long size = std::ftell(out);
    std::fclose(out);
    curl_mime_free(mime);
    return code == CURLE_OK ? size : -1;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_MemberListDownload(benchmark::State& state)
{
    FakeLeagueService service;
    service.answer("/GetPlayers.php", memberPacket(), 200, "text/xml");
    char pattern[] = "/tmp/rv-bench-league-XXXXXX";
    const std::string appDir = mkdtemp(pattern);
    std::filesystem::create_directories(appDir + "/Import");

    HttpOptions options = LeagueHttpOptions();
    options.extraCaFile = testCertificates().caCert;
    HttpClient client(options);
    const LeagueLogin login{"club", "pw"};
    CURL* curl = curl_easy_init();
    const std::string bareFile =
        (std::filesystem::is_directory("/dev/shm") ? std::string("/dev/shm") : appDir) + "/rv-bench-bare.xml";
    std::vector<double> ours, bare;
    for (auto _ : state) {
        // Interleaved, so both see the same machine load.
        auto start = Clock::now();
        const long size = bareDownload(curl, service.url("GetPlayers.php"), bareFile);
        bare.push_back(millisecondsSince(start));
        start = Clock::now();
        DownloadPlayerList(client, service.base(), login, appDir);
        ours.push_back(millisecondsSince(start));
        if (size != static_cast<long>(memberPacket().size())) state.SkipWithError("bare download incomplete");
    }
    curl_easy_cleanup(curl);
    std::filesystem::remove(bareFile);
    const double best = *std::min_element(ours.begin(), ours.end()) / *std::min_element(bare.begin(), bare.end());
    state.counters["file_MB"] = static_cast<double>(memberPacket().size()) / 1e6;
    state.counters["ours_median_ms"] = median(ours);
    state.counters["bare_median_ms"] = median(bare);
    state.counters["best_ratio"] = best;
    state.counters["median_ratio"] = median(ours) / median(bare);
    state.counters["bound"] = Bound;
    std::printf("member list download and write vs bare libcurl (best of %zu): %.2fx (bound %.1fx) %s\n",
                ours.size(), best, Bound, best <= Bound ? "holds" : "EXCEEDED");
    std::filesystem::remove_all(appDir);
}
BENCHMARK(BM_MemberListDownload)->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace

BENCHMARK_MAIN();
