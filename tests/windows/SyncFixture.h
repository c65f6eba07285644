#pragma once
// A program folder for the synchronisation windows: a member list, the member
// templates, waiting registration files and settings that point the
// synchronisation window at a fake league service over HTTPS (trusted through
// the test CA). The service answers every script as a willing league would
// until a test scripts otherwise; the modal windows are driven by the test.
#include <QCheckBox>
#include <QDialog>
#include <QLabel>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "clock/MainWindow.h"
#include "clock/ResponseWindow.h"
#include "data/ClientDataSet.h"
#include "members/MemberListWindow.h"
#include "platform/Boxes.h"
#include "platform/QtText.h"
#include "platform/Settings.h"
#include "sync/ChangeMemberNumberWindow.h"
#include "sync/SyncWindow.h"
#include "sync/UploadResultsWindow.h"
#include "tests/league/FakeLeagueService.h"
#include "tests/league/TestCertificates.h"
#include "tests/support/AppDirFixture.h"

namespace synctest {

namespace fs = std::filesystem;

inline const std::string ContactFailed =
    "Could not contact web server. Possible internet connection or firewall issue.";
inline const std::string NewPlayersSaveFailed = "Could not save new players file!";
inline const std::string DuplicatesFound =
    "Duplicate Player ID's exist between this client program and the server, you must resolve these before "
    "uploading results.";
inline const std::string SynchronizeAgain =
    "As there were duplicate ID's found you will need to attempt to synchronize again before uploading results";
inline const std::string NewPlayersFailed =
    "Error uploading new players file or loading SSL libraries! Please resolve then try to synchronize again.";
inline const std::string NewPlayersDone = "New player upload complete. A player list will now be downloaded";
inline const std::string AuthenticationFailed = "Authentication Failed. Please check login details and try again.";
inline const std::string DownloadFailed =
    "Error downloading new player list file! please resolve then try to synchronize again.";
inline const std::string DownloadDone =
    "Players list download complete. Any player detail updates required will now be made";
inline const std::string UpdatedPlayersSaveFailed = "Could not save updated players file!";
inline const std::string UpdatesFailed =
    "Error uploading updated players file! Please resolve then try to synchronize again.";
inline const std::string UpdatesDone = "Updating players complete. Now upload game results.";
inline const std::string GamesFailed = "Error getting available games from server!";
inline const std::string UploadFailed = "Error while attempting to upload results file...";
inline const std::string SelectBoth =
    "Please select a game and a results file. If there are no games available, you need to create one in your "
    "online members area. Once a game has results uploaded it will no longer appear here.";
inline const std::string NotANumber = "New Player ID must be a valid positive number";
inline const std::string ResultFileFailed = "Error updating a game result file";
inline const std::string Renumbered =
    "This Player ID has been modified and all game results yet to be uploaded have been updated to reflect the "
    "change";

struct Member {
    int id;
    std::string surname;
    std::string givenName;
};

inline const std::string Declaration = "<?xml version=\"1.0\" standalone=\"yes\"?>";

inline std::string packet(const std::string& fields, const std::string& rows)
{
    return Declaration + "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>" + fields +
           "</FIELDS><PARAMS/></METADATA><ROWDATA>" + rows + "</ROWDATA></DATAPACKET>";
}

// The league's member list: PlayerID, Surname, GivenName.
inline std::string memberPacket(const std::vector<Member>& members)
{
    std::string rows;
    for (const Member& m : members)
        rows += "<ROW PlayerID=\"" + std::to_string(m.id) + "\" Surname=\"" + m.surname + "\" GivenName=\"" +
                m.givenName + "\"/>";
    return packet("<FIELD attrname=\"PlayerID\" fieldtype=\"i4\"/>"
                  "<FIELD attrname=\"Surname\" fieldtype=\"string\" WIDTH=\"50\"/>"
                  "<FIELD attrname=\"GivenName\" fieldtype=\"string\" WIDTH=\"50\"/>",
                  rows);
}

// The local new-members and updated-members files, with their extra columns.
inline std::string localMemberPacket(const std::vector<Member>& members)
{
    std::string rows;
    for (const Member& m : members)
        rows += "<ROW PlayerID=\"" + std::to_string(m.id) + "\" Surname=\"" + m.surname + "\" GivenName=\"" +
                m.givenName + "\" KnownAs=\"" + m.givenName + "\" Mobile=\"0400\"/>";
    std::string fields = "<FIELD attrname=\"PlayerID\" fieldtype=\"i4\"/>";
    for (const char* name : {"Surname", "GivenName", "KnownAs"})
        fields += std::string("<FIELD attrname=\"") + name + "\" fieldtype=\"string\" WIDTH=\"50\"/>";
    fields += "<FIELD attrname=\"DOB\" fieldtype=\"date\"/>";
    for (const char* name : {"Mobile", "StreetAddress", "Suburb", "PostCode", "State", "Email"})
        fields += std::string("<FIELD attrname=\"") + name + "\" fieldtype=\"string\" WIDTH=\"50\"/>";
    return packet(fields, rows);
}

// A registration file: member numbers with their finish places ("" while in).
inline std::string registrationPacket(const std::vector<std::pair<int, std::string>>& entries)
{
    std::string rows;
    for (const auto& [id, place] : entries) {
        rows += "<ROW PlayerID=\"" + std::to_string(id) + "\"";
        if (!place.empty())
            rows += " FinishPos=\"" + place + "\"";
        rows += "/>";
    }
    return packet("<FIELD attrname=\"PlayerID\" fieldtype=\"i4\"/><FIELD attrname=\"FinishPos\" fieldtype=\"i4\"/>",
                  rows);
}

inline std::string prizesPacket()
{
    return packet("<FIELD attrname=\"FinishPos\" fieldtype=\"i4\"/><FIELD attrname=\"PrizeValue\" fieldtype=\"i4\"/>"
                  "<FIELD attrname=\"Description\" fieldtype=\"string\" WIDTH=\"50\"/>",
                  "<ROW FinishPos=\"1\" PrizeValue=\"100\" Description=\"Winner\"/>");
}

struct Game {
    int id;
    std::string date;
    std::string time;
    std::string venue;
};

inline std::string gameListPacket(const std::vector<Game>& games)
{
    std::string rows;
    for (const Game& g : games)
        rows += "<ROW LeagueEventID=\"" + std::to_string(g.id) + "\" EventDate=\"" + g.date + "\" EventTime=\"" +
                g.time + "\" VenueName=\"" + g.venue + "\"/>";
    return packet("<FIELD attrname=\"LeagueEventID\" fieldtype=\"i4\"/>"
                  "<FIELD attrname=\"EventDate\" fieldtype=\"string\" WIDTH=\"50\"/>"
                  "<FIELD attrname=\"EventTime\" fieldtype=\"string\" WIDTH=\"50\"/>"
                  "<FIELD attrname=\"VenueName\" fieldtype=\"string\" WIDTH=\"50\"/>",
                  rows);
}

// A file's text as a list of lines writes it: every line ended by CR LF.
inline std::string asLines(std::string text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            out += "\r\n";
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            out += text[i];
        }
    }
    if (!text.empty() && text.back() != '\n' && text.back() != '\r')
        out += "\r\n";
    return out;
}

