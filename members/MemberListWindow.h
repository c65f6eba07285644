#pragma once
// The member list window, from the set-up window's registration button (and the add-player
// window while registration is on): finding, adding, editing and registering members.
#include <QDialog>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "data/ClientDataSet.h"
#include "platform/HandlerGuard.h"

#include "ui_MemberListWindow.h"

class TAddPlayerFromList : public QDialog, public Ui::TAddPlayerFromList {
    Q_OBJECT
public:
    explicit TAddPlayerFromList(QWidget* owner);
    ~TAddPlayerFromList() override;
    // Makes FileName the current registration file, loads it and its prizes
    // file and sets the runner count.
    void ImportGameState(const std::string& FileName);
    // Reloads the member list and the new-members file and refills the list.
    void LoadPlayerList();
    // Rebuilds the registered-players list from the registrations.
    void RefreshRegisteredList();
    // Makes the day's registration and prizes files and makes the first current.
    void NewRegistrationFile();
    // Registers member n, or after a question unregisters a registered one.
    void ToggleRegistration(int32_t n);
    void ClearNewMemberFields();

    void SurnameFilterChange(TObject* Sender);
    void BtnRegisterPlayerClick(TObject* Sender);
    void BtnUnregisterPlayerClick(TObject* Sender);
    void BtnEditPlrClick(TObject* Sender);
    void BtnAddAndRegisterClick(TObject* Sender);
    void BtnHideWindowClick(TObject* Sender);
    void NSurnameExit(TObject* Sender);
    void NGivenNameExit(TObject* Sender);
    void FormShow(TObject* Sender);
    void FormClose(TObject* Sender);

    std::string PlayerListFile;
    std::string NewPlayersFile;
    // The current event's registration file (the bare program folder until
    // one is made); the results window saves the finish positions there.
    std::string RegistrationFile;

    // The main window's tables.
    TClientDataSet* PlayerList;
    TClientDataSet* RegisteredPlayers;
    TClientDataSet* RegisteredPrizes;
    TClientDataSet* NewPlayers;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void bindEvents();
    const std::string& appDir() const;
    bool noRegistrationFile() const { return RegistrationFile == appDir(); }
    // One line per member the member list lets through, in table order.
    void fillPlayerListBox();
    void addMember(int32_t n);

    // The member lines, made once per record while the member list stays
    // unchanged, so that a keystroke in a filter only picks lines.
    struct MemberLine {
        QString text;
        int32_t number = 0;
        bool made = false;
    };
    std::vector<MemberLine> lineCache_;
    uint64_t lineCacheChanges_ = ~uint64_t(0);
};

extern TAddPlayerFromList* AddPlayerFromList;
