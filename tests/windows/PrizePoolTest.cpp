// The prize pool and its displays, and the runner count raised and lowered
// one at a time.
#include <QComboBox>
#include <QLineEdit>
#include <QSlider>
#include <QTest>

#include "clock/MainWindow.h"
#include "clock/PrizeSplitWindow.h"
#include "clock/SetupWindow.h"
#include "clock/RebuysAddOnsWindow.h"
#include "platform/Boxes.h"
#include "platform/Errors.h"
#include "platform/PictureButton.h"
#include "platform/QtText.h"
#include "tests/support/AppDirFixture.h"

namespace {

std::string players()
{
    return fromQ(Form1->PlayersRemaining->currentText());
}

std::vector<std::string> choices()
{
    std::vector<std::string> items;
    for (int i = 0; i < Form1->PlayersRemaining->count(); ++i)
        items.push_back(fromQ(Form1->PlayersRemaining->itemText(i)));
    return items;
}

std::vector<std::string> countsDownFrom(int top)
{
    std::vector<std::string> items;
    for (int n = top; n >= 2; --n)
        items.push_back(std::to_string(n));
    return items;
}

class PrizePool : public AppDirFixture {
protected:
    void SetUp() override
    {
        AppDirFixture::SetUp();
        createForms();
        setMoney("20", "10", "50", "300", "$");
        BoxScript::clear();
    }
    static void setMoney(const char* runners, const char* buyIn, const char* nonCash, const char* minimum,
                         const char* symbol)
    {
        StartForm->Runners->setText(runners);
        StartForm->BuyInCost->setText(buyIn);
        StartForm->NonCashPrizeValue->setText(nonCash);
        StartForm->MinPrize->setText(minimum);
        StartForm->CurrencySymbol->setText(symbol);
    }
    static void setPlayers(const char* count)
    {
        Form1->PlayersRemaining->setEditText(count);
    }
};

} // namespace

struct PoolCase {
    const char* name;
    const char* runners;
    const char* buyIn;
    int32_t addOnPrize;
    const char* nonCash;
    const char* minimum;
    const char* symbol;
    int32_t pool;
    const char* entries;
    const char* shortfall;
};

TEST_F(PrizePool, WritesEveryDisplayFromItsInputs)
{
    const PoolCase cases[] = {
        {"guarantee tops up the worked example", "20", "10", 0, "50", "300", "$", 300, "$200", "$50"},
        {"guarantee equal to the pool", "20", "10", 0, "50", "250", "$", 250, "$200", "$0"},
        {"guarantee one unit above", "20", "10", 0, "50", "251", "$", 251, "$200", "$1"},
        {"rebuys and add-ons add in", "20", "10", 120, "50", "300", "$", 370, "$200", "$0"},
        {"cash taken out lowers the pool", "20", "10", -100, "50", "100", "$", 150, "$200", "$0"},
        {"guarantee still applies after cash out", "20", "10", -100, "50", "200", "$", 200, "$200", "$50"},
        {"symbol used as typed", "3", "25", 0, "0", "0", "EUR ", 75, "EUR 75", "EUR 0"},
        {"no symbol", "3", "25", 0, "0", "0", "", 75, "75", "0"},
        {"entries wrap at 32 bits", "100000", "100000", 0, "0", "0", "$", 1410065408, "$1410065408", "$0"},
        // 50000 x 50000 wraps below zero, so the guarantee (signed) is larger.
        {"negative wrap falls under the guarantee", "50000", "50000", 0, "0", "300", "$", 300, "$-1794967296",
         "$1794967596"},
        // The sum wraps below zero too; the shortfall is a 32-bit difference as well.
        {"sum wraps at 32 bits", "1", "2147483647", 1, "0", "0", "$", 0, "$2147483647", "$-2147483648"},
        {"hexadecimal and blanks convert", " $14", "x0A", 0, "0", "0", "$", 200, "$200", "$0"},
    };
    for (const PoolCase& c : cases) {
        SCOPED_TRACE(c.name);
        setMoney(c.runners, c.buyIn, c.nonCash, c.minimum, c.symbol);
        AddOnForm->AddOnPrize = c.addOnPrize;
        Form1->UpdatePrizePool();
        const std::string pool = c.symbol + std::to_string(c.pool);
        EXPECT_EQ(Form1->PrizePool, c.pool);
        EXPECT_EQ(textOf(AddOnForm->PlayerEntries), c.entries);
        EXPECT_EQ(textOf(AddOnForm->NonCashPrizeValue), std::string(c.symbol) + c.nonCash);
        EXPECT_EQ(textOf(AddOnForm->Shortfall), c.shortfall);
        EXPECT_EQ(fromQ(Form1->PrizeLabel->text()), "PRIZE POOL: " + pool);
        EXPECT_EQ(textOf(AddOnForm->TotalPrizePool), pool);
        EXPECT_EQ(textOf(PrizeSplitCalculation->PrizeToSplit), std::to_string(c.pool));
    }
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{});
}

