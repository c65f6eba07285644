#pragma once
// The change-member-number window, modal from the synchronisation chain when the league
// reports a member number that is already in use.
#include <QDialog>

#include "data/ClientDataSet.h"
#include "platform/HandlerGuard.h"

#include "ui_ChangeMemberNumberWindow.h"

class TChangePlayerIDForm : public QDialog, public Ui::TChangePlayerIDForm {
    Q_OBJECT
public:
    explicit TChangePlayerIDForm(QWidget* owner);
    ~TChangePlayerIDForm() override;

    // Gives the member of PlayerID the number typed in NewPlayerID in the
    // new-members file and in every registration file waiting in "\export\".
    void Button1Click(TObject* Sender);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void bindEvents();
    // Each waiting registration file passes through this table in turn.
    TClientDataSet RenumberDataSet{"RenumberDataSet"};
};

extern TChangePlayerIDForm* ChangePlayerIDForm;
