#include "clock/ResponseWindow.h"

#include "clock/MainWindow.h"
#include "platform/Forms.h"

TResponseForm* ResponseForm = nullptr;

TResponseForm::TResponseForm(QWidget* owner)
    : QDialog(owner)
{
    setupUi(this);
    // Links in a server's page open in the desktop's browser, web addresses only.
    CppWebBrowser1->setLinkOpener([](const std::string& address) { Form1->OpenURL(address); });
    connect(Button1, &QPushButton::clicked, this, guard(this, &TResponseForm::Button1Click));
}

TResponseForm::~TResponseForm()
{
}

void TResponseForm::ShowWindow()
{
    ShowModeless(this);
}

void TResponseForm::Navigate(const std::string& path)
{
    CppWebBrowser1->Navigate(path);
}

void TResponseForm::HideWindow()
{
    hide();
}

void TResponseForm::Button1Click(TObject*)
{
    HideWindow();
}
