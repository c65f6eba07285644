// A finish action of the results window with 500 registrations and a member
// list of 2000, from the picture's click to the rebuilt lists: the lookups,
// the durable save of the registration file and the rebuild of both lists and
// the prize table. Bound: at most 10 ms. Beside it: the durable save of the
// same file on its own, which the disk decides, and what is left without it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "bench/BenchClockSupport.h"
#include "data/ClientDataSet.h"
#include "members/MemberListWindow.h"
#include "members/ResultsWindow.h"
#include "platform/AtomicFile.h"
#include "platform/ColumnListBox.h"

namespace {

constexpr int Registrations = 500;
constexpr int Members = 2000;
constexpr double BoundMs = 10.0;

std::string packet(const std::string& fields, const std::string& rows)
{
    return "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>" + fields +
           "</FIELDS><PARAMS/></METADATA><ROWDATA>" + rows + "</ROWDATA></DATAPACKET>";
}

struct Fixture {
    ClockBenchGame windows;
    std::string registrations;

    Fixture()
    {
        std::string rows;
        for (int m = 1; m <= Members; ++m)
            rows += "<ROW PlayerID=\"" + std::to_string(m) + "\" Surname=\"Surname" + std::to_string((m * 7919) % Members) +
                    "\" GivenName=\"Given" + std::to_string(m) + "\"/>";
        Form1->PlayerListDataSet.loadFromBytes(
            packet("<FIELD attrname=\"PlayerID\" fieldtype=\"i4\"/><FIELD attrname=\"Surname\" fieldtype=\"string\" "
                   "WIDTH=\"40\"/><FIELD attrname=\"GivenName\" fieldtype=\"string\" WIDTH=\"40\"/>",
                   rows));
        rows.clear();
        // Every fourth member registered, all still in.
        for (int r = 1; r <= Registrations; ++r)
            rows += "<ROW PlayerID=\"" + std::to_string(r * 4) + "\"/>";
        registrations = packet("<FIELD attrname=\"PlayerID\" fieldtype=\"i4\"/><FIELD attrname=\"FinishPos\" "
                               "fieldtype=\"i4\"/>",
                               rows);
        StartForm->Runners->setText(QString::number(Registrations));
        AddPlayerFromList->RegistrationFile = Form1->AppDir + "\\Export\\RegisteredPlayers(2010-10-31).xml";
        restart();
        yardstickBytes = Form1->RegisteredPlayersDataSet.saveToBytes();
        yardstickPath = windows.path("Export/Yardstick.xml");
    }

    std::string yardstickPath;
    std::string yardstickBytes;

    void restart()
    {
        Form1->RegisteredPlayersDataSet.loadFromBytes(registrations);
        Form1->RegisteredPlayersDataSet.SetLogChanges(false);
        ResultsForm->FormShow();
    }
};

std::unique_ptr<Fixture> theFixture;

Fixture& fixture()
{
    if (!theFixture)
        theFixture = std::make_unique<Fixture>();
    return *theFixture;
}

using Clock = std::chrono::steady_clock;

// The yardstick: the registration file's bytes saved durably on their own
// (write, fsync, rename), the part of an action that the disk decides.
void durableSave(const Fixture& f, Clock::duration& spent)
{
    const auto start = Clock::now();
    writeFileAtomically(f.yardstickPath, f.yardstickBytes);
    spent += Clock::now() - start;
}

void report(benchmark::State& state, Clock::duration acting, Clock::duration saving)
{
    const double n = double(state.iterations());
    const double actionMs = std::chrono::duration<double, std::milli>(acting).count() / n;
    const double saveMs = std::chrono::duration<double, std::milli>(saving).count() / n;
    state.counters["action_ms"] = actionMs;
    state.counters["durable_save_ms"] = saveMs;
    state.counters["action_less_save_ms"] = actionMs - saveMs;
    state.counters["bound_ms"] = BoundMs;
    state.counters["within_bound"] = actionMs <= BoundMs ? 1 : 0;
}

// Bust: one player of the still-in list finished in the next place.
void BM_BustWith500Registrations(benchmark::State& state)
{
    Fixture& f = fixture();
    f.restart();
    Clock::duration acting{}, saving{};
    for (auto _ : state) {
        state.PauseTiming();
        if (ResultsForm->RegisteredPlayersListBox->Count() < 10)
            f.restart();
        ResultsForm->RegisteredPlayersListBox->SetItemIndex(ResultsForm->RegisteredPlayersListBox->Count() / 2);
        durableSave(f, saving);
        state.ResumeTiming();
        const auto start = Clock::now();
        ResultsForm->LeftLeftBtnClick(ResultsForm->LeftLeftBtn);
        acting += Clock::now() - start;
    }
    report(state, acting, saving);
}
BENCHMARK(BM_BustWith500Registrations)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// One place up in a finished list of 250, the player above moving down.
void BM_UpWith500Registrations(benchmark::State& state)
{
    Fixture& f = fixture();
    f.restart();
    for (int i = 0; i < Registrations / 2; ++i) {
        ResultsForm->RegisteredPlayersListBox->SetItemIndex(0);
        ResultsForm->btnPlayerBustedClick(ResultsForm->btnPlayerBusted);
    }
    Clock::duration acting{}, saving{};
    for (auto _ : state) {
        state.PauseTiming();
        ResultsForm->ResultsListBox->SetItemIndex(ResultsForm->ResultsListBox->Count() / 2);
        durableSave(f, saving);
        state.ResumeTiming();
        const auto start = Clock::now();
        ResultsForm->UpBtnClick(ResultsForm->UpBtn);
        acting += Clock::now() - start;
    }
    report(state, acting, saving);
}
BENCHMARK(BM_UpWith500Registrations)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    return runWindowBenchmarks(argc, argv, [] { theFixture.reset(); });
}
