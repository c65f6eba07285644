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

    // "Upload Results File": the selected game and results file to the league.
    void Button1Click(TObject* Sender);
    // "Finished Uploading Results".
    void Button2Click(TObject* Sender);
    // However the window closes, the synchronisation window closes with it.
    void FormClose(TObject* Sender);

private:
    void bindEvents();
};

extern TUploadGameResultsForm* UploadGameResultsForm;
