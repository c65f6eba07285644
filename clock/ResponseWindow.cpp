#include "clock/ResponseWindow.h"

TResponseForm* ResponseForm = nullptr;

TResponseForm::TResponseForm(QWidget* owner)
    : QDialog(owner)
{
    setupUi(this);
}

TResponseForm::~TResponseForm()
{
}
