#pragma once
// The add-player window, from the main window's add-player button: counts a late
// entrant, or takes back a bust that was recorded in error.
#include <QDialog>

#include "platform/HandlerGuard.h"

#include "ui_AddPlayerWindow.h"

class TAddPlayerForm : public QDialog, public Ui::TAddPlayerForm {
    Q_OBJECT
public:
    explicit TAddPlayerForm(QWidget* owner);
    ~TAddPlayerForm() override;

    void BtnSubmitClick(TObject* Sender);
    void SubmitBtnClick(TObject* Sender);
    void BtnCancelClick(TObject* Sender);
    void CancelBtnClick(TObject* Sender);

private:
    void bindEvents();
};

extern TAddPlayerForm* AddPlayerForm;