inline const std::vector<Member> LocalMembers{{1, "Smith", "Anne"}, {2, "Jones", "Bob"}};
inline const std::vector<Member> LeagueMembers{{1, "Smith", "Anne"}, {2, "Jones", "Bob"}, {1001, "Brown", "Cy"}};
inline const std::vector<Game> OpenGames{{71, "Tuesday 18th of May 2010", "07:00 PM", "My home game"},
                                         {72, "Friday 21st of May 2010", "08:00 PM", "The Club"}};

// The values of one column of a data file, in row order.
inline std::vector<std::string> column(const std::string& file, const std::string& name)
{
    TClientDataSet table("read");
    table.LoadFromFile(file);
    std::vector<std::string> values;
    for (table.First(); !table.Eof(); table.Next())
        values.push_back(table.FieldByName(name).GetAsString());
    return values;
}

// The next control that Tab reaches from widget.
inline QWidget* nextTabStop(QWidget* widget)
{
    QWidget* next = widget->nextInFocusChain();
    while (next != widget && !(next->focusPolicy() & Qt::TabFocus))
        next = next->nextInFocusChain();
    return next;
}

// Every label and check box shows its whole text inside the window.
inline void expectNoTextCut(QWidget* window)
{
    std::vector<QWidget*> widgets;
    for (QLabel* label : window->findChildren<QLabel*>())
        widgets.push_back(label);
    for (QCheckBox* box : window->findChildren<QCheckBox*>())
        widgets.push_back(box);
    for (QWidget* widget : widgets) {
        SCOPED_TRACE(widget->objectName().toStdString());
        EXPECT_LE(widget->sizeHint().width(), widget->width());
        EXPECT_LE(widget->x() + widget->width(), window->width());
    }
}

struct ModalDriver {
    explicit ModalDriver(std::function<void(QDialog*)> driver) { setModalDriverForTests(std::move(driver)); }
    ~ModalDriver() { setModalDriverForTests({}); }
};

