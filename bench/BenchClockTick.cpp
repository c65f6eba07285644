// One second of level play: the level-clock tick with its atomic, durable
// save of the game state, against a bare write and rename of the same bytes
// (no fsync). Target: median at most 2 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

#include "bench/BenchClockSupport.h"
#include "platform/AtomicFile.h"
#include "platform/TimeValue.h"

namespace {

using Clock = std::chrono::steady_clock;

// The yardstick: the same bytes written to a temporary file and renamed over
// the target, without flushing anything to the disk.
void bareWriteAndRename(const std::string& target, const std::string& bytes)
{
    const std::string temporary = target + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size()))
        std::abort();
    ::close(fd);
    if (std::rename(temporary.c_str(), target.c_str()) != 0)
        std::abort();
}

struct Fixture {
    ClockBenchGame game;
    std::string statePath;
    std::string barePath;
    std::string bytes;

    Fixture()
    {
        game.begin();
        statePath = game.path("CurrentGameState.xml");
        barePath = game.path("BareCopy.xml");
        std::filesystem::remove(statePath);
        Form1->BlindsTimerTimer(Form1);
        if (!std::filesystem::exists(statePath)) {
            fprintf(stderr, "the level tick saved no game state\n");
            std::abort();
        }
        bytes = readFileWhole(statePath);
    }

    void tick() { Form1->BlindsTimerTimer(Form1); }

    // Keeps the level away from its end, so that every tick is an ordinary one.
    void keepLevelRunning()
    {
        if (Form1->LevelTimeLeft < EncodeTime(0, 2, 0, 0))
            Form1->LevelTimeLeft = EncodeTime(1, 0, 0, 0);
    }
};

// Made at the first use and gone before the application object is.
std::unique_ptr<Fixture> theFixture;

Fixture& fixture()
{
    if (!theFixture)
        theFixture = std::make_unique<Fixture>();
    return *theFixture;
}

void BM_LevelTickWithGameStateSave(benchmark::State& state)
{
    Fixture& f = fixture();
    Clock::duration ticking{};
    Clock::duration bare{};
    for (auto _ : state) {
        const auto start = Clock::now();
        f.tick();
        const auto ticked = Clock::now();
        state.PauseTiming();
        bareWriteAndRename(f.barePath, f.bytes);
        bare += Clock::now() - ticked;
        ticking += ticked - start;
        f.keepLevelRunning();
        state.ResumeTiming();
    }
    state.counters["ratio_to_bare_write"] = double(ticking.count()) / double(bare.count());
    state.counters["bytes"] = double(f.bytes.size());
}
BENCHMARK(BM_LevelTickWithGameStateSave)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

void BM_LevelTickOnly(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        Form1->BlindsTimerTimer(Form1);
        state.PauseTiming();
        f.keepLevelRunning();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LevelTickOnly)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_BareWriteAndRename(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state)
        bareWriteAndRename(f.barePath, f.bytes);
}
BENCHMARK(BM_BareWriteAndRename)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    return runWindowBenchmarks(argc, argv, [] { theFixture.reset(); });
}
