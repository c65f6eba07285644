// The level clock against the wall clock: a begun game runs on the real timers
// and the message loop for --duration seconds (120 by default); the program
// reports how far the level clock fell behind. Target: at most 0.2 s.
//
//   BenchClockAccuracy --duration=10
#include <benchmark/benchmark.h>

#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>

#include "bench/BenchClockSupport.h"
#include "platform/TimeValue.h"

namespace {

using Clock = std::chrono::steady_clock;

int durationSeconds = 120;

double seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

void BM_LevelClockBehindWallClock(benchmark::State& state)
{
    for (auto _ : state) {
        ClockBenchGame game;
        game.begin();
        const TDateTime startLeft = Form1->LevelTimeLeft;
        const auto start = game.begunAt;
        int ticks = 0;
        double last = 0;
        double worst = 0;
        // Queued after the clock's own handler, as it is bound, so it sees
        // the tick done: the wall time gone against the time the level clock
        // counted.
        QObject::connect(
            Form1->BlindsTimer, &QTimer::timeout, Form1,
            [&] {
                ++ticks;
                last = seconds(Clock::now() - start) - (startLeft - Form1->LevelTimeLeft) * 86400.0;
                worst = std::max(worst, last);
            },
            Qt::QueuedConnection);
        QEventLoop loop;
        QTimer::singleShot(std::chrono::milliseconds(durationSeconds * 1000 + 500), Qt::PreciseTimer, &loop,
                           &QEventLoop::quit);
        loop.exec();
        state.SetIterationTime(seconds(Clock::now() - start));
        state.counters["ticks"] = ticks;
        state.counters["behind_s"] = last;
        state.counters["worst_behind_s"] = worst;
    }
}
BENCHMARK(BM_LevelClockBehindWallClock)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

int runAll(int& argc, char** argv)
{
    // Our own option first; the rest is Google Benchmark's.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--duration=", 11) == 0)
            durationSeconds = std::max(1, std::atoi(argv[i] + 11));
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    return runClockBenchmarks(argc, argv, runAll);
}
