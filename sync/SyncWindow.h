#pragma once
// The synchronisation window, from the main menu's "&Upload/Synchronize".
#include <QDialog>

#include "platform/HandlerGuard.h"

#include "ui_SyncWindow.h"

class TSyncForm : public QDialog, public Ui::TSyncForm {
    Q_OBJECT
public:
    explicit TSyncForm(QWidget* owner);
    ~TSyncForm() override;
};

extern TSyncForm* SyncForm;
