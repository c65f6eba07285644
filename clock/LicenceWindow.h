#pragma once
// The licence text window, from the main menu's "&Help" / "&License": "\License.htm"
// as it was when the program started.
#include <QDialog>

#include "platform/HandlerGuard.h"

#include "ui_LicenceWindow.h"

class TLicenseForm : public QDialog, public Ui::TLicenseForm {
    Q_OBJECT
public:
    explicit TLicenseForm(QWidget* owner);
    ~TLicenseForm() override;

    void Button1Click(TObject* Sender);
};

extern TLicenseForm* LicenseForm;
