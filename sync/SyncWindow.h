#pragma once
// The synchronisation window, from the main menu's "&Upload/Synchronize".
#include <QDialog>
#include <cstdint>
#include <string>
#include <vector>

#include "data/ClientDataSet.h"
#include "platform/HandlerGuard.h"
#include "platform/HttpClient.h"
#include "sync/SavedLogin.h"

#include "ui_SyncWindow.h"

class TSyncForm : public QDialog, public Ui::TSyncForm {
    Q_OBJECT
public:
    explicit TSyncForm(QWidget* owner);
    ~TSyncForm() override;

    // Every request to the league web service goes through this client; its
    // cookies last the run.
    HttpClient IdHTTP1;
    // The saved login and its table.
    SavedLogin Login;
    TClientDataSet& UserDataSet;
    TClientDataSet GameListDataSet;

    // The web link's cursor slot.
    uint16_t CursorIndex = 1;
    // The member numbers that the last upload of new members reported as
    // already held by the league, in the order of the response.
    std::vector<int> DuplicateIDs;
    // The main window's tables (not owned).
    TClientDataSet* NewPlayers = nullptr;
    TClientDataSet* RegisteredPlayers = nullptr;
    TClientDataSet* UpdatedPlayers = nullptr;
    TClientDataSet* PlayerList = nullptr;
    // AppDir + "\Export\NewPlayers.xml" once that file is open or made; the
    // bare program folder before.
    std::string NewPlayersFile;
    // The service's base address, as the last bootstrap returned it.
    std::string BaseURL;

    // The synchronisation: base address, new members, member list, edited
    // members, open games and the upload window.
    void SyncPlayersBtnClick(TObject* Sender);
    // Sends one event's results and prizes for the game eventId, archives the
    // results file and lists the open games and waiting files again.
    void UploadResults(const std::string& eventId, const std::string& resultsPath);

    // The saved login (OnShow, the tick and the two edits).
    void FormShow(TObject* Sender);
    void CheckBox1Click(TObject* Sender);
    void UsernameChange(TObject* Sender);
    void PasswordChange(TObject* Sender);

    void WebLinkClick(TObject* Sender);
    void WebLinkMouseEnter(TObject* Sender);
    void WebLinkMouseLeave(TObject* Sender);

    // True while the chain runs (from the press until the window is enabled again).
    bool ChainRunning() const { return chainRunning_; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void bindEvents();
    // Shows the refusal and is true when the login holds characters the
    // league's code page lacks, which would be sent as "?"; the keys go to
    // the box it names first.
    bool loginRefused();
    void loadUpdatedPlayers();
    void loadNewPlayers();
    // The chain's steps; each returns whether the chain goes on.
    bool fetchBaseAddress();
    bool sendNewPlayers();
    bool downloadPlayerList();
    bool sendUpdatedPlayers();
    void listOpenGames();
    // The open games and the waiting results files into the upload window.
    void refreshUploadLists();
    void fillResultsFileList();
    void showResponse(const std::string& relativePath);

    bool chainRunning_ = false;
    // The league answered the member list request with its login failure.
    bool loginRejected_ = false;
    bool uploading_ = false;
};

extern TSyncForm* SyncForm;