TEST_F(PrizePool, NonCashValueIsShownAsTyped)
{
    setMoney("20", "10", " 0x32", "0", "$");
    Form1->UpdatePrizePool();
    EXPECT_EQ(Form1->PrizePool, 250);
    EXPECT_EQ(textOf(AddOnForm->NonCashPrizeValue), "$ 0x32");
}

TEST_F(PrizePool, TextThatIsNoWholeNumberFailsAtItsStepAndEarlierDisplaysStay)
{
    Form1->UpdatePrizePool();  // the worked example on every display
    struct Case { QLineEdit* box; bool entriesWritten; };
    const Case cases[] = {
        {StartForm->Runners, false},
        {StartForm->BuyInCost, false},
        {StartForm->NonCashPrizeValue, false},
        {StartForm->MinPrize, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box->objectName().toStdString());
        setMoney("30", "10", "50", "300", "$");
        c.box->setText("12abc");
        try {
            Form1->UpdatePrizePool();
            ADD_FAILURE() << "no conversion error";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message, "'12abc' is not a valid integer value");
        }
        EXPECT_EQ(textOf(AddOnForm->PlayerEntries), c.entriesWritten ? "$300" : "$200");
        EXPECT_EQ(textOf(AddOnForm->Shortfall), "$50");
        EXPECT_EQ(fromQ(Form1->PrizeLabel->text()), "PRIZE POOL: $300");
        EXPECT_EQ(textOf(PrizeSplitCalculation->PrizeToSplit), "300");
    }
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{});
}

TEST_F(PrizePool, SavesTheGameStateWithTheNewValues)
{
    std::filesystem::remove(path("CurrentGameState.xml"));
    setMoney("12", "10", "0", "0", "$");
    Form1->UpdatePrizePool();
    TClientDataSet state("state");
    state.LoadFromFile(path("CurrentGameState.xml"));
    state.First();
    EXPECT_EQ(state.FieldByName("Runners").GetAsInteger(), 12);
    EXPECT_EQ(state.FieldByName("BuyIn").GetAsInteger(), 10);
}

using Runners = PrizePool;

struct RunnerCase {
    const char* runners;
    const char* players;
    const char* runnersAfter;
    const char* playersAfter;
};

TEST_F(Runners, AddRunnerRaisesRunnersAndPlayersWithinTheCount)
{
    const RunnerCase cases[] = {
        {"10", "10", "11", "11"},
        {"10", "7", "11", "8"},
    };
    for (const RunnerCase& c : cases) {
        SCOPED_TRACE(std::string(c.runners) + " runners, " + c.players + " players");
        StartForm->Runners->setText(c.runners);
        setPlayers(c.players);
        Form1->AddRunner();
        EXPECT_EQ(textOf(StartForm->Runners), c.runnersAfter);
        EXPECT_EQ(players(), c.playersAfter);
        EXPECT_EQ(choices(), countsDownFrom(11));
        EXPECT_EQ(Form1->PlayersTrackBar->maximum(), 11);
        EXPECT_EQ(fromQ(Form1->PrizeLabel->text()), "PRIZE POOL: $300");  // 110 + 50, topped up
        EXPECT_EQ(textOf(AddOnForm->PlayerEntries), "$110");
    }
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{});
}

TEST_F(Runners, AddRunnerSwallowsAPrizePoolFailureAndStillCountsThePlayer)
{
    StartForm->Runners->setText("10");
    StartForm->BuyInCost->setText("ten");
    setPlayers("7");
    Form1->AddRunner();
    EXPECT_EQ(textOf(StartForm->Runners), "11");
    EXPECT_EQ(players(), "8");
    EXPECT_EQ(choices(), countsDownFrom(11));
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{});
}

TEST_F(Runners, AddRunnerWithABadRunnerCountGoesToTheCallerAndChangesNothing)
{
    StartForm->Runners->setText("ten");
    setPlayers("7");
    EXPECT_THROW(Form1->AddRunner(), EConvertError);
    EXPECT_EQ(textOf(StartForm->Runners), "ten");
    EXPECT_EQ(players(), "7");
}

