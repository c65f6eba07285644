#include "clock/LicenceWindow.h"

TLicenseForm* LicenseForm = nullptr;

TLicenseForm::TLicenseForm(QWidget* owner)
    : QDialog(owner)
{
    setupUi(this);
}

TLicenseForm::~TLicenseForm()
{
}
