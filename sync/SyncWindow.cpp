#include "sync/SyncWindow.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QCheckBox>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "clock/ListFolder.h"
#include "clock/MainWindow.h"
#include "clock/ResponseWindow.h"
#include "members/MemberListWindow.h"
#include "platform/AtomicFile.h"
#include "platform/Boxes.h"
#include "platform/ColumnListBox.h"
#include "platform/ControlExit.h"
#include "platform/Convert.h"
#include "platform/Forms.h"
#include "platform/Paths.h"
#include "platform/QtText.h"
#include "platform/Settings.h"
#include "sync/ChangeMemberNumberWindow.h"
#include "sync/LeagueProtocol.h"
#include "sync/UploadResultsWindow.h"

TSyncForm* SyncForm = nullptr;

namespace {

// These are program paths appended to AppDir; nativePath maps them before the file system sees
// them. The response page is shared by several steps, each overwriting the last one's text.
const char* const ServerResponseFile = "\\temp\\server-response.html";
const char* const GameListFile = "\\temp\\game-list.xml";
const char* const PlayerListFile = "\\Import\\PlayerList.xml";
const char* const PlayerListBackup = "\\Import\\Backup\\PlayerList.xml";
const char* const NewPlayersName = "\\Export\\NewPlayers.xml";
const char* const UpdatedPlayersName = "\\Export\\UpdatedPlayers.xml";

const char* const UpdatedPlayersLoadFailed = "Error loading Updated Players file in export directory!";
const char* const NewPlayersLoadFailed = "Error loading New Players file in export directory!";
const char* const TemplateCopyFailed = "Error while copying New Players template file!";
const char* const ContactFailed = "Could not contact web server. Possible internet connection or firewall issue.";
const char* const NewPlayersSaveFailed = "Could not save new players file!";
const char* const DuplicatesFound =
    "Duplicate Player ID's exist between this client program and the server, you must resolve these before "
    "uploading results.";
const char* const SynchronizeAgain =
    "As there were duplicate ID's found you will need to attempt to synchronize again before uploading results";
const char* const NewPlayersFailed =
    "Error uploading new players file or loading SSL libraries! Please resolve then try to synchronize again.";
const char* const NewPlayersDone = "New player upload complete. A player list will now be downloaded";
const char* const AuthenticationFailed = "Authentication Failed. Please check login details and try again.";
const char* const DownloadFailed =
    "Error downloading new player list file! please resolve then try to synchronize again.";
const char* const DownloadDone = "Players list download complete. Any player detail updates required will now be made";
const char* const UpdatedPlayersSaveFailed = "Could not save updated players file!";
const char* const UpdatesFailed = "Error uploading updated players file! Please resolve then try to synchronize again.";
const char* const UpdatesDone = "Updating players complete. Now upload game results.";
const char* const GamesFailed = "Error getting available games from server!";
const char* const UploadFailed = "Error while attempting to upload results file...";
const char* const NoUpdatesPage = "<html><head></head><body>No updates to player details required</body></html>";

std::vector<FieldDef> gameListColumns()
{
    return {{"LeagueEventID", FieldKind::Integer},
            {"EventDate", FieldKind::Text, 50},
            {"EventTime", FieldKind::Text, 50},
            {"VenueName", FieldKind::Text, 50}};
}

bool fileExists(const std::string& programPath)
{
    // The error code overload keeps a failed query from raising; such a path simply counts as
    // missing.
    std::error_code ignored;
    return std::filesystem::exists(nativePath(programPath), ignored);
}

// Copies a text file as its lines, each ended by CR LF, replacing the target.
void copyAsLines(const std::string& from, const std::string& to)
{
    const std::string source = nativePath(from);
    const std::string target = nativePath(to);
    // The source is read whole before the target is replaced, so a failed read leaves the target
    // as it was.
    writeFileAtomically(target, NormaliseLines(readFileWhole(source, source)), target);
}

void writePage(const std::string& programPath, const std::string& page)
{
    const std::string target = nativePath(programPath);
    writeFileAtomically(target, NormaliseLines(page), target);
}

// Every record of the table, whatever filter is in force; the filter stays.
int countAllRecords(TClientDataSet& table)
{
    // The record count follows the filter, so the filter is lifted for the count and then put
    // back.
    if (!table.Filtered())
        return table.GetRecordCount();
    table.SetFiltered(false);
    const int count = table.GetRecordCount();
    table.SetFiltered(true);
    return count;
}

// Takes each member that the league accepted out of table, in the order of
// the response, and saves table to the file that fileName gives, once per
// member removed; a number no record has removes nothing. A failed save is
// told and the next number still goes. An id that is not a number fails the
// step there, and the members taken out before it stay out of the file.
// False when any save failed.
using WalkIDs = void (*)(std::string_view, const std::function<void(int)>&);
bool removeAccepted(TClientDataSet& table, WalkIDs walk, const std::string& response, const char* saveFailed,
                    const std::function<std::string()>& fileName)
{
    bool saved = true;
    walk(response, [&](int id) {
        table.SetFilterText("PlayerID = " + IntToStr(id));
        table.SetFiltered(true);
        if (!table.Eof()) {
            table.SetLogChanges(false);
            table.Delete();
            table.SetFiltered(false);
            try {
                table.SaveToFile(fileName());
                table.SetLogChanges(false);
            } catch (...) {
                saved = false;
                ShowSystemMessage(saveFailed);
            }
        }
        table.SetFiltered(false);
    });
    return saved;
}

// Why a step failed, for the operator to pass on to the league: the failed
// request's cause, else the error of reading what the service sent (a packet,
// its columns, the ids of a response). The packet reader says nothing of a
// file that is no data packet, so the file read is named. The program
// folder's own file errors get no line.
std::string failureCause(const std::exception_ptr& failure, const char* fileRead)
{
    const std::string cause = RequestFailureCause(failure);
    if (!cause.empty() || !failure)
        return cause;
    try {
        std::rethrow_exception(failure);
    } catch (const EDatabaseError& e) {
        if (!e.Message.empty())
            return e.Message;
        return fileRead ? std::string("The file ") + (fileRead + 1) + " is not a data packet." : std::string();
    } catch (const EConvertError& e) {
        return e.Message;
    } catch (...) {
        return {};
    }
}

// A step's message with the reason it failed on a line of its own. Only
// inside a catch block: it reads the failure being handled.
std::string withCause(const char* message, const char* fileRead = nullptr)
{
    const std::string cause = failureCause(std::current_exception(), fileRead);
    return cause.empty() ? std::string(message) : message + std::string("\n") + cause;
}

// The program takes no input while a request runs: every window shows it.
class BusyCursor {
public:
    // Qt stacks override cursors, so each set needs its own restore; the destructor gives it even
    // when the request raises. Callers close the scope before showing a message, so the box has
    // the normal cursor.
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace

// Form1 must exist before this window, since its folder and its tables are used during
// construction.
TSyncForm::TSyncForm(QWidget* owner)
    : QDialog(owner)
    , IdHTTP1(LeagueHttpOptions())
    , Login(Form1->AppDir)
    , UserDataSet(Login.UserDataSet)
    , GameListDataSet("GameListDataSet", gameListColumns())
{
    setupUi(this);
    WebLink->setText(toQ(Setting("League/HomeAddress")));
    UseDesignFont(this, "Tahoma");
    SetPasswordCharacter(Password, '*');
    WebLink->installEventFilter(this);
    bindEvents();

    // These point at the main window's own tables, so a removal or reload here is seen there at
    // once. This window does not own them.
    NewPlayers = &Form1->NewPlayersDataSet;
    RegisteredPlayers = &Form1->RegisteredPlayersDataSet;
    UpdatedPlayers = &Form1->UpdatedPlayersDataSet;
    PlayerList = &Form1->PlayerListDataSet;
    loadUpdatedPlayers();
    loadNewPlayers();
}

TSyncForm::~TSyncForm()
{
}

void TSyncForm::bindEvents()
{
    connect(SyncPlayersBtn, &QPushButton::clicked, this, guard(this, &TSyncForm::SyncPlayersBtnClick));
    // toggled and textChanged also fire when the program sets a control, which the login handlers
    // rely on; clicked and textEdited would report only the operator's changes.
    connect(CheckBox1, &QCheckBox::toggled, this, guard(this, &TSyncForm::CheckBox1Click));
    connect(Username, &QLineEdit::textChanged, this, guard(this, &TSyncForm::UsernameChange));
    connect(Password, &QLineEdit::textChanged, this, guard(this, &TSyncForm::PasswordChange));
}

namespace {
// The login handlers work the window's own controls, so that setting an edit
// or the tick runs its handler as the operator's change does.
class WindowLoginControls : public LoginControls {
public:
    explicit WindowLoginControls(TSyncForm* window) : w_(window) {}
    std::string Username() const override { return textOf(w_->Username); }
    std::string Password() const override { return textOf(w_->Password); }
    bool Ticked() const override { return w_->CheckBox1->isChecked(); }
    bool Representable() const override
    {
        return charactersOutsideCodePage(w_->Username->text()).empty() &&
               charactersOutsideCodePage(w_->Password->text()).empty();
    }
    void SetUsername(const std::string& text) override { setTextOf(w_->Username, text); }
    void SetPassword(const std::string& text) override { setTextOf(w_->Password, text); }
    void SetTicked(bool ticked) override { w_->CheckBox1->setChecked(ticked); }
private:
    TSyncForm* w_;
};
} // namespace

void TSyncForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance on restoring a minimised
    // window. Skipping them keeps the saved login from overwriting what has been typed since.
    if (!event->spontaneous())
        runGuarded([this] { FormShow(this); });
}

void TSyncForm::FormShow(TObject*)
{
    WindowLoginControls controls(this);
    Login.FormShow(controls);
}

void TSyncForm::CheckBox1Click(TObject*)
{
    Login.CheckBox1Click(WindowLoginControls(this));
}

void TSyncForm::UsernameChange(TObject*)
{
    Login.UsernameChange(WindowLoginControls(this));
}

void TSyncForm::PasswordChange(TObject*)
{
    Login.PasswordChange(WindowLoginControls(this));
}

bool TSyncForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == WebLink) {
        switch (event->type()) {
        case QEvent::Enter:
            runGuarded([this] { WebLinkMouseEnter(WebLink); });
            break;
        case QEvent::Leave:
            runGuarded([this] { WebLinkMouseLeave(WebLink); });
            break;
        case QEvent::MouseButtonRelease: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // The release counts as a click only inside the label, so dragging off it before
            // letting go cancels the click.
            if (mouse->button() == Qt::LeftButton && WebLink->rect().contains(mouse->position().toPoint()))
                runGuarded([this] { WebLinkClick(WebLink); });
            break;
        }
        default:
            break;
        }
    }
    // The event is passed on after handling, so the label still gets its normal treatment.
    return QDialog::eventFilter(watched, event);
}

