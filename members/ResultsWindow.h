#pragma once
// The results window, from the main window's results button while registration is on.
#include <QDialog>

#include "platform/HandlerGuard.h"

#include "ui_ResultsWindow.h"

class TResultsForm : public QDialog, public Ui::TResultsForm {
    Q_OBJECT
public:
    explicit TResultsForm(QWidget* owner);
    ~TResultsForm() override;
    // Rebuilds both lists and the prize table from the registrations.
    void FormShow();
    // Moves every finished player one place down and saves; run after each
    // new registration.
    void ShiftFinishPositions();
};

extern TResultsForm* ResultsForm;
