#include "members/ResultsWindow.h"

TResultsForm* ResultsForm = nullptr;

TResultsForm::TResultsForm(QWidget* owner)
    : QDialog(owner)
{
    setupUi(this);
}

TResultsForm::~TResultsForm()
{
}

void TResultsForm::FormShow()
{
}

void TResultsForm::ShiftFinishPositions()
{
}