void TSyncForm::loadUpdatedPlayers()
{
    const std::string file = Form1->AppDir + UpdatedPlayersName;
    // Without an export file the table keeps whatever it holds.
    if (!fileExists(file))
        return;
    try {
        UpdatedPlayers->SetLogChanges(false);
        UpdatedPlayers->EmptyDataSet();
        UpdatedPlayers->SetLogChanges(false);
        UpdatedPlayers->LoadFromFile(file);
        // Logging is switched off again after the load, so it is off whatever the load did to it.
        UpdatedPlayers->SetLogChanges(false);
        UpdatedPlayers->First();
    } catch (...) {
        ShowSystemMessage(UpdatedPlayersLoadFailed);
    }
}

void TSyncForm::loadNewPlayers()
{
    const std::string& appDir = Form1->AppDir;
    // The bare folder stands until a file name is known, and remains if the template cannot be
    // loaded.
    NewPlayersFile = appDir;
    if (fileExists(appDir + NewPlayersName)) {
        // Set before the load, so the name holds even when reading the file fails.
        NewPlayersFile = appDir + NewPlayersName;
        try {
            NewPlayers->SetLogChanges(false);
            NewPlayers->EmptyDataSet();
            NewPlayers->SetLogChanges(false);
            NewPlayers->LoadFromFile(NewPlayersFile);
            NewPlayers->SetLogChanges(false);
            NewPlayers->First();
        } catch (...) {
            ShowSystemMessage(NewPlayersLoadFailed);
        }
        return;
    }
    // No export file yet: start from the template's table and save it at once, because the first
    // upload step needs that file to exist.
    try {
        NewPlayers->SetLogChanges(false);
        NewPlayers->EmptyDataSet();
        NewPlayers->LoadFromFile(appDir + "\\Templates\\NewPlayers.xml");
        NewPlayers->SetLogChanges(false);
        NewPlayers->First();
        NewPlayers->SetLogChanges(false);
        NewPlayersFile = appDir + NewPlayersName;
        NewPlayers->SaveToFile(NewPlayersFile);
        NewPlayers->SetLogChanges(false);
    } catch (...) {
        ShowSystemMessage(TemplateCopyFailed);
    }
}

