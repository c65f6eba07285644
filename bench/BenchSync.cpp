// A whole synchronisation (base address, new members, the member list,
// open games) against the local fake league service over HTTPS with a
// 50,000-member list, beside its yardstick: the download of the same list
// alone (a request on its own, so it connects as the synchronisation's first
// request does) plus TAddPlayerFromList::LoadPlayerList of the same file.
// Bound: the synchronisation takes at most 1.5 times the yardstick.
#include <QApplication>
#include <QDialog>

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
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
#include "platform/Settings.h"
#include "sync/LeagueProtocol.h"
#include "sync/SyncWindow.h"
#include "tests/league/FakeLeagueService.h"
#include "tests/league/TestCertificates.h"
#include "bench/MemberPacket.h"

namespace {

constexpr double Bound = 1.5;
using Clock = std::chrono::steady_clock;

const char* const GameList =
    "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
    "<FIELD attrname=\"LeagueEventID\" fieldtype=\"i4\"/><FIELD attrname=\"EventDate\" fieldtype=\"string\" "
    "WIDTH=\"50\"/><FIELD attrname=\"EventTime\" fieldtype=\"string\" WIDTH=\"50\"/><FIELD attrname=\"VenueName\" "
    "fieldtype=\"string\" WIDTH=\"50\"/></FIELDS><PARAMS/></METADATA><ROWDATA><ROW LeagueEventID=\"71\" "
    "EventDate=\"Tuesday 18th of May 2010\" EventTime=\"07:00 PM\" VenueName=\"My home game\"/></ROWDATA>"
    "</DATAPACKET>";

// The real windows in a copy of the staged program folder, pointed at the
// fake service, with the league's list already on disk.
class Program {
    StagedFolder folder_;

public:
    Program()
    {
        list = memberPacket();
        std::ofstream(folder_.dir() / "Import/PlayerList.xml", std::ios::binary) << list;
        std::ofstream(folder_.dir() / "Settings.ini") << "[League]\nBootstrapAddress=" << service.url("GetBaseSyncURL.php")
                                             << "\nExtraCAFile=" << testCertificates().caCert << "\n";
        service.answer("/GetBaseSyncURL.php", service.base());
        service.answer("/InsertNewPlayers.php", "");
        service.answer("/GetPlayers.php", list);
        service.answer("/GetGames.php", GameList);
        // The upload window closes as soon as it opens.
        setModalDriverForTests([](QDialog*) {});
        CreateForms();
        setTextOf(SyncForm->Username, "club");
        setTextOf(SyncForm->Password, "s3cret");
    }
    ~Program()
    {
        setModalDriverForTests({});
        DestroyForms();
    }
    FakeLeagueService service{FakeLeagueService::Scheme::Https};
    std::string list;
};

double secondsOf(const std::function<void()>& work)
{
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_SynchroniseAgainstDownloadAndLoad(benchmark::State& state)
{
    Program program;
    const LeagueLogin login{"club", "s3cret"};
    double chain = 0, download = 0, load = 0;
    for (auto _ : state) {
        BoxScript::clear();
        chain += secondsOf([] { SyncForm->SyncPlayersBtnClick(SyncForm->SyncPlayersBtn); });
        if (BoxScript::texts().size() != 3 || Form1->PlayerListDataSet.GetRecordCount() != MemberCount) {
            state.SkipWithError("the synchronisation did not run through");
            break;
        }
        download += secondsOf([&] {
            HttpClient client(LeagueHttpOptions());
            DownloadPlayerList(client, program.service.base(), login, Form1->AppDir);
        });
        load += secondsOf([] { AddPlayerFromList->LoadPlayerList(); });
    }
    const double n = double(state.iterations());
    const double ratio = chain / (download + load);
    state.counters["sync_ms"] = chain * 1000 / n;
    state.counters["download_ms"] = download * 1000 / n;
    state.counters["load_ms"] = load * 1000 / n;
    state.counters["ratio"] = ratio;
    state.counters["bound_ratio"] = Bound;
    state.SetLabel(ratio <= Bound ? "within bound" : "OVER BOUND");
}
BENCHMARK(BM_SynchroniseAgainstDownloadAndLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    return runWindowBenchmarks(argc, argv);
}
