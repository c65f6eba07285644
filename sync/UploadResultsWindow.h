#pragma once
#include <QDialog>

#include "platform/HandlerGuard.h"

#include "ui_UploadResultsWindow.h"

class TUploadGameResultsForm : public QDialog, public Ui::TUploadGameResultsForm {
    Q_OBJECT
public:
    explicit TUploadGameResultsForm(QWidget* owner);
    ~TUploadGameResultsForm() override;
};

extern TUploadGameResultsForm* UploadGameResultsForm;