void TSyncForm::showResponse(const std::string& relativePath)
{
    ResponseForm->ShowWindow();
    ResponseForm->Navigate(Form1->AppDir + relativePath);
}

namespace {
LeagueLogin loginOf(const QLineEdit* username, const QLineEdit* password)
{
    // Taken from the edits for each request, so a corrected password counts from the next request
    // on.
    return {textOf(username), textOf(password)};
}
} // namespace

bool TSyncForm::loginRefused()
{
    return RefuseOutsideCodePage({typedIn(Label1, Username), secretTypedIn(Label2, Password)},
                                 QStringLiteral("Nothing was sent."));
}

void TSyncForm::SyncPlayersBtnClick(TObject*)
{
    if (chainRunning_ || loginRefused())
        return;
    chainRunning_ = true;
    loginRejected_ = false;
    SyncPlayersBtn->setEnabled(false);
    SyncForm->setEnabled(false);
    auto end = [this] {
        // Presses that reached the window while it waited on the service go
        // to it while it is still disabled, so they start no second chain.
        QCoreApplication::processEvents();
        setEnabled(true);
        SyncPlayersBtn->setEnabled(true);
        chainRunning_ = false;
        // Disabling the window took the keys from its controls: they go to
        // the user name the league refused, else back to the button.
        if (loginRejected_) {
            loginRejected_ = false;
            RefuseText(Username, std::string(AuthenticationFailed));
        } else if (isVisible()) {
            // Over the response window the chain may have left shown.
            if (!isBlockedByModal(this))
                activateWindow();
            SyncPlayersBtn->setFocus(Qt::OtherFocusReason);
        }
    };
    try {
        bool goOn = fetchBaseAddress();
        if (goOn)
            goOn = sendNewPlayers();
        if (goOn)
            goOn = downloadPlayerList();
        if (goOn)
            goOn = sendUpdatedPlayers();
        if (goOn)
            listOpenGames();
    } catch (...) {
        end();
        throw;
    }
    end();
}

