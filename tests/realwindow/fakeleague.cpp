// A league web service for the real-window tests: HTTPS on localhost with
// certificates made at start. Writes its port and the test CA's file, one a
// line, to the file named by the first argument; appends every request it
// receives (the path, and the EventID of an upload) to the file named by the
// second; answers as a league that takes everything, until SIGTERM.
#include <csignal>
#include <fstream>
#include <iostream>
#include <mutex>
#include <set>
#include <string>

#include "tests/league/FakeLeagueService.h"
#include "tests/league/TestCertificates.h"

namespace {

std::string packet(const std::string& fields, const std::string& rows)
{
    return "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>" + fields +
           "</FIELDS><PARAMS/></METADATA><ROWDATA>" + rows + "</ROWDATA></DATAPACKET>";
}

const std::string MemberList =
    packet("<FIELD attrname=\"PlayerID\" fieldtype=\"i4\"/><FIELD attrname=\"Surname\" fieldtype=\"string\" "
           "WIDTH=\"50\"/><FIELD attrname=\"GivenName\" fieldtype=\"string\" WIDTH=\"50\"/>",
           "<ROW PlayerID=\"1\" Surname=\"Smith\" GivenName=\"Anne\"/>"
           "<ROW PlayerID=\"2\" Surname=\"Jones\" GivenName=\"Bob\"/>"
           "<ROW PlayerID=\"1001\" Surname=\"Brown\" GivenName=\"Cy\"/>");

struct Game {
    int id;
    const char* row;
};
const Game Games[] = {
    {71, "<ROW LeagueEventID=\"71\" EventDate=\"Tuesday 18th of May 2010\" EventTime=\"07:00 PM\" "
         "VenueName=\"My home game\"/>"},
    {72, "<ROW LeagueEventID=\"72\" EventDate=\"Friday 21st of May 2010\" EventTime=\"08:00 PM\" "
         "VenueName=\"The Club\"/>"},
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: fakeleague <address file> <request log>\n";
        return 2;
    }
    // SIGTERM is taken by sigwait below, in this thread only.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);

    const std::string log = argv[2];
    std::mutex lock;
    std::set<int> uploaded;
    FakeLeagueService service(FakeLeagueService::Scheme::Https);

    auto record = [&](const ReceivedRequest& request) {
        std::string line = request.path;
        for (const ReceivedPart& part : request.parts)
            if (part.name == "EventID")
                line += " EventID=" + part.body;
        std::ofstream(log, std::ios::app) << line << "\n";
    };
    auto reply = [&](const std::string& body) {
        return [&, body](const ReceivedRequest& request, httplib::Response& response) {
            record(request);
            response.set_content(body, "text/html");
        };
    };
    service.on("/GetBaseSyncURL.php", reply(service.base()));
    auto part = [](const ReceivedRequest& request, const std::string& name) {
        for (const ReceivedPart& p : request.parts)
            if (p.name == name)
                return p.body;
        return std::string();
    };
    // The member 1002 is one the league already holds under that number.
    service.on("/InsertNewPlayers.php", [&](const ReceivedRequest& request, httplib::Response& response) {
        record(request);
        const bool duplicate = request.parts.size() > 2 &&
                               request.parts[2].body.find("PlayerID=\"1002\"") != std::string::npos;
        response.set_content(duplicate ? "<html><body><p>Duplicate entry '1002-1' for key 1</p></body></html>"
                                       : "<html><body><h2>New members</h2><p>Successfully Inserted '1001' into the "
                                         "league.</p></body></html>",
                             "text/html");
    });
    // Only the league's one login, "club", gets the member list.
    service.on("/GetPlayers.php", [&](const ReceivedRequest& request, httplib::Response& response) {
        record(request);
        response.set_content(part(request, "username") == "club" ? MemberList : std::string(" AUTHENTICATION FAILED"),
                             "text/html");
    });
    service.on("/UpdatePlayers.php", reply("<html><body><p>Successfully Updated '2'</p></body></html>"));
    service.on("/GetGames.php", [&](const ReceivedRequest& request, httplib::Response& response) {
        record(request);
        std::string rows;
        std::lock_guard<std::mutex> hold(lock);
        for (const Game& game : Games)
            if (!uploaded.count(game.id))
                rows += game.row;
        response.set_content(packet("<FIELD attrname=\"LeagueEventID\" fieldtype=\"i4\"/>"
                                    "<FIELD attrname=\"EventDate\" fieldtype=\"string\" WIDTH=\"50\"/>"
                                    "<FIELD attrname=\"EventTime\" fieldtype=\"string\" WIDTH=\"50\"/>"
                                    "<FIELD attrname=\"VenueName\" fieldtype=\"string\" WIDTH=\"50\"/>",
                                    rows),
                             "text/html");
    });
    service.on("/UploadResults.php", [&](const ReceivedRequest& request, httplib::Response& response) {
        record(request);
        std::string event;
        for (const ReceivedPart& part : request.parts)
            if (part.name == "EventID")
                event = part.body;
        {
            std::lock_guard<std::mutex> hold(lock);
            uploaded.insert(std::atoi(event.c_str()));
        }
        response.set_content("<html><body><h2>Results received</h2><p>Game " + event +
                                 ": the results and prizes are stored.</p></body></html>",
                             "text/html");
    });

    {
        std::ofstream address(argv[1]);
        address << service.port() << "\n" << testCertificates().caCert << "\n";
    }
    int signal = 0;
    sigwait(&stop, &signal);
    return 0;
}
