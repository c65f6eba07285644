#include "clock/MainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <bit>

#include "clock/SetupWindow.h"
#include "clock/AddPlayerWindow.h"
#include "clock/RebuysAddOnsWindow.h"
#include "clock/TimeBlindsWindow.h"
#include "clock/LicenceWindow.h"
#include "members/MemberListWindow.h"
#include "members/ResultsWindow.h"
#include "platform/Boxes.h"
#include "platform/Errors.h"
#include "platform/Forms.h"
#include "platform/Paths.h"
#include "platform/PictureButton.h"
#include "platform/RadioGroup.h"
#include "platform/StringGrid.h"
#include "platform/Timers.h"
#include "sync/SyncWindow.h"

TForm1* Form1 = nullptr;

bool OnBreak = false;
const double OneSecond = 1.1574074e-05;
static_assert(std::bit_cast<uint64_t>(1.1574074e-05) == 0x3EE845C89E331DFAull);
TDateTime OneMinute = 0.0;
const QColor StateOrangeColour(255, 85, 0);
const QColor StateRedColour(197, 2, 6);
int32_t NextLevel = 1;
int32_t NextBreak = 1;
int32_t CapReleasePlayers = 0;
int32_t BreakBlinkCount = 0;
std::string CapState = "Green";
float MaxBigBlindFraction = 1.0f;
TDateTime TimeToBreak = 0.0;
TDateTime BreakTimeLeft = 0.0;
bool InExtraPeriod = false;
int32_t ExtraPeriodsUsed = 0;

// The start values of the module globals; a fresh main window starts from them.
static void resetModuleGlobals()
{
    OnBreak = false;
    OneMinute = 0.0;
    NextLevel = 1;
    NextBreak = 1;
    CapReleasePlayers = 0;
    BreakBlinkCount = 0;
    CapState = "Green";
    MaxBigBlindFraction = 1.0f;
    TimeToBreak = 0.0;
    BreakTimeLeft = 0.0;
    InExtraPeriod = false;
    ExtraPeriodsUsed = 0;
}

void setFontColour(QLabel* label, const QColor& colour)
{
    // A tick sets the colours every second; only a change restyles and repaints.
    const QVariant shown = label->property("fontColour");
    if (shown.isValid() && shown.value<QColor>() == colour)
        return;
    static const QRegularExpression colourRule(QStringLiteral("(^|;)\\s*color:[^;]*;?"));
    QString sheet = label->styleSheet();
    sheet.replace(colourRule, QStringLiteral("\\1"));
    if (!sheet.isEmpty() && !sheet.trimmed().endsWith(u';'))
        sheet += u';';
    sheet += QStringLiteral(" color: %1;").arg(colour.name());
    label->setStyleSheet(sheet);
    label->setProperty("fontColour", colour);
}

TForm1::TForm1(QWidget* owner)
    : QMainWindow(owner),
      BlindsTimer(new QTimer(this)),
      BreakTimer(new QTimer(this)),
      PausedTimer(new QTimer(this)),
      OpenDialog1(new TFileDialog(FileDialogKind::Open, this)),
      OpenPictureDialog1(new TFileDialog(FileDialogKind::OpenPicture, this)),
      OpenPictureDialog2(new TFileDialog(FileDialogKind::OpenPicture, this))
{
    resetModuleGlobals();
    setupUi(this);
    BlindsTimer->setObjectName("BlindsTimer");
    BreakTimer->setObjectName("BreakTimer");
    PausedTimer->setObjectName("PausedTimer");
    makeClockTimer(BlindsTimer, 1000);
    makeClockTimer(BreakTimer, 1000);
    makeClockTimer(PausedTimer, 1500);
    // Menu captions keep their "&" for the accelerator; the Qt caption is the same.
    PauseTimer->setShortcutContext(Qt::WindowShortcut);
    bindEvents();
    AppDir = "";
    runGuarded([this] { FormCreate(this); });
}

TForm1::~TForm1()
{
}

void TForm1::bindEvents()
{
    connect(Setup1, &QAction::triggered, this, guard(this, &TForm1::Setup1Click));
    connect(LoadGameState1, &QAction::triggered, this, guard(this, &TForm1::LoadGameState1Click));
    connect(LoadGameStateandPrizePool1, &QAction::triggered, this,
            guard(this, &TForm1::LoadGameStateandPrizePool1Click));
    connect(ModifyTimeBlinds, &QAction::triggered, this, guard(this, &TForm1::ModifyTimeBlindsClick));
    connect(UploadSynchronize1, &QAction::triggered, this, guard(this, &TForm1::UploadSynchronize1Click));
    connect(License1, &QAction::triggered, this, guard(this, &TForm1::License1Click));
    connect(PauseTimer, &QAction::triggered, this, guard(this, &TForm1::PauseTimerClick));
    connect(OnlineHelp1, &QAction::triggered, this, guard(this, &TForm1::Help1Click));

    connectTick(BlindsTimer, this, guard(this, &TForm1::BlindsTimerTimer));
    connectTick(BreakTimer, this, guard(this, &TForm1::BreakTimerTimer));
    connectTick(PausedTimer, this, guard(this, &TForm1::PausedTimerTimer));
    connect(ResumeGameBtn, &QPushButton::clicked, this, guard(this, &TForm1::ResumeGameBtnClick));
    connect(PlayersRemaining, &QComboBox::textActivated, this, guard(this, &TForm1::PlayersRemainingChange));
    connect(PlayersTrackBar, &QSlider::valueChanged, this, guard(this, &TForm1::PlayersTrackBar2Change));
    connect(ManualSetBtn, &QPushButton::clicked, this, guard(this, &TForm1::ManualSetBtn1Click));

    bindPictureRule(AddPlayerButton, "AddPlayerBtn", &AppDir);
    bindPictureRule(RemovePlayerButton, "RemovePlayerBtn", &AppDir);
    bindPictureRule(RebuyAddonButton, "RebuyAddonBtn", &AppDir);
    bindPictureRule(ResultsButton, "ResultsBtn", &AppDir,
                    PictureEvents::Enter | PictureEvents::Leave | PictureEvents::Down);
    connect(AddPlayerButton, &PictureButton::clicked, this, guard(this, &TForm1::AddPlayerButtonClick));
    connect(RemovePlayerButton, &PictureButton::clicked, this,
            guard(this, &TForm1::RemovePlayerButtonClick));
    connect(RebuyAddonButton, &PictureButton::clicked, this, guard(this, &TForm1::RebuyAddonButtonClick));
    connect(ResultsButton, &PictureButton::clicked, this, guard(this, &TForm1::ResultsButtonClick));
    connect(ResultsButton, &PictureButton::mouseUp, this, guard(this, &TForm1::ResultsButtonMouseUp));
    connect(TopAd, &PictureButton::doubleClicked, this, guard(this, &TForm1::TopAdClick));
    connect(SideAd, &PictureButton::doubleClicked, this, guard(this, &TForm1::SideAdClick));
}