bool TSyncForm::fetchBaseAddress()
{
    try {
        std::string base;
        {
            BusyCursor busy;
            base = FetchBaseURL(IdHTTP1, LeagueBootstrapAddress());
        }
        BaseURL = base;
        return true;
    } catch (...) {
        ShowMessage(withCause(ContactFailed));
        return false;
    }
}

bool TSyncForm::sendNewPlayers()
{
    const std::string& appDir = Form1->AppDir;
    bool goOn = true;
    try {
        std::string response;
        {
            BusyCursor busy;
            response = SendNewPlayers(IdHTTP1, BaseURL, loginOf(Username, Password), appDir);
        }
        showResponse(ServerResponseFile);

        if (!removeAccepted(*NewPlayers, WalkInsertedIDs, response, NewPlayersSaveFailed,
                            [&] { return NewPlayersFile = appDir + NewPlayersName; }))
            goOn = false;

        DuplicateIDs = ::DuplicateIDs(response);
        if (!DuplicateIDs.empty()) {
            ShowMessage(DuplicatesFound);
            for (const int id : DuplicateIDs) {
                const std::string number = IntToStr(id);
                setTextOf(ChangePlayerIDForm->PlayerID, number);
                NewPlayers->SetFilterText("PlayerID = " + number);
                NewPlayers->SetFiltered(true);
                NewPlayers->First();
                NewPlayers->SetLogChanges(false);
                const bool found = !NewPlayers->Eof();
                setTextOf(ChangePlayerIDForm->PlayerName,
                          found ? NewPlayers->FieldByName("GivenName").GetAsString() : "");
                setTextOf(ChangePlayerIDForm->Surname, found ? NewPlayers->FieldByName("Surname").GetAsString() : "");
                setTextOf(ChangePlayerIDForm->NewPlayerID, "");
                ShowModal(ChangePlayerIDForm);
                NewPlayers->SetFiltered(false);
                NewPlayers->SetLogChanges(false);
            }
            ShowMessage(SynchronizeAgain);
            goOn = false;
        }
    } catch (...) {
        ShowMessage(withCause(NewPlayersFailed));
        return false;
    }
    return goOn;
}

