// The member list window at league size: 50,000 members in
// "\Import\PlayerList.xml". Each benchmark prints its time beside its bound:
// - one keystroke in a filter box, from the text change to the refilled list
//   ready to paint: at most 15 ms (narrowing, and back to every member);
// - RefreshRegisteredList with 500 registrations: at most 5 ms;
// - opening the window on the file (made, loaded, shown and painted): at
//   most 150 ms.
#include <QApplication>
#include <QLineEdit>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "bench/StagedFolder.h"
#include "clock/MainWindow.h"
#include "clock/Startup.h"
#include "data/ClientDataSet.h"
#include "members/MemberListWindow.h"
#include "platform/Boxes.h"
#include "platform/FileDialogs.h"
#include "platform/QtText.h"
#include "bench/MemberPacket.h"

namespace {

constexpr int Registrations = 500;
using Clock = std::chrono::steady_clock;

// The real windows in a copy of the staged program folder with the big list.
class Program {
    StagedFolder folder_;

public:
    Program()
    {
        TClientDataSet file("PlayerListDataSet");
        file.loadFromBytes(memberPacket());
        file.SetLogChanges(false);
        file.SaveToFile((folder_.dir() / "Import/PlayerList.xml").string());
        CreateForms();
        if (AddPlayerFromList->PlayerListBox->Count() != MemberCount)
            throw std::runtime_error("the member list did not load");
    }
    ~Program()
    {
        DestroyForms();
    }
};

std::unique_ptr<Program> theProgram;

void program()
{
    if (!theProgram)
        theProgram = std::make_unique<Program>();
}

void bound(benchmark::State& state, double seconds, double boundMs)
{
    const double ms = seconds * 1000.0 / double(state.iterations());
    state.counters["ms"] = ms;
    state.counters["bound_ms"] = boundMs;
    state.SetLabel(ms <= boundMs ? "within bound" : "OVER BOUND");
}

// One keystroke: the handler runs on the text change; the list then lays out
// what it will paint.
void keystroke(QLineEdit* box, const char* text)
{
    box->setText(text);
    AddPlayerFromList->PlayerListBox->doItemsLayout();
}

void BM_FilterKeystrokeNarrowing(benchmark::State& state)
{
    program();
    QLineEdit* box = AddPlayerFromList->SurnameFilter;
    const char* const typed[] = {"s", "sm", "smi", "sm"};
    double seconds = 0;
    size_t i = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        keystroke(box, typed[i++ % 4]);
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    state.counters["listed"] = AddPlayerFromList->PlayerListBox->Count();
    bound(state, seconds, 15.0);
    box->setText("");
}
BENCHMARK(BM_FilterKeystrokeNarrowing)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FilterKeystrokeToEveryMember(benchmark::State& state)
{
    program();
    QLineEdit* box = AddPlayerFromList->GivenNameFilter;
    box->setText("q");
    double seconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        keystroke(box, ""); // the last letter rubbed out: every member again
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        state.PauseTiming();
        box->setText("q");
        state.ResumeTiming();
    }
    box->setText("");
    state.counters["listed"] = AddPlayerFromList->PlayerListBox->Count();
    bound(state, seconds, 15.0);
}
BENCHMARK(BM_FilterKeystrokeToEveryMember)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RefreshRegisteredList500(benchmark::State& state)
{
    program();
    TClientDataSet& registrations = Form1->RegisteredPlayersDataSet;
    registrations.loadFromBytes(
        "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
        "<FIELD attrname=\"PlayerID\" fieldtype=\"i4\"/><FIELD attrname=\"FinishPos\" fieldtype=\"i4\"/></FIELDS>"
        "<PARAMS/></METADATA><ROWDATA></ROWDATA></DATAPACKET>");
    registrations.SetLogChanges(false);
    for (int i = 0; i < Registrations; ++i) {
        registrations.Append();
        registrations.FieldByName("PlayerID").SetAsString(std::to_string(100000 + (i * 97) % MemberCount));
    }
    registrations.First();
    double seconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        AddPlayerFromList->RefreshRegisteredList();
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    state.counters["rows"] = AddPlayerFromList->RegisteredPlayersListBox->Count();
    bound(state, seconds, 5.0);
}
BENCHMARK(BM_RefreshRegisteredList500)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenMemberListWindow(benchmark::State& state)
{
    program();
    double seconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        auto* window = new TAddPlayerFromList(Form1);
        window->show();
        window->grab(); // painted once
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        state.PauseTiming();
        if (window->PlayerListBox->Count() != MemberCount)
            state.SkipWithError("the member list did not load");
        window->close();
        delete window;
        state.ResumeTiming();
    }
    bound(state, seconds, 150.0);
}
BENCHMARK(BM_OpenMemberListWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    return runWindowBenchmarks(argc, argv, [] { theProgram.reset(); });
}
