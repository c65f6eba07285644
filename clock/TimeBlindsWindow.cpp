#include "clock/TimeBlindsWindow.h"

#include <QShowEvent>

#include <exception>

#include "clock/MainWindow.h"
#include "clock/SetupWindow.h"
#include "platform/Boxes.h"
#include "platform/ControlExit.h"
#include "platform/Convert.h"
#include "platform/Errors.h"
#include "platform/PictureButton.h"
#include "platform/QtText.h"
#include "platform/StringGrid.h"
#include "platform/TimeValue.h"

TTimeBlindsForm* TimeBlindsForm = nullptr;

TTimeBlindsForm::TTimeBlindsForm(QWidget* owner)
    : QDialog(owner)
{
    setupUi(this);
    bindEvents();
}

TTimeBlindsForm::~TTimeBlindsForm()
{
}

void TTimeBlindsForm::bindEvents()
{
    bindPictureRule(SubmitBtn, "SubmitBtn", &Form1->AppDir);
    bindPictureRule(CancelBtn, "CancelBtn", &Form1->AppDir);
    connect(SubmitBtn, &PictureButton::clicked, this, guard(this, &TTimeBlindsForm::SetBtnClick));
    connect(CancelBtn, &PictureButton::clicked, this, guard(this, &TTimeBlindsForm::CloseBtnClick));
    connect(SetBtn, &QPushButton::clicked, this, guard(this, &TTimeBlindsForm::SetBtnClick));
    connect(CloseBtn, &QPushButton::clicked, this, guard(this, &TTimeBlindsForm::CloseBtnClick));
}

void TTimeBlindsForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        runGuarded([this] { FormShow(this); });
}

void TTimeBlindsForm::FormShow(TObject*)
{
    const QSignalBlocker block(StartingBlinds);
    StartingBlinds->clear();
    const StringGrid* grid = StartForm->BlindsGrid;
    for (int row = 1; row <= StartForm->NumBlindRows; ++row) {
        bool usable = true;
        int32_t value = 0;
        for (int col = 0; col < 4 && usable; ++col)
            usable = TryStrToInt(grid->Cells(col, row), value);
        if (usable)
            StartingBlinds->addItem(toQ(grid->Cells(0, row) + "/" + grid->Cells(1, row) + "+" + grid->Cells(2, row)));
    }
    const int current = Form1->CurrentLevel - 1;
    StartingBlinds->setCurrentIndex(current >= 0 && current < StartingBlinds->count() ? current : 0);
}

void TTimeBlindsForm::SetBtnClick(TObject*)
{
    // Both values are checked before the level changes: a typing error must
    // not cost the running level its time.
    if (StartingBlinds->currentIndex() < 0) {
        ShowMessage("\"Set Blind Level\": no blind level is chosen (the blinds table has no usable row). "
                    "Nothing was changed.");
        return;
    }
    const std::string minutesText = textOf(Mins);
    int32_t minutes = 0;
    if (!TryStrToInt(minutesText, minutes) || minutes < 0 || minutes > 59) {
        RefuseText(Mins, "\"Set Time Remaining\": \"" + minutesText +
                             "\" is not a whole number of minutes from 0 to 59. Nothing was changed.");
        return;
    }

    // The level is put up whole even when a part of it fails to show; the
    // operator's minutes are its time all the same.
    Form1->CurrentLevel = StartingBlinds->currentIndex() + 1;
    const std::exception_ptr failure = failureOf([] { Form1->SetBlindLevel(); });
    Form1->LevelTimeLeft = EncodeTime(0, minutes, 0, 0);
    Form1->RefreshLevelClock();
    close();
    if (failure)
        std::rethrow_exception(failure);
}

void TTimeBlindsForm::CloseBtnClick(TObject*)
{
    close();
}
