#include "clock/TimeBlindsWindow.h"

TTimeBlindsForm* TimeBlindsForm = nullptr;

TTimeBlindsForm::TTimeBlindsForm(QWidget* owner)
    : QDialog(owner)
{
    setupUi(this);
}

TTimeBlindsForm::~TTimeBlindsForm()
{
}