class SyncTest : public AppDirFixture {
protected:
    FakeLeagueService service{FakeLeagueService::Scheme::Https};
    // What the test does with each modal window when it shows; by default it
    // closes untouched.
    std::function<void(TChangePlayerIDForm*)> onChangeNumber;
    std::function<void(TUploadGameResultsForm*)> onUpload;
    std::vector<std::string> modalsShown;

    void SetUp() override
    {
        AppDirFixture::SetUp();
        writeSettings("");
        writeFile(path("Templates/NewPlayers.xml"), localMemberPacket({}));
        writeFile(path("Templates/UpdatedPlayers.xml"), localMemberPacket({}));
        writeFile(path("Templates/RegisteredPlayers.xml"), registrationPacket({}));
        writeFile(path("Templates/RegisteredPrizes.xml"), prizesPacket());
        writeFile(path("Import/PlayerList.xml"), memberPacket(LocalMembers));
        // A login store without a saved login: showing the window asks nothing of the keyring.
        writeFile(path("Weblogin.xml"), packet("<FIELD attrname=\"User\" fieldtype=\"string\" WIDTH=\"255\"/>"
                                               "<FIELD attrname=\"Pass\" fieldtype=\"string\" WIDTH=\"8192\"/>",
                                               ""));
        writeFile(path("Export/NewPlayers.xml"), localMemberPacket({{1001, "Brown", "Cy"}, {1002, "Green", "Di"}}));
        service.clear();
        willingLeague();
        setModalDriverForTests([this](QDialog* dialog) {
            if (dialog == ChangePlayerIDForm) {
                modalsShown.push_back("change:" + fromQ(ChangePlayerIDForm->PlayerID->text()) + ":" +
                                      fromQ(ChangePlayerIDForm->PlayerName->text()) + ":" +
                                      fromQ(ChangePlayerIDForm->Surname->text()) + ":" +
                                      fromQ(ChangePlayerIDForm->NewPlayerID->text()));
                if (onChangeNumber)
                    onChangeNumber(ChangePlayerIDForm);
            } else if (dialog == UploadGameResultsForm) {
                modalsShown.push_back("upload");
                if (onUpload)
                    onUpload(UploadGameResultsForm);
            }
        });
    }

    void TearDown() override
    {
        setModalDriverForTests({});
        std::error_code ignored;
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ignored);
        AppDirFixture::TearDown();
        LoadSettings("/nonexistent");
    }

    void writeSettings(const std::string& extraLeagueLines)
    {
        writeFile(path("Settings.ini"), "[League]\nBootstrapAddress=" + service.url("GetBaseSyncURL.php") +
                                            "\nExtraCAFile=" + testCertificates().caCert +
                                            "\nConnectTimeoutSeconds=5\nStallTimeoutSeconds=5\n" +
                                            extraLeagueLines);
    }

    // Every script answers as a league that accepts everything sent.
    void willingLeague()
    {
        service.answer("/GetBaseSyncURL.php", service.base());
        service.answer("/InsertNewPlayers.php", "Successfully Inserted '1001'<br>Successfully Inserted '1002'<br>");
        service.answer("/GetPlayers.php", memberPacket(LeagueMembers));
        service.answer("/UpdatePlayers.php", "Successfully Updated '2'<br>");
        service.answer("/GetGames.php", gameListPacket(OpenGames));
        service.answer("/UploadResults.php", "Results received");
    }

    // The windows, with the league login typed.
    void start()
    {
        createForms();
        setTextOf(SyncForm->Username, "club");
        setTextOf(SyncForm->Password, "s3cret");
        BoxScript::clear();
    }

    void synchronise() { SyncForm->SyncPlayersBtnClick(SyncForm->SyncPlayersBtn); }

    std::vector<std::string> requestPaths() const
    {
        std::vector<std::string> paths;
        for (const ReceivedRequest& r : service.requests())
            paths.push_back(r.path);
        return paths;
    }

    // The texts of the boxes of one kind, in order.
    static std::vector<std::string> boxes(BoxKind kind)
    {
        std::vector<std::string> texts;
        for (const ShownBox& box : BoxScript::shown())
            if (box.kind == kind)
                texts.push_back(box.text);
        return texts;
    }
    static std::vector<std::string> dialogs() { return boxes(BoxKind::MessageDialog); }
    static std::vector<std::string> systemBoxes() { return boxes(BoxKind::SystemMessage); }

    std::string read(const std::string& relative) const { return readFile(path(relative)); }
    void write(const std::string& relative, const std::string& bytes) const { writeFile(path(relative), bytes); }
    bool exists(const std::string& relative) const { return fs::exists(path(relative)); }
    void readOnly(const std::string& relative) const
    {
        fs::permissions(path(relative), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
    }
};

} // namespace synctest
