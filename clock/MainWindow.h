#pragma once
// The main window, shown maximised at start-up: the tournament clock, players
// remaining, average stack, prize pool, the capped-blinds, break and pause panels,
// the advertisement pictures and the picture buttons, and the menu that reaches
// every window.
#include <QColor>
#include <QMainWindow>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "data/ClientDataSet.h"
#include "platform/FileDialogs.h"
#include "platform/HandlerGuard.h"
#include "platform/MediaPlayer.h"
#include "platform/TimeValue.h"

#include "ui_MainWindow.h"

class QTimer;

class TForm1 : public QMainWindow, public Ui::TForm1 {
    Q_OBJECT
public:
    explicit TForm1(QWidget* owner = nullptr);
    ~TForm1() override;

    std::string AppDir;
    int32_t CurrentLevel = 0;
    int32_t PrizePool = 0;
    TDateTime LevelTimeLeft = 0.0;

    TClientDataSet PlayerListDataSet{"PlayerListDataSet"};
    TClientDataSet NewPlayersDataSet{"NewPlayersDataSet"};
    TClientDataSet UpdatedPlayersDataSet{"UpdatedPlayersDataSet"};
    // The registration and prize records as the window holds them before
    // the first registration file is made or loaded.
    TClientDataSet RegisteredPlayersDataSet{
        "RegisteredPlayersDataSet", {{"PlayerID", FieldKind::Integer}, {"FinishPos", FieldKind::Integer}}};
    TClientDataSet RegisteredPrizesDataSet{"RegisteredPrizesDataSet",
                                           {{"FinishPos", FieldKind::Integer},
                                            {"PrizeValue", FieldKind::Integer},
                                            {"Description", FieldKind::Text, 50}}};
    TClientDataSet ConfigDataSet{"ConfigDataSet"};

    QTimer* BlindsTimer;
    QTimer* BreakTimer;
    QTimer* PausedTimer;
    TFileDialog* OpenDialog1;
    TFileDialog* OpenPictureDialog1;
    TFileDialog* OpenPictureDialog2;
    MediaPlayer* MediaPlayer1 = new MediaPlayer(this);

    void FormCreate(TObject* Sender);
    void Setup1Click(TObject* Sender);
    void LoadGameState1Click(TObject* Sender);
    void ModifyTimeBlindsClick(TObject* Sender);
    void UploadSynchronize1Click(TObject* Sender);
    void License1Click(TObject* Sender);
    void AddPlayerButtonClick(TObject* Sender);
    void RebuyAddonButtonClick(TObject* Sender);
    void ResultsButtonClick(TObject* Sender);
    void ResultsButtonMouseUp(TObject* Sender);

    void LoadGameStateandPrizePool1Click(TObject* Sender);

    // Level and break clocks
    void BlindsTimerTimer(TObject* Sender);
    void BreakTimerTimer(TObject* Sender);
    void PausedTimerTimer(TObject* Sender);
    void PauseTimerClick(TObject* Sender);
    void ResumeGameBtnClick(TObject* Sender);
    // Blind level change
    void SetBlindLevel();
    void RefreshLevelClock();
    // Capped blinds, players remaining and average stack
    void PlayersRemainingChange(TObject* Sender);
    void RecalcBlindsCap();
    void SetupPlayersRemaining();
    void AddRemainingPlayer();
    void PlayersTrackBar2Change(TObject* Sender);
    void ManualSetBtn1Click(TObject* Sender);
    // Beginning a game
    void BeginGame();
    // Every setting and table cell that the game reads as a whole number,
    // checked before anything of a new game changes: the text to show the
    // operator (one line per box or row that is wrong), or "" when all is well.
    // first, when given, gets the box or table cell its first line names.
    struct NamedSetting {
        QWidget* box = nullptr;
        StringGrid* table = nullptr;
        int col = 0;
        int row = 0;
    };
    std::string CheckGameSettings(NamedSetting* first = nullptr) const;
    // What BEGIN GAME says of a row of the blinds or breaks table, one line
    // per fault ("" for a good row or one of blanks only); col, when given,
    // gets the column of the first cell named.
    std::vector<std::string> TableRowFaults(const StringGrid* table, int row, int* col = nullptr) const;
    // Prize pool and runners (MainWindowMoney.cpp)
    void UpdatePrizePool();
    void AddRunner();
    void RemoveRunner();
    void RemovePlayerButtonClick(TObject* Sender);
    // News page, web pages and advertisement pictures (MainWindowWeb.cpp)
    void FormShow(TObject* Sender);
    std::string GetAssociatedProgram(const std::string& extension);
    void OpenURL(const std::string& address);
    void Help1Click(TObject* Sender);
    void TopAdClick(TObject* Sender);
    void SideAdClick(TObject* Sender);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void bindEvents();

    // Clock internals (MainWindowClock.cpp)
    void runClockTick(void (TForm1::*tick)());
    void levelTick();
    void breakTick();
    void startBreak();
    void endLevel();
    void setUpNextBreak();
    void announce(const std::string& fileName);
    bool levelTimeRunOut() const;
    void setLevelTime();
    bool clockPaused() const;
    int32_t maxExtraIntervals();
    bool extraTimeIntervalUsable();
    void fillCapAverages();
    void fillCapReleases();
    void showAverageStack();
    std::string playersRemainingText() const;
    void setPlayersRemainingText(const std::string& text);
    void fillPlayersChoices(int32_t runners);
    // An operator must hear of a bad setting once, not on every tick: a
    // message is shown once per key until forgetTold(key) says the setting
    // reads well again. Messages wait until the tick or handler is done.
    void tellOnce(const std::string& key, const std::string& message);
    void forgetTold(const std::string& key);
    void showToldMessages();

    std::set<std::string> toldKeys_;
    std::vector<std::string> toldPending_;
    bool toldPosted_ = false;
    int tickDepth_ = 0;
    int tickBoxesOpen_ = 0;
    std::set<std::string> tickFaultsShown_;
    TDateTime lastLevelLength_ = 15.0 / (24 * 60);
    bool newsStepDone_ = false;
};

extern TForm1* Form1;

// The cap table and the players-remaining choices hold a row per count; a
// mistyped runner count must not make millions of them.
constexpr int32_t MaxRunners = 10000;

// Module globals shared by the clock routines; none is saved in a file.
extern bool OnBreak;
extern const double OneSecond;
extern TDateTime OneMinute;
extern const QColor StateOrangeColour;
extern const QColor StateRedColour;
extern int32_t NextLevel;
extern int32_t NextBreak;
extern int32_t CapReleasePlayers;
extern int32_t BreakBlinkCount;
extern std::string CapState;
extern float MaxBigBlindFraction;
extern TDateTime TimeToBreak;
extern TDateTime BreakTimeLeft;
extern bool InExtraPeriod;
extern int32_t ExtraPeriodsUsed;

// Puts a label's font colour in its style sheet, keeping the rest of it.
void setFontColour(class QLabel* label, const QColor& colour);
