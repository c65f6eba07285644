#pragma once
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