bool TSyncForm::downloadPlayerList()
{
    const std::string& appDir = Form1->AppDir;
    const std::string list = appDir + PlayerListFile;
    const std::string backup = appDir + PlayerListBackup;
    bool backedUp = false;
    bool tableTouched = false;
    try {
        ShowMessage(NewPlayersDone);
        copyAsLines(list, backup);
        backedUp = true;

        bool downloaded = false;
        {
            BusyCursor busy;
            downloaded = DownloadPlayerList(IdHTTP1, BaseURL, loginOf(Username, Password), appDir);
        }
        if (!downloaded) {
            // Told once the window takes input again, as the refusal of the
            // login it is.
            loginRejected_ = true;
            return false;
        }

        tableTouched = true;
        PlayerList->SetLogChanges(false);
        PlayerList->EmptyDataSet();
        PlayerList->SetLogChanges(false);
        PlayerList->LoadFromFile(list);
        PlayerList->SetLogChanges(false);

        writePage(appDir + ServerResponseFile,
                  "<html><head></head><body>Player list file successfully downloaded. " +
                      IntToStr(countAllRecords(*PlayerList)) + " members found.</body></html>");
        showResponse(ServerResponseFile);
        AddPlayerFromList->LoadPlayerList();
        return true;
    } catch (...) {
        // Only this run's backup goes back; a failure of that copy ends the
        // chain in the exception box.
        if (backedUp) {
            copyAsLines(backup, list);
            // The table and the member list window follow the restored file.
            if (tableTouched)
                AddPlayerFromList->LoadPlayerList();
        }
        ShowMessage(withCause(DownloadFailed, PlayerListFile));
        return false;
    }
}

bool TSyncForm::sendUpdatedPlayers()
{
    const std::string& appDir = Form1->AppDir;
    bool goOn = true;
    try {
        ShowMessage(DownloadDone);
        const std::string file = appDir + UpdatedPlayersName;
        if (!fileExists(file)) {
            writePage(appDir + ServerResponseFile, NoUpdatesPage);
            showResponse(ServerResponseFile);
            return true;
        }
        std::string response;
        {
            BusyCursor busy;
            response = SendUpdatedPlayers(IdHTTP1, BaseURL, loginOf(Username, Password), appDir);
        }
        showResponse(ServerResponseFile);

        if (!removeAccepted(*UpdatedPlayers, WalkUpdatedIDs, response, UpdatedPlayersSaveFailed,
                            [&] { return file; }))
            goOn = false;
    } catch (...) {
        ShowMessage(withCause(UpdatesFailed));
        return false;
    }
    return goOn;
}

