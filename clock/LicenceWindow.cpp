#include "clock/LicenceWindow.h"

#include "clock/MainWindow.h"

TLicenseForm* LicenseForm = nullptr;

TLicenseForm::TLicenseForm(QWidget* owner)
    : QDialog(owner)
{
    setupUi(this);
    CppWebBrowser1->setLinkOpener([](const std::string& address) { Form1->OpenURL(address); });
    connect(Button1, &QPushButton::clicked, this, guard(this, &TLicenseForm::Button1Click));
    // Read once: a licence file changed later shows after a restart.
    CppWebBrowser1->Navigate(Form1->AppDir + "\\License.htm");
}

TLicenseForm::~TLicenseForm()
{
}

void TLicenseForm::Button1Click(TObject*)
{
    close();
}
