#include "sync/UploadResultsWindow.h"

TUploadGameResultsForm* UploadGameResultsForm = nullptr;

TUploadGameResultsForm::TUploadGameResultsForm(QWidget* owner)
    : QDialog(owner)
{
    setupUi(this);
}

TUploadGameResultsForm::~TUploadGameResultsForm()
{
}