TEST_F(Runners, AddRunnerBelowTwoLeavesTheSliderAndGivesNoChoices)
{
    StartForm->Runners->setText("0");
    Form1->PlayersTrackBar->setMaximum(30);
    setPlayers("0");
    Form1->AddRunner();
    EXPECT_EQ(textOf(StartForm->Runners), "1");
    EXPECT_EQ(Form1->PlayersTrackBar->maximum(), 30);
    EXPECT_EQ(choices(), std::vector<std::string>{});
    EXPECT_EQ(textOf(AddOnForm->PlayerEntries), "$10");
}

TEST_F(Runners, RemoveRunnerLowersRunnersAndPlayers)
{
    StartForm->Runners->setText("10");
    setPlayers("7");
    Form1->RemoveRunner();
    EXPECT_EQ(textOf(StartForm->Runners), "9");
    EXPECT_EQ(players(), "6");
    EXPECT_EQ(choices(), countsDownFrom(9));
    EXPECT_EQ(Form1->PlayersTrackBar->maximum(), 9);
    EXPECT_EQ(textOf(AddOnForm->PlayerEntries), "$90");
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{});
}

TEST_F(Runners, RemoveRunnerOfTheLastPlayerShowsZero)
{
    StartForm->Runners->setText("3");
    setPlayers("1");
    Form1->RemoveRunner();
    EXPECT_EQ(textOf(StartForm->Runners), "2");
    EXPECT_EQ(players(), "0");
    EXPECT_EQ(fromQ(Form1->PlayersRemainingLbl->text()), "0");
    EXPECT_EQ(fromQ(Form1->ManualPlayersLbl->text()), "0");
    EXPECT_EQ(Form1->PlayersTrackBar->value(), Form1->PlayersTrackBar->minimum());
    EXPECT_EQ(textOf(AddOnForm->PlayerEntries), "$20");
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{});
}

TEST_F(Runners, RemoveRunnerBeforeAGameUpdatesTheMoneyAndTheCount)
{
    StartForm->Runners->setText("10");
    setPlayers("0");
    Form1->PlayersRemainingLbl->setText("30");
    Form1->RemoveRunner();
    EXPECT_EQ(textOf(StartForm->Runners), "9");
    EXPECT_EQ(players(), "0");
    EXPECT_EQ(fromQ(Form1->PlayersRemainingLbl->text()), "30");
    EXPECT_EQ(textOf(AddOnForm->PlayerEntries), "$90");
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{});
}

TEST_F(Runners, RemoveRunnerAtZeroRunnersOnlyRecomputesThePool)
{
    StartForm->Runners->setText("0");
    setPlayers("5");
    AddOnForm->AddOnPrize = 400;
    Form1->RemoveRunner();
    EXPECT_EQ(textOf(StartForm->Runners), "0");
    EXPECT_EQ(players(), "5");
    EXPECT_EQ(fromQ(Form1->PrizeLabel->text()), "PRIZE POOL: $450");
}

TEST_F(Runners, RemoveRunnerWithABadPlayersCountGoesToTheCallerBeforeThePool)
{
    StartForm->Runners->setText("10");
    Form1->UpdatePrizePool();
    setPlayers("many");
    EXPECT_THROW(Form1->RemoveRunner(), EConvertError);
    EXPECT_EQ(textOf(StartForm->Runners), "9");
    EXPECT_EQ(textOf(AddOnForm->PlayerEntries), "$100");  // the pool was not recomputed
}

TEST_F(Runners, RemovePlayerButtonStopsAtTwo)
{
    struct Case { const char* before; const char* after; };
    const Case cases[] = {{"3", "2"}, {"2", "2"}, {"1", "1"}, {"0", "0"}, {"-2147483648", "-2147483648"}};
    StartForm->Runners->setText("10");
    Form1->UpdatePrizePool();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        setPlayers(c.before);
        Form1->RemovePlayerButtonClick(Form1);
        EXPECT_EQ(players(), c.after);
        EXPECT_EQ(textOf(StartForm->Runners), "10");
    }
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{});
}

TEST_F(Runners, RemovePlayerPictureButtonRunsTheCommand)
{
    Form1->show();
    setPlayers("5");
    QTest::mouseClick(Form1->RemovePlayerButton, Qt::LeftButton);
    EXPECT_EQ(players(), "4");
    EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{});
}