void TSyncForm::listOpenGames()
{
    try {
        ShowMessage(UpdatesDone);
        refreshUploadLists();
        ResponseForm->HideWindow();
    } catch (...) {
        ShowMessage(withCause(GamesFailed, GameListFile));
        return;
    }
    ShowModal(UploadGameResultsForm);
}

void TSyncForm::refreshUploadLists()
{
    // Reports nothing itself: a failure passes to the two callers, which both show the game list
    // message.
    const std::string& appDir = Form1->AppDir;
    {
        BusyCursor busy;
        DownloadGameList(IdHTTP1, BaseURL, loginOf(Username, Password), appDir);
    }
    GameListDataSet.LoadFromFile(appDir + GameListFile);
    GameListDataSet.First();

    ColumnListBox* games = UploadGameResultsForm->GameListBox;
    // Cleared only after the new list has loaded, so a failed download or load keeps the rows
    // already shown.
    games->Clear();
    for (; !GameListDataSet.Eof(); GameListDataSet.Next()) {
        games->AddRow({GameListDataSet.FieldByName("LeagueEventID").GetAsString(),
                       GameListDataSet.FieldByName("EventDate").GetAsString(),
                       GameListDataSet.FieldByName("EventTime").GetAsString(),
                       GameListDataSet.FieldByName("VenueName").GetAsString()});
    }
    fillResultsFileList();
}

void TSyncForm::fillResultsFileList()
{
    ColumnListBox* files = UploadGameResultsForm->ResultsFileListBox;
    files->Clear();
    std::vector<std::string> names;
    // Read from disk each time, so a results file that was just archived drops out of the list.
    ListFolder(nativePath(Form1->AppDir + "\\export\\"), names);
    for (const std::string& name : names)
        if (name.find("RegisteredPlayers") != std::string::npos)
            files->AddRow({name});
}

void TSyncForm::UploadResults(const std::string& eventId, const std::string& resultsPath)
{
    // A press that reaches the upload window while an upload is under way
    // (in a message box's loop) starts no second one. A refused login keeps
    // the keys in the upload window: the login boxes' window is disabled
    // while it is open.
    if (uploading_ || loginRefused())
        return;
    uploading_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{uploading_};

    const std::string& appDir = Form1->AppDir;
    const size_t at = resultsPath.find("RegisteredPlayers");
    const std::string fromName = at == std::string::npos ? std::string() : resultsPath.substr(at);
    const std::string suffix = fromName.empty() ? std::string() : fromName.substr(std::string("RegisteredPlayers").size());
    const std::string prizesFile = appDir + "\\Export\\EventPrizes\\RegisteredPrizes" + suffix;
    const std::string archiveCopy = appDir + "\\export\\OldResults\\" + fromName;

    try {
        {
            BusyCursor busy;
            ::UploadResults(IdHTTP1, BaseURL, loginOf(Username, Password), appDir, eventId, resultsPath, prizesFile);
        }
        showResponse(ServerResponseFile);
        copyAsLines(resultsPath, archiveCopy);
        // The current event's file is now the archive copy, so the event's
        // next save does not bring the uploaded file back into "\export\".
        const bool current = AddPlayerFromList && sameFile(resultsPath, AddPlayerFromList->RegistrationFile);
        if (std::remove(nativePath(resultsPath).c_str()) == 0 && current)
            AddPlayerFromList->RegistrationFile = archiveCopy;
    } catch (...) {
        ShowMessage(withCause(UploadFailed));
        return;
    }

    try {
        refreshUploadLists();
        ResponseForm->HideWindow();
    } catch (...) {
        ShowMessage(withCause(GamesFailed, GameListFile));
    }
}

void TSyncForm::WebLinkClick(TObject*)
{
    // Read again at each click; with no address set, the click does nothing.
    const std::string address = Setting("League/HomeAddress");
    if (!address.empty())
        Form1->OpenURL(address);
}

void TSyncForm::WebLinkMouseEnter(TObject*)
{
    WebLink->setCursor(Qt::PointingHandCursor);
}

void TSyncForm::WebLinkMouseLeave(TObject*)
{
    WebLink->setCursor(Qt::ArrowCursor);
}