void TForm1::FormCreate(TObject*)
{
    // Without a window manager the maximised state alone leaves the design size.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    setWindowState(windowState() | Qt::WindowMaximized);
    AppDir = currentFolder();
    PrizePool = 0;

    TopAd->setVisible(true);
    SideAd->setVisible(true);
    setFontColour(Label1, StateRedColour);
    setFontColour(CurrentBlindsLabel, StateRedColour);
    setFontColour(AnteLabel, StateRedColour);

    try {
        TopAd->LoadPicture(AppDir + "\\ads\\topad.jpg");
        SideAd->LoadPicture(AppDir + "\\ads\\sidead.jpg");
    } catch (const std::exception& e) {
        ShowException(e);
    }

    try {
        ConfigDataSet.EmptyDataSet();
        ConfigDataSet.LoadFromFile(AppDir + "\\DefaultGameConfig.xml");
        ConfigDataSet.First();
    } catch (...) {
        ShowSystemMessage("Error while loading game config file!");
    }

    {
        const QSignalBlocker block(PlayersRemaining);
        PlayersRemaining->clear();
        for (int players = 30; players >= 2; --players)
            PlayersRemaining->addItem(QString::number(players));
    }

    NextBlinds1->SetCells(0, 0, "Number Players");
    NextBlinds1->SetCells(1, 0, "Blinds");
    NextBlinds1->SetCells(2, 0, "Ave Stack");

    OneMinute = OneSecond * 60.0;
    CurrentLevel = 1;
}

void TForm1::Setup1Click(TObject*)
{
    ShowModal(StartForm);
}

void TForm1::LoadGameState1Click(TObject*)
{
    ShowMessage("You will now be asked to open a game results file. If your computer crashed mid-game, "
                "use in conjunction with Load Game State to recover the most recent game state, then "
                "Begin a game to resume.");
    OpenDialog1->FileName = "";
    OpenDialog1->InitialDir = AppDir + "\\Export";
    OpenDialog1->Filter = "";
    if (OpenDialog1->Execute())
        AddPlayerFromList->ImportGameState(OpenDialog1->FileName);
}

void TForm1::ModifyTimeBlindsClick(TObject*)
{
    ShowModal(TimeBlindsForm);
}

void TForm1::UploadSynchronize1Click(TObject*)
{
    ShowModeless(SyncForm);
}

void TForm1::License1Click(TObject*)
{
    ShowModeless(LicenseForm);
}

void TForm1::AddPlayerButtonClick(TObject*)
{
    ShowModeless(AddPlayerForm);
}

void TForm1::RebuyAddonButtonClick(TObject*)
{
    ShowModeless(AddOnForm);
}

void TForm1::ResultsButtonClick(TObject*)
{
    if (StartForm->PlayerRegistations->ItemIndex() != 0)
        ShowMessage("Player registrations must be enabled to record results (see Start/Config/Reset on top menu).");
    else
        ShowModeless(ResultsForm);
    ResultsButton->LoadPicture(AppDir + "//images//ResultsBtn.jpg");
}

void TForm1::ResultsButtonMouseUp(TObject*)
{
    if (StartForm->PlayerRegistations->ItemIndex() == 0)
        ResultsButton->LoadPicture(AppDir + "//images//ResultsBtnOver.jpg");
    else
        ResultsButton->LoadPicture(AppDir + "//images//ResultsBtn.jpg");
}

void TForm1::LoadGameStateandPrizePool1Click(TObject*)
{
    ShowMessage("Last game state and prize pool will now be loaded. This is useful if your computer crashed "
                "mid-game. Starting the game now will not cause any prize values to rezero. Use in conjunction "
                "with load registrations/results to fully recover a game with player registrations. Begin Game "
                "to resume from last known state.");
    StartForm->LoadGameState();
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // A prize the results window refuses keeps the program open with the
    // keys in its cell, as that window's own close does.
    bool leaving = true;
    if (ResultsForm && ResultsForm->isVisible())
        runGuarded([&] { leaving = ResultsForm->leavingBoxAccepted(); });
    if (!leaving) {
        event->ignore();
        return;
    }
    // The program ends with the main window, whatever other windows are shown.
    event->accept();
    QApplication::quit();
}
