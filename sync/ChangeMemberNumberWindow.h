#pragma once
// The change-member-number window, modal from the synchronisation chain when the league
// reports a member number that is already in use.
#include <QDialog>

#include "platform/HandlerGuard.h"

#include "ui_ChangeMemberNumberWindow.h"

class TChangePlayerIDForm : public QDialog, public Ui::TChangePlayerIDForm {
    Q_OBJECT
public:
    explicit TChangePlayerIDForm(QWidget* owner);
    ~TChangePlayerIDForm() override;
};

extern TChangePlayerIDForm* ChangePlayerIDForm;
