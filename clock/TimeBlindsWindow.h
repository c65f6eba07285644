#pragma once
// The time and blinds correction window, modal from the main menu's "&Modify Time/Blinds".
#include <QDialog>

#include "platform/HandlerGuard.h"

#include "ui_TimeBlindsWindow.h"

class TTimeBlindsForm : public QDialog, public Ui::TTimeBlindsForm {
    Q_OBJECT
public:
    explicit TTimeBlindsForm(QWidget* owner);
    ~TTimeBlindsForm() override;
};

extern TTimeBlindsForm* TimeBlindsForm;
