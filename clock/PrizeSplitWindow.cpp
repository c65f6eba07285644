#include "clock/PrizeSplitWindow.h"

#include <QShowEvent>

#include "clock/MainWindow.h"
#include "platform/ControlExit.h"
#include "platform/FloatText.h"
#include "platform/PictureButton.h"
#include "platform/QtText.h"

TPrizeSplitCalculation* PrizeSplitCalculation = nullptr;

double PrizeSplitShare(const std::string& pool, const std::string& percent)
{
    const long double fraction = StrToFloat(percent) * 0.01;
    return static_cast<double>(StrToFloat(pool) * fraction);
}

TPrizeSplitCalculation::TPrizeSplitCalculation(QWidget* owner)
    : QDialog(owner)
{
    setupUi(this);
    bindEvents();
}

TPrizeSplitCalculation::~TPrizeSplitCalculation()
{
}

void TPrizeSplitCalculation::bindEvents()
{
    bindPictureRule(CalcPrizeSplitBtn, "CalcPrizeSplitBtn", &Form1->AppDir);
    bindPictureRule(HideBtn, "HideWindowBtn1", &Form1->AppDir);
    connect(CalcPrizeSplitBtn, &PictureButton::clicked, this,
            guard(this, &TPrizeSplitCalculation::BtnCalculateClick));
    connect(BtnCalculate, &QPushButton::clicked, this, guard(this, &TPrizeSplitCalculation::BtnCalculateClick));
    connect(HideBtn, &PictureButton::clicked, this, guard(this, &TPrizeSplitCalculation::HideBtnClick));
}

QLineEdit* TPrizeSplitCalculation::percent(int place) const
{
    QLineEdit* const boxes[] = {Percent1, Percent2, Percent3, Percent4, Percent5};
    return boxes[place - 1];
}

QLineEdit* TPrizeSplitCalculation::cash(int place) const
{
    QLineEdit* const boxes[] = {Pos1, Pos2, Pos3, Pos4, Pos5};
    return boxes[place - 1];
}

void TPrizeSplitCalculation::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        runGuarded([this] { FormShow(this); });
}

void TPrizeSplitCalculation::FormShow(TObject*)
{
    for (int place = 1; place <= 5; ++place)
        cash(place)->setText("0");
}

// The box of the first text that is no number: a place reads its percentage
// before the pool.
QLineEdit* TPrizeSplitCalculation::notANumber(int place) const
{
    long double value = 0;
    for (QLineEdit* box : {percent(place), PrizeToSplit})
        if (!TryStrToFloat(textOf(box), value))
            return box;
    return nullptr;
}

void TPrizeSplitCalculation::BtnCalculateClick(TObject*)
{
    // Places are filled in order; the first text that is no number stops the
    // rest, and the places before it keep their new amounts.
    for (int place = 1; place <= 5; ++place) {
        if (QLineEdit* wrong = notANumber(place)) {
            RefuseText(wrong, std::string("Error! Please use integer values only."));
            return;
        }
        setTextOf(cash(place), FloatToStr(PrizeSplitShare(textOf(PrizeToSplit), textOf(percent(place)))));
    }
}

void TPrizeSplitCalculation::HideBtnClick(TObject*)
{
    close();
}
