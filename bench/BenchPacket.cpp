// The member list at league size: 50,000 members in one packet (about 3.5 MB).
// Load (against pugixml's parse of the same bytes), save, one pass of the
// member list's name filter, and the memory the loaded table holds.
#include "bench/MemberPacket.h"
#include "data/ClientDataSet.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <malloc.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const char* const NameFilter = "Upper(Surname) LIKE Upper('%smi%') AND Upper(GivenName) LIKE Upper('%%')";

using Clock = std::chrono::steady_clock;

double secondsOf(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// pugixml's own time for the bytes: the best of a few runs.
double pugixmlParseSeconds() {
    static const double seconds = [] {
        const std::string& bytes = memberPacket();
        double best = 1e9;
        for (int run = 0; run < 30; ++run) {
            pugi::xml_document document;
            const auto start = Clock::now();
            const pugi::xml_parse_result result = document.load_buffer(bytes.data(), bytes.size());
            const double elapsed = secondsOf(Clock::now() - start);
            if (!result) std::fprintf(stderr, "pugixml refused the packet\n");
            best = std::min(best, elapsed);
        }
        return best;
    }();
    return seconds;
}

void BM_PugixmlParse(benchmark::State& state) {
    const std::string& bytes = memberPacket();
    for (auto _ : state) {
        pugi::xml_document document;
        benchmark::DoNotOptimize(document.load_buffer(bytes.data(), bytes.size()));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_PugixmlParse)->Unit(benchmark::kMillisecond);

void BM_Load(benchmark::State& state) {
    const std::string& bytes = memberPacket();
    TClientDataSet table("PlayerListDataSet");
    double best = 1e9;
    for (auto _ : state) {
        const auto start = Clock::now();
        table.loadFromBytes(bytes);
        best = std::min(best, secondsOf(Clock::now() - start));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
    state.counters["file_MB"] = static_cast<double>(bytes.size()) / 1e6;
    state.counters["records"] = table.GetRecordCount();
    state.counters["best_vs_pugixml"] = best / pugixmlParseSeconds();
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);

void BM_LoadFromFile(benchmark::State& state) {
    const std::string path = "/tmp/rv-bench-PlayerList.xml";
    {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        (void)!::write(fd, memberPacket().data(), memberPacket().size());
        ::close(fd);
    }
    TClientDataSet table("PlayerListDataSet");
    for (auto _ : state) table.LoadFromFile(path);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * memberPacket().size()));
    ::unlink(path.c_str());
}
BENCHMARK(BM_LoadFromFile)->Unit(benchmark::kMillisecond);

TClientDataSet& loadedTable() {
    static TClientDataSet table("PlayerListDataSet");
    static const bool loaded = (table.loadFromBytes(memberPacket()), true);
    (void)loaded;
    return table;
}

// The serialisation alone.
void BM_SaveToMemory(benchmark::State& state) {
    TClientDataSet& table = loadedTable();
    size_t size = 0;
    for (auto _ : state) {
        const std::string bytes = table.saveToBytes();
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}
BENCHMARK(BM_SaveToMemory)->Unit(benchmark::kMillisecond);

// Serialisation and a plain write, no flush to the disk.
void BM_SaveAndWrite(benchmark::State& state) {
    TClientDataSet& table = loadedTable();
    const std::string path = "/tmp/rv-bench-plain.xml";
    for (auto _ : state) {
        const std::string bytes = table.saveToBytes();
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        (void)!::write(fd, bytes.data(), bytes.size());
        ::close(fd);
    }
    ::unlink(path.c_str());
}
BENCHMARK(BM_SaveAndWrite)->Unit(benchmark::kMillisecond);

// The save the program makes: atomic, flushed to the disk.
void BM_SaveToFile(benchmark::State& state) {
    TClientDataSet& table = loadedTable();
    const std::string path = "/tmp/rv-bench-saved.xml";
    for (auto _ : state) table.SaveToFile(path);
    ::unlink(path.c_str());
}
BENCHMARK(BM_SaveToFile)->Unit(benchmark::kMillisecond);

// The member list's name filter: set, first record, and every passing record.
void BM_NameFilterPass(benchmark::State& state) {
    TClientDataSet& table = loadedTable();
    table.SetFiltered(false);
    table.SetFilterText(NameFilter);
    table.SetFiltered(true);
    int passing = 0;
    for (auto _ : state) {
        table.SetFilterText(NameFilter);
        passing = 0;
        for (table.First(); !table.Eof(); table.Next()) ++passing;
    }
    table.SetFiltered(false);
    state.counters["passing"] = passing;
}
BENCHMARK(BM_NameFilterPass)->Unit(benchmark::kMillisecond);

size_t heapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// What a loaded table holds: its own count of capacity, and the heap it took.
void BM_LoadedTableMemory(benchmark::State& state) {
    const std::string& bytes = memberPacket();
    size_t counted = 0, heap = 0;
    for (auto _ : state) {
        const size_t before = heapInUse();
        auto* table = new TClientDataSet("PlayerListDataSet");
        table->loadFromBytes(bytes);
        heap = heapInUse() - before;
        counted = table->memoryUsed();
        delete table;
    }
    state.counters["table_MB"] = static_cast<double>(counted) / 1e6;
    state.counters["heap_MB"] = static_cast<double>(heap) / 1e6;
    state.counters["heap_vs_file"] = static_cast<double>(heap) / static_cast<double>(bytes.size());
}
BENCHMARK(BM_LoadedTableMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
