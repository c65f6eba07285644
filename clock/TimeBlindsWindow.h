#pragma once
// The time and blinds correction window, modal from the main menu's "&Modify Time/Blinds":
// the blind level being played and the minutes left in it.
#include <QDialog>

#include "platform/HandlerGuard.h"

#include "ui_TimeBlindsWindow.h"

class TTimeBlindsForm : public QDialog, public Ui::TTimeBlindsForm {
    Q_OBJECT
public:
    explicit TTimeBlindsForm(QWidget* owner);
    ~TTimeBlindsForm() override;

    void FormShow(TObject* Sender);
    void SetBtnClick(TObject* Sender);
    void CloseBtnClick(TObject* Sender);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void bindEvents();
};

extern TTimeBlindsForm* TimeBlindsForm;
