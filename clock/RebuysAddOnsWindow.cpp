#include "clock/RebuysAddOnsWindow.h"

#include "clock/MainWindow.h"
#include "clock/PrizeSplitWindow.h"
#include "clock/SetupWindow.h"
#include "platform/ControlExit.h"
#include "platform/Convert.h"
#include "platform/Errors.h"
#include "platform/Forms.h"
#include "platform/PictureButton.h"
#include "platform/QtText.h"

TAddOnForm* AddOnForm = nullptr;

namespace {

std::string currencySymbol()
{
    return StartForm->CurrencySymbolText();
}

void showNumber(QLineEdit* edit, int32_t value)
{
    edit->setText(toQ(IntToStr(value)));
}

// A whole number typed in one of this window's boxes. Any other text is
// refused there, with the conversion's own words, so that the operator's
// next keys replace it; the click then stops.
bool typedNumber(QLineEdit* box, int32_t& value)
{
    try {
        value = numberIn(box);
        return true;
    } catch (const EConvertError& e) {
        RefuseText(box, e.Message + ".");
        return false;
    }
}

} // namespace

TAddOnForm::TAddOnForm(QWidget* owner)
    : QDialog(owner)
{
    setupUi(this);
    bindEvents();
    runGuarded([this] { FormCreate(this); });
}

TAddOnForm::~TAddOnForm()
{
}

void TAddOnForm::bindEvents()
{
    bindPictureRule(RebuyBtn, "RebuyBtn", &Form1->AppDir);
    bindPictureRule(AddOnBtn, "AddOnBtn", &Form1->AppDir);
    bindPictureRule(AddChipsBtn, "AddChipsBtn", &Form1->AppDir);
    bindPictureRule(AddCashBtn, "AddCashBtn", &Form1->AppDir);
    bindPictureRule(HideBtn, "HideWindowBtn1", &Form1->AppDir);
    bindPictureRule(CalcPrizeSplitBtn, "CalcPrizeSplitBtn", &Form1->AppDir);

    connect(RebuyBtn, &PictureButton::clicked, this, guard(this, &TAddOnForm::BtnRebuyClick));
    connect(AddOnBtn, &PictureButton::clicked, this, guard(this, &TAddOnForm::BtnAddOnClick));
    connect(AddChipsBtn, &PictureButton::clicked, this, guard(this, &TAddOnForm::AddOnButtonClick));
    connect(AddCashBtn, &PictureButton::clicked, this, guard(this, &TAddOnForm::BtnAddToPrizeClick));
    connect(HideBtn, &PictureButton::clicked, this, guard(this, &TAddOnForm::BtnHideWindowClick));
    connect(CalcPrizeSplitBtn, &PictureButton::clicked, this, guard(this, &TAddOnForm::BtnPrizeSplitClick));

    connect(BtnRebuy, &QPushButton::clicked, this, guard(this, &TAddOnForm::BtnRebuyClick));
    connect(BtnAddOn, &QPushButton::clicked, this, guard(this, &TAddOnForm::BtnAddOnClick));
    connect(AddOnButton, &QPushButton::clicked, this, guard(this, &TAddOnForm::AddOnButtonClick));
    connect(BtnAddToPrize, &QPushButton::clicked, this, guard(this, &TAddOnForm::BtnAddToPrizeClick));
    connect(BtnHideWindow, &QPushButton::clicked, this, guard(this, &TAddOnForm::BtnHideWindowClick));
    connect(BtnPrizeSplit, &QPushButton::clicked, this, guard(this, &TAddOnForm::BtnPrizeSplitClick));
}

void TAddOnForm::FormCreate(TObject*)
{
    AddOnPrize = 0;
    AddOnChipsTotal = 0;
    ManualCashTotal = 0;
    ManualChipsTotal = 0;
    for (QLineEdit* count : {NumRebuys, NumAddOns, AddOnTotal, ManualAdjustChips})
        count->setText("0");
    const QString zero = toQ(currencySymbol() + "0");
    for (QLineEdit* money : {TotalExtraCash, ManualAdjustCash, PlayerEntries, NonCashPrizeValue, Shortfall})
        money->setText(zero);
}

// The totals of rebuys and add-ons alone, without the manual adjustments.
void TAddOnForm::showExtraChips()
{
    showNumber(AddOnTotal, wrappingSub(AddOnChipsTotal, ManualChipsTotal));
}

void TAddOnForm::showExtraCash(const std::string& symbol)
{
    TotalExtraCash->setText(toQ(symbol + IntToStr(wrappingSub(AddOnPrize, ManualCashTotal))));
}

// Each click reads every text it needs before it changes anything, so a text
// that is no whole number leaves the money, the chips and the counts as they
// were; the totals and counts change before the game state is saved. The
// set-up window's costs and chips and the read-only counts are no boxes the
// operator types in here: their errors go to the exception box.
void TAddOnForm::BtnRebuyClick(TObject*)
{
    const int32_t cost = numberIn(StartForm->RebuyCost);
    const int32_t chips = numberIn(StartForm->RebuyChips);
    const int32_t rebuys = numberIn(NumRebuys);

    AddOnPrize = wrappingAdd(AddOnPrize, cost);
    showExtraCash(currencySymbol());
    AddOnChipsTotal = wrappingAdd(AddOnChipsTotal, chips);
    showExtraChips();
    showNumber(NumRebuys, wrappingAdd(rebuys, 1));

    Form1->UpdatePrizePool();
    Form1->RecalcBlindsCap();
}

void TAddOnForm::BtnAddOnClick(TObject*)
{
    int32_t addOns = 0;
    if (!typedNumber(NumberOfAddOns, addOns))
        return;
    const int32_t cost = numberIn(StartForm->AddOnCost);
    const int32_t chips = numberIn(StartForm->AddOnChips);
    const int32_t counted = numberIn(NumAddOns);

    AddOnPrize = wrappingAdd(AddOnPrize, wrappingMul(cost, addOns));
    showExtraCash(currencySymbol());
    AddOnChipsTotal = wrappingAdd(AddOnChipsTotal, wrappingMul(chips, addOns));
    showExtraChips();
    showNumber(NumAddOns, wrappingAdd(counted, addOns));

    Form1->UpdatePrizePool();
    Form1->RecalcBlindsCap();
}

void TAddOnForm::AddOnButtonClick(TObject*)
{
    int32_t chips = 0;
    if (!typedNumber(AddOnAmount, chips))
        return;

    AddOnChipsTotal = wrappingAdd(AddOnChipsTotal, chips);
    ManualChipsTotal = wrappingAdd(ManualChipsTotal, chips);
    showExtraChips();
    showNumber(ManualAdjustChips, ManualChipsTotal);

    // Manual chips leave the prize pool alone, so the state is saved directly.
    StartForm->SaveGameState();
    Form1->RecalcBlindsCap();
}

void TAddOnForm::BtnAddToPrizeClick(TObject*)
{
    int32_t cash = 0;
    if (!typedNumber(CashToAdd, cash))
        return;

    AddOnPrize = wrappingAdd(AddOnPrize, cash);
    ManualCashTotal = wrappingAdd(ManualCashTotal, cash);
    const std::string symbol = currencySymbol();
    showExtraCash(symbol);
    ManualAdjustCash->setText(toQ(symbol + IntToStr(ManualCashTotal)));

    Form1->UpdatePrizePool();
}

void TAddOnForm::BtnPrizeSplitClick(TObject*)
{
    ShowModeless(PrizeSplitCalculation);
}

void TAddOnForm::BtnHideWindowClick(TObject*)
{
    close();
}
