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
};

extern TResultsForm* ResultsForm;
