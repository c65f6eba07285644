// The main window's prize pool and runner count.
#include "clock/MainWindow.h"

#include <QComboBox>
#include <QSlider>

#include "clock/PrizeSplitWindow.h"
#include "clock/SetupWindow.h"
#include "clock/RebuysAddOnsWindow.h"
#include "platform/Convert.h"
#include "platform/QtText.h"

void TForm1::UpdatePrizePool()
{
    const std::string symbol = StartForm->CurrencySymbolText();
    const int32_t entries = wrappingMul(numberIn(StartForm->Runners), numberIn(StartForm->BuyInCost));
    const std::string nonCash = fromQ(StartForm->NonCashPrizeValue->text());
    PrizePool = wrappingAdd(wrappingAdd(entries, AddOnForm->AddOnPrize), StrToInt(nonCash));

    AddOnForm->PlayerEntries->setText(toQ(symbol + IntToStr(entries)));
    AddOnForm->NonCashPrizeValue->setText(toQ(symbol + nonCash));

    const int32_t minimum = numberIn(StartForm->MinPrize);
    if (minimum > PrizePool) {
        AddOnForm->Shortfall->setText(toQ(symbol + IntToStr(wrappingSub(minimum, PrizePool))));
        PrizePool = minimum;
    } else {
        AddOnForm->Shortfall->setText(toQ(symbol + "0"));
    }

    PrizeLabel->setText(toQ("PRIZE POOL: " + symbol + IntToStr(PrizePool)));
    AddOnForm->TotalPrizePool->setText(toQ(symbol + IntToStr(PrizePool)));
    PrizeSplitCalculation->PrizeToSplit->setText(toQ(IntToStr(PrizePool)));

    // A failed save shows its own message.
    StartForm->SaveGameState();
}

void TForm1::AddRunner()
{
    const int32_t runners = wrappingAdd(numberIn(StartForm->Runners), 1);
    StartForm->Runners->setText(toQ(IntToStr(runners)));
    try {
        if (runners >= PlayersTrackBar->minimum())
            PlayersTrackBar->setMaximum(runners);
        fillPlayersChoices(runners);
        UpdatePrizePool();
    } catch (...) {
    }
    AddRemainingPlayer();
}

void TForm1::RemoveRunner()
{
    const int32_t runners = numberIn(StartForm->Runners);
    if (runners > 0) {
        StartForm->Runners->setText(toQ(IntToStr(runners - 1)));
        try {
            if (runners - 1 >= PlayersTrackBar->minimum())
                PlayersTrackBar->setMaximum(runners - 1);
            fillPlayersChoices(runners - 1);
        } catch (...) {
        }
        const int32_t players = StrToInt(playersRemainingText());
        if (players >= 1) {
            setPlayersRemainingText(IntToStr(players - 1));
            if (players - 1 > 0) {
                PlayersRemainingChange(this);
                RecalcBlindsCap();
            } else {
                PlayersRemainingLbl->setText("0");
                PlayersTrackBar->setValue(0);
                ManualPlayersLbl->setText("0");
            }
        }
    }
    UpdatePrizePool();
}

void TForm1::RemovePlayerButtonClick(TObject*)
{
    const int32_t players = StrToInt(playersRemainingText());
    if (int64_t(players) - 1 >= 2) {
        setPlayersRemainingText(IntToStr(players - 1));
        PlayersRemainingChange(this);
    }
}
