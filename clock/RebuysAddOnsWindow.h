#pragma once
// The rebuys and add-ons window, from the main window's rebuy/add-on button: the
// running totals of the chips and cash that enter the event after the buy-ins,
// and how the prize pool is made up.
#include <QDialog>
#include <cstdint>
#include <string>

#include "platform/HandlerGuard.h"

#include "ui_RebuysAddOnsWindow.h"

class TAddOnForm : public QDialog, public Ui::TAddOnForm {
    Q_OBJECT
public:
    explicit TAddOnForm(QWidget* owner);
    ~TAddOnForm() override;

    // Cash added to the prize pool by rebuys, add-ons and manual cash.
    int32_t AddOnPrize = 0;
    // Chips added by rebuys, add-ons and manual chips.
    int32_t AddOnChipsTotal = 0;
    int32_t ManualCashTotal = 0;
    int32_t ManualChipsTotal = 0;

    // Zeroes the totals and their displays; a new game that rezeroes the money calls it too.
    void FormCreate(TObject* Sender);
    void BtnRebuyClick(TObject* Sender);
    void BtnAddOnClick(TObject* Sender);
    void AddOnButtonClick(TObject* Sender);
    void BtnAddToPrizeClick(TObject* Sender);
    void BtnPrizeSplitClick(TObject* Sender);
    void BtnHideWindowClick(TObject* Sender);

private:
    void bindEvents();
    void showExtraChips();
    void showExtraCash(const std::string& symbol);
};

extern TAddOnForm* AddOnForm;

// Money and chip counts are 32-bit and wrap on overflow; the arithmetic runs
// unsigned so that the wrap is defined.
inline int32_t wrappingAdd(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t wrappingSub(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
inline int32_t wrappingMul(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
