#pragma once
// The edit-member window, modal from the member list window's edit button.
#include <QDialog>
#include <cstdint>
#include <string>

#include "data/ClientDataSet.h"
#include "platform/HandlerGuard.h"

#include "ui_EditMemberWindow.h"

class TEditPlayerFrm : public QDialog, public Ui::TEditPlayerFrm {
    Q_OBJECT
public:
    explicit TEditPlayerFrm(QWidget* owner);
    ~TEditPlayerFrm() override;

    // Fills the boxes for member n; playerListFile is the member list's path.
    void LoadPlayer(int32_t n, const std::string& playerListFile);
    void ClearFields();

    void BtnUpdateClick(TObject* Sender);
    void BtnCancelClick(TObject* Sender);
    void FormShow(TObject* Sender);
    void FormHide(TObject* Sender);
    void FormClose(TObject* Sender);

    // The main window's tables.
    TClientDataSet* PlayerList;
    TClientDataSet* UpdatedPlayers;
    TClientDataSet* NewPlayers;

    std::string UpdatedPlayersFile;
    std::string PlayerListFile;

protected:
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void bindEvents();
    const std::string& appDir() const;
    // Loads the updated-members file; false (after its message) when it exists
    // and cannot be loaded.
    bool loadUpdatedPlayers();
};

extern TEditPlayerFrm* EditPlayerFrm;
