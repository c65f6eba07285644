#pragma once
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
