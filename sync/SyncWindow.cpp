#include "sync/SyncWindow.h"

TSyncForm* SyncForm = nullptr;

TSyncForm::TSyncForm(QWidget* owner)
    : QDialog(owner)
{
    setupUi(this);
}

TSyncForm::~TSyncForm()
{
}
