#include "clock/AddPlayerWindow.h"

#include "clock/MainWindow.h"
#include "clock/SetupWindow.h"
#include "members/MemberListWindow.h"
#include "platform/Forms.h"
#include "platform/PictureButton.h"
#include "platform/RadioGroup.h"

TAddPlayerForm* AddPlayerForm = nullptr;

TAddPlayerForm::TAddPlayerForm(QWidget* owner)
    : QDialog(owner)
{
    setupUi(this);
    bindEvents();
}

TAddPlayerForm::~TAddPlayerForm()
{
}

void TAddPlayerForm::bindEvents()
{
    bindPictureRule(SubmitBtn, "SubmitBtn", &Form1->AppDir);
    bindPictureRule(CancelBtn, "CancelBtn", &Form1->AppDir);
    connect(SubmitBtn, &PictureButton::clicked, this, guard(this, &TAddPlayerForm::SubmitBtnClick));
    connect(CancelBtn, &PictureButton::clicked, this, guard(this, &TAddPlayerForm::CancelBtnClick));
    connect(BtnSubmit, &QPushButton::clicked, this, guard(this, &TAddPlayerForm::BtnSubmitClick));
    connect(BtnCancel, &QPushButton::clicked, this, guard(this, &TAddPlayerForm::BtnCancelClick));
}

void TAddPlayerForm::BtnSubmitClick(TObject*)
{
    if (NewPlayer->isChecked()) {
        if (StartForm->PlayerRegistations->ItemIndex() == 0) {
            // The runner is added when the operator registers a member there.
            ShowModeless(AddPlayerFromList);
            close();
        } else {
            Form1->AddRunner();
        }
    }
    if (Correction->isChecked())
        Form1->AddRemainingPlayer();
    close();
}

void TAddPlayerForm::SubmitBtnClick(TObject* Sender)
{
    BtnSubmitClick(Sender);
}

void TAddPlayerForm::BtnCancelClick(TObject*)
{
    close();
}

void TAddPlayerForm::CancelBtnClick(TObject* Sender)
{
    BtnCancelClick(Sender);
}
