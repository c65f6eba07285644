#include "sync/ChangeMemberNumberWindow.h"

TChangePlayerIDForm* ChangePlayerIDForm = nullptr;

TChangePlayerIDForm::TChangePlayerIDForm(QWidget* owner)
    : QDialog(owner)
{
    setupUi(this);
}

TChangePlayerIDForm::~TChangePlayerIDForm()
{
}
