// Start-up to the main window shown, with no news host and with a news host
// that cannot be reached (a port on this machine where nothing listens): the
// news step may add at most 0.2 s. Runs the real windows on the offscreen
// platform in a copy of the staged program folder.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "bench/StagedFolder.h"
#include "clock/MainWindow.h"
#include "clock/Startup.h"
#include "platform/Boxes.h"
#include "platform/FileDialogs.h"
#include "tests/support/LocalPorts.h"

namespace {

constexpr double BoundMs = 200.0;

class Folder {
    StagedFolder folder_;

public:
    void newsHost(const std::string& host) const
    {
        std::ofstream(folder_.dir() / "Settings.ini") << "[News]\nHost=" << host << "\n";
    }
};

// One start-up: settings read, the fourteen windows created, the main
// window shown (its news step included) and the events that follow handled.
double startUpMs()
{
    QElapsedTimer timer;
    timer.start();
    CreateForms();
    Form1->show();
    QCoreApplication::processEvents();
    const double ms = timer.nsecsElapsed() / 1e6;
    DestroyForms();
    QCoreApplication::processEvents();
    return ms;
}

double noHostTotal = 0, unreachableTotal = 0;
long runs = 0;

// Both start-ups in each iteration, their order alternating, so that both
// see the same machine; the counters give each and the difference.
void BM_NewsStepWithUnreachableHost(benchmark::State& state)
{
    Folder folder;
    const std::string unreachable = closedPortHost();
    double noHost = 0, withHost = 0;
    bool hostFirst = false;
    for (auto _ : state) {
        for (int i = 0; i < 2; ++i) {
            if ((i == 0) == hostFirst) {
                folder.newsHost(unreachable);
                withHost += startUpMs();
            } else {
                folder.newsHost("");
                noHost += startUpMs();
            }
        }
        hostFirst = !hostFirst;
    }
    const double n = double(state.iterations());
    state.counters["no_host_ms"] = noHost / n;
    state.counters["unreachable_ms"] = withHost / n;
    state.counters["added_ms"] = (withHost - noHost) / n;
    state.counters["bound_ms"] = BoundMs;
    noHostTotal += noHost;
    unreachableTotal += withHost;
    runs += long(n);
}
BENCHMARK(BM_NewsStepWithUnreachableHost)->Iterations(20)->Repetitions(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runWindowBenchmarks(argc, argv, [] {
        if (runs > 0) {
            const double added = (unreachableTotal - noHostTotal) / double(runs);
            std::printf("Start-up to the main window shown: %.1f ms without a news host, %.1f ms with an unreachable "
                        "one.\nThe news step adds %.1f ms (bound %.0f ms): %s\n",
                        noHostTotal / double(runs), unreachableTotal / double(runs), added, BoundMs,
                        added <= BoundMs ? "holds" : "EXCEEDED");
        }
    });
}
