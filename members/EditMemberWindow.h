#pragma once
// The edit-member window, modal from the member list window's edit button.
#include <QDialog>

#include "platform/HandlerGuard.h"

#include "ui_EditMemberWindow.h"

class TEditPlayerFrm : public QDialog, public Ui::TEditPlayerFrm {
    Q_OBJECT
public:
    explicit TEditPlayerFrm(QWidget* owner);
    ~TEditPlayerFrm() override;
};

extern TEditPlayerFrm* EditPlayerFrm;
