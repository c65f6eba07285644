#include "clock/PrizeSplitWindow.h"

TPrizeSplitCalculation* PrizeSplitCalculation = nullptr;

TPrizeSplitCalculation::TPrizeSplitCalculation(QWidget* owner)
    : QDialog(owner)
{
    setupUi(this);
}

TPrizeSplitCalculation::~TPrizeSplitCalculation()
{
}
