#pragma once
// The upload-results window, modal from the synchronisation chain once the league's open
// games are listed.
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
