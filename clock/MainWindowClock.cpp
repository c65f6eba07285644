// The main window's level and break clocks, blind level change, capped blinds,
// players remaining, average stack and the beginning of a game.
#include "clock/MainWindow.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <limits>

#include "clock/SetupWindow.h"
#include "clock/RebuysAddOnsWindow.h"
#include "platform/Boxes.h"
#include "platform/Convert.h"
#include "platform/Errors.h"
#include "platform/QtText.h"
#include "platform/RadioGroup.h"
#include "platform/StringGrid.h"
#include "platform/Timers.h"

namespace {

const QColor Black(0, 0, 0);
const QColor Green(0, 128, 0);

// A text that a variant cannot take as a number.
class EVariantTypeCastError : public Exception { using Exception::Exception; };
class ERangeError : public Exception { using Exception::Exception; };

// The longest level, break or extra period the time encoding takes.
constexpr int32_t MinutesPerDay = 24 * 60;

std::string blindsCell(int col, int row)
{
    return StartForm->BlindsGrid->Cells(col, row);
}

std::string breaksCell(int col, int row)
{
    return StartForm->BreaksGrid->Cells(col, row);
}

bool isBlank(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t'; });
}

// A variant holding text, read as a double: blanks around a decimal number.
double variantToDouble(const std::string& text)
{
    size_t begin = text.find_first_not_of(" \t");
    size_t end = text.find_last_not_of(" \t");
    double value = 0;
    if (begin != std::string::npos) {
        const char* first = text.data() + begin;
        const char* last = text.data() + end + 1;
        if (*first == '+')
            ++first;
        const char* digits = first + (first < last && *first == '-');
        if (digits < last && (std::isdigit(static_cast<unsigned char>(*digits)) || *digits == '.')) {
            const auto [ptr, ec] = std::from_chars(first, last, value);
            if (ec == std::errc() && ptr == last && std::isfinite(value))
                return value;
        }
    }
    throw EVariantTypeCastError("Could not convert variant of type (String) into type (Double)");
}

// Round to the nearest, halves to even, into 32 bits.
int32_t roundToInt32(double value)
{
    const double rounded = std::nearbyint(value);
    if (!(rounded >= std::numeric_limits<int32_t>::min() && rounded <= std::numeric_limits<int32_t>::max()))
        throw ERangeError("Range check error");
    return static_cast<int32_t>(rounded);
}

// (runners x starting chips + added chips) / players, rounded halves to even.
int32_t averageStackFor(double players)
{
    const double runners = variantToDouble(textOf(StartForm->Runners));
    const double chips = variantToDouble(textOf(StartForm->StartingChips));
    const double dividend = runners * chips + AddOnForm->AddOnChipsTotal;
    if (players == 0) {
        if (dividend == 0)
            throw EInvalidOp("Invalid floating point operation");
        throw EZeroDivide("Floating point division by zero");
    }
    return roundToInt32(dividend / players);
}

// Minutes as hours and minutes of a time value; false when the encoding
// would refuse them (below 0, a day or more).
bool minutesAsTime(int32_t minutes, TDateTime& time)
{
    if (minutes < 0 || minutes >= MinutesPerDay)
        return false;
    int32_t hours = 0;
    if (minutes > 59) {
        hours = minutes / 60;
        minutes -= 60 * hours;
    }
    time = EncodeTime(hours, minutes, 0, 0);
    return true;
}

std::string quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

std::string selectedText(const QComboBox* combo)
{
    const int index = combo->currentIndex();
    return index >= 0 ? fromQ(combo->itemText(index)) : std::string();
}

// The selected entry of an editable list: a typed text that is no entry's
// selects nothing.
int selectedIndex(const QComboBox* combo)
{
    const int index = combo->currentIndex();
    if (index < 0 || combo->itemText(index) != combo->currentText())
        return -1;
    return index;
}

const char* const ExtraIntervalsBox = "Max number of extra intervals before increasing blinds";
const char* const ExtraTimeBox = "Interval for extra time periods";

} // namespace

// ---------------------------------------------------------------------------
// Messages told once, and the faults of a tick

void TForm1::tellOnce(const std::string& key, const std::string& message)
{
    if (!toldKeys_.insert(key).second)
        return;
    toldPending_.push_back(message);
    if (tickDepth_ == 0 && !toldPosted_) {
        toldPosted_ = true;
        QTimer::singleShot(0, this, [this] {
            toldPosted_ = false;
            showToldMessages();
        });
    }
}

void TForm1::forgetTold(const std::string& key)
{
    toldKeys_.erase(key);
}

void TForm1::showToldMessages()
{
    std::vector<std::string> messages;
    messages.swap(toldPending_);
    for (const std::string& message : messages)
        ShowMessage(message);
}

// A tick's own failure is shown in the exception box, but a failure whose box
// is already up, or that the last ticks showed already, is not shown again:
// the box's own message loop goes on delivering ticks, and the same fault
// every second would pile boxes up behind it.
void TForm1::runClockTick(void (TForm1::*tick)())
{
    ++tickDepth_;
    bool failed = false;
    try {
        (this->*tick)();
    } catch (const std::exception& e) {
        failed = true;
        if (tickFaultsShown_.insert(e.what()).second) {
            ++tickBoxesOpen_;
            try {
                ShowException(e);
            } catch (...) {
            }
            --tickBoxesOpen_;
        }
    } catch (...) {
        failed = true;
        if (tickFaultsShown_.insert(std::string()).second) {
            ++tickBoxesOpen_;
            try {
                ShowUnknownException();
            } catch (...) {
            }
            --tickBoxesOpen_;
        }
    }
    if (!failed && tickBoxesOpen_ == 0)
        tickFaultsShown_.clear();
    --tickDepth_;
    showToldMessages();
}

// ---------------------------------------------------------------------------
// Level and break clocks

void TForm1::announce(const std::string& fileName)
{
    const std::string accent = selectedText(StartForm->VoiceAccent);
    const std::string path = AppDir + "\\Voice\\" + accent + fileName;
    try {
        MediaPlayer1->FileName = path;
        MediaPlayer1->Open();
        MediaPlayer1->Play();
    } catch (const std::exception& e) {
        // A missing recording must not hold up the clock; the operator hears
        // of a voice folder that lets the clock down once a game.
        tellOnce("voice " + accent, e.what());
    }
}

bool TForm1::levelTimeRunOut() const
{
    return LevelTimeLeft <= 0 || FormatTimeHHNNSS(LevelTimeLeft) == "00:00:00";
}

int32_t TForm1::maxExtraIntervals()
{
    const std::string text = textOf(StartForm->MaxExtraIntervals);
    int32_t value = 0;
    if (TryStrToInt(text, value)) {
        forgetTold("MaxExtraIntervals");
        return value;
    }
    tellOnce("MaxExtraIntervals", std::string("Box \"") + ExtraIntervalsBox + "\": " + quoted(text) + " " +
                                      WholeNumberFault(text) + ". No extra time period is given until it "
                                      "is corrected.");
    return 0;
}

bool TForm1::extraTimeIntervalUsable()
{
    const std::string text = textOf(StartForm->ExtraTimeInterval);
    int32_t minutes = 0;
    TDateTime time = 0;
    if (TryStrToInt(text, minutes) && minutesAsTime(minutes, time)) {
        forgetTold("ExtraTimeInterval");
        return true;
    }
    tellOnce("ExtraTimeInterval", std::string("Box \"") + ExtraTimeBox + "\": " + quoted(text) +
                                      " is not a whole number of minutes from 0 to 1439. The blinds rise "
                                      "without an extra time period until it is corrected.");
    return false;
}

void TForm1::BlindsTimerTimer(TObject*)
{
    runClockTick(&TForm1::levelTick);
}

void TForm1::levelTick()
{
    LevelTimeLeft = LevelTimeLeft - OneSecond;
    BlindsLabel->setText(toQ(FormatTimeNNSS(LevelTimeLeft)));

    if (NextBreak != 0) {
        TimeToBreak = TimeToBreak - OneSecond;
        BreaksLabel->setText(toQ(FormatTimeHHNNSS(TimeToBreak)));
        setFontColour(BreaksLabel, TimeToBreak > OneMinute ? Black : StateRedColour);
    }

    if (FormatTimeHHNNSS(TimeToBreak) == "00:00:00" || (NextBreak != 0 && TimeToBreak <= 0)) {
        startBreak();
    } else {
        if (levelTimeRunOut())
            endLevel();

        const TimeParts left = DecodeTime(LevelTimeLeft);
        if (LevelTimeLeft > 0 && left.hour == 0 && left.minute == 0 && left.second == 59) {
            if (InExtraPeriod && maxExtraIntervals() <= ExtraPeriodsUsed)
                CapState = "Red";
            if (CapState == "Red")
                announce("\\blindupwarning.wav");
        }

        if (LevelTimeLeft <= OneMinute) {
            if (CapState == "Red")
                setFontColour(BlindsLabel, StateRedColour);
            else if (CapState == "Orange")
                setFontColour(BlindsLabel, StateOrangeColour);
            else
                setFontColour(BlindsLabel, Green);
        }
    }

    StartForm->SaveGameState();
}

void TForm1::startBreak()
{
    BreakBlinkCount = 0;
    disableTimer(BlindsTimer);
    enableTimer(BreakTimer);
    OnBreak = true;
    OnBreakPanel->show();

    const std::string duration = breaksCell(1, NextBreak);
    int32_t minutes = 0;
    const std::string key = "break duration " + std::to_string(NextBreak);
    if (TryStrToInt(duration, minutes)) {
        forgetTold(key);
        BreakTimeLeft = minutes * OneSecond * 60.0;
    } else {
        // A break of no known length ends at the next break tick.
        tellOnce(key, "Breaks table row " + std::to_string(NextBreak) + ": the duration " + quoted(duration) +
                          " is not a whole number of minutes. The break ends at once.");
        BreakTimeLeft = 0;
    }
    BreakTimeLabel->setText(toQ(FormatTimeHHNNSS(BreakTimeLeft)));
    announce("\\break.wav");
}

void TForm1::endLevel()
{
    if (CapState == "Red") {
        CurrentLevel = NextLevel;
        announce("\\blindup.wav");
        InExtraPeriod = false;
        ExtraPeriodsUsed = 0;
        CappedPanel->hide();
    } else if (maxExtraIntervals() > ExtraPeriodsUsed && extraTimeIntervalUsable()) {
        ExtraPeriodsUsed = ExtraPeriodsUsed + 1;
        InExtraPeriod = true;
        ExtraTimePeriodLabel->setText(toQ(IntToStr(ExtraPeriodsUsed)));
        CappedPanel->show();
    } else {
        CapState = "Red";
        CurrentLevel = NextLevel;
        announce("\\blindup.wav");
        InExtraPeriod = false;
        ExtraPeriodsUsed = 0;
        CappedPanel->hide();
    }

    // SetBlindLevel puts the whole level up even when a part of it fails.
    const std::exception_ptr failure = failureOf([this] { SetBlindLevel(); });
    setFontColour(BlindsLabel, Black);
    if (maxExtraIntervals() == ExtraPeriodsUsed)
        CappedPanel->hide();
    if (failure)
        std::rethrow_exception(failure);
}

void TForm1::BreakTimerTimer(TObject*)
{
    runClockTick(&TForm1::breakTick);
}

void TForm1::breakTick()
{
    if (BreakBlinkCount == 9) {
        OnBreakPanel->hide();
        BreakBlinkCount = -1;
    } else if (BreakBlinkCount == 0) {
        OnBreakPanel->show();
    }
    BreakBlinkCount = BreakBlinkCount + 1;

    BreakTimeLeft = BreakTimeLeft - OneSecond;
    const std::string shown = FormatTimeHHNNSS(BreakTimeLeft);
    BreakTimeLabel->setText(toQ(shown));

    if (shown == "00:01:30" && BreakTimeLeft > 0)
        announce("\\resume.wav");

    if (shown == "00:00:00" || BreakTimeLeft <= 0) {
        disableTimer(BreakTimer);
        enableTimer(BlindsTimer);
        OnBreak = false;
        OnBreakPanel->hide();

        // The next break is set up even when the level end fails, or the
        // spent break would fall due again at once.
        const std::exception_ptr failure = failureOf([this] {
            if (levelTimeRunOut())
                endLevel();
        });
        setUpNextBreak();
        if (failure)
            std::rethrow_exception(failure);
    }
}

void TForm1::setUpNextBreak()
{
    const int32_t row = NextBreak + 1;
    const std::string when = breaksCell(0, row);
    const std::string duration = breaksCell(1, row);
    int32_t minutes = 0;
    int32_t unused = 0;
    const std::string key = "break row " + std::to_string(row);
    TDateTime time = 0;
    bool usable = false;
    if (TryStrToInt(when, minutes) && TryStrToInt(duration, unused)) {
        usable = minutesAsTime(minutes, time);
        if (!usable)
            tellOnce(key, "Breaks table row " + std::to_string(row) + ": a \"When\" of " + when +
                              " minutes is not from 0 to 1439. No further break is counted.");
    } else if (!isBlank(when) || !isBlank(duration)) {
        tellOnce(key, "Breaks table row " + std::to_string(row) +
                          ": \"When\" and \"Duration\" must be whole numbers. No further break is counted.");
    }

    if (usable) {
        forgetTold(key);
        NextBreak = row;
        TimeToBreak = time;
        BreaksLabel->setText(toQ(FormatTimeHHNNSS(TimeToBreak)));
    } else {
        NextBreak = 0;
        TimeToBreak = EncodeTime(5, 5, 5, 5);
        BreaksLabel->setText("None");
    }
}

void TForm1::PausedTimerTimer(TObject*)
{
    PausedPanel->setVisible(PausedPanel->isHidden());
}

void TForm1::PauseTimerClick(TObject*)
{
    QTimer* running = OnBreak ? BreakTimer : BlindsTimer;
    if (PauseTimer->text() == "&Pause Timer") {
        PauseTimer->setText("Start Timer (&paused)");
        disableTimer(running);
        enableTimer(PausedTimer);
        PausedPanel->show();
    } else {
        PauseTimer->setText("&Pause Timer");
        enableTimer(running);
        disableTimer(PausedTimer);
        PausedPanel->hide();
    }
}

void TForm1::ResumeGameBtnClick(TObject*)
{
    BreakTimeLeft = EncodeTime(0, 0, 10, 0);
    BreakTimeLabel->setText(toQ(FormatTimeHHNNSS(BreakTimeLeft)));
}

// ---------------------------------------------------------------------------
// Blind level change

// The level's length, or the extra-time interval during an extra period. A
// length the time encoding refuses keeps the length of the last level, so
// that the clock never runs on below zero.
void TForm1::setLevelTime()
{
    const int32_t level = CurrentLevel;
    const bool extra = InExtraPeriod;
    const std::string text = extra ? textOf(StartForm->ExtraTimeInterval) : blindsCell(3, level);
    const std::string key = extra ? std::string("ExtraTimeInterval") : "level length " + std::to_string(level);
    int32_t minutes = 0;
    TDateTime time = 0;
    if (TryStrToInt(text, minutes) && minutesAsTime(minutes, time)) {
        forgetTold(key);
        if (!extra)
            lastLevelLength_ = time;
    } else {
        time = lastLevelLength_;
        const std::string where =
            extra ? std::string("Box \"") + ExtraTimeBox + "\"" : "Blinds table row " + std::to_string(level);
        tellOnce(key, where + ": the length " + quoted(text) +
                          " is not a whole number of minutes from 0 to 1439. The clock runs for " +
                          FormatTimeNNSS(time) + " as the last level did.");
    }
    LevelTimeLeft = time;
    BlindsLabel->setText(toQ(FormatTimeNNSS(LevelTimeLeft)));
    // A level that starts with more than a minute is not in its last minute.
    if (LevelTimeLeft > OneMinute)
        setFontColour(BlindsLabel, Black);
}

bool TForm1::clockPaused() const
{
    return PauseTimer->text() != "&Pause Timer";
}

// A level is put up whole: a part that fails (the cap table, an ante that is
// no number) leaves the rest of the level to be shown, timed and started, so
// that the screen, the correction window and the game never disagree on the
// level being played. The first failure is raised once the level is up.
void TForm1::SetBlindLevel()
{
    const int32_t level = CurrentLevel;
    std::exception_ptr failure;
    auto attempt = [&failure](auto&& step) {
        const std::exception_ptr failed = failureOf(step);
        if (!failure)
            failure = failed;
        return !failed;
    };

    const bool averages = attempt([this] { fillCapAverages(); });

    CurrentBlindsLabel->setText(toQ(blindsCell(0, level) + "/" + blindsCell(1, level)));

    const std::string ante = blindsCell(2, level);
    bool noAnte = false;
    attempt([&] { noAnte = StrToInt(ante) == 0; });
    if (noAnte) {
        AnteLabel->hide();
    } else {
        AnteLabel->show();
        AnteLabel->setText(toQ("Ante: " + ante));
    }

    NextLevel = level;
    if (level < std::numeric_limits<int32_t>::max()) {
        bool all = true;
        int32_t value = 0;
        for (int col = 0; col < 4 && all; ++col)
            all = TryStrToInt(blindsCell(col, level + 1), value);
        if (all)
            NextLevel = level + 1;
    }

    const int32_t next = NextLevel;
    const std::string nextText = "Next Blind Level: " + blindsCell(0, next) + "/" + blindsCell(1, next);
    bool nextAnte = false;
    attempt([&] { nextAnte = StrToInt(blindsCell(2, next)) > 0; });
    if (nextAnte)
        NextLevelLabel->setText(toQ(nextText + " (" + blindsCell(2, next) + ")"));
    else
        NextLevelLabel->setText(toQ(nextText));

    // Releases from averages that could not be worked out would be the last
    // level's; the cap state then stays as it was.
    if (averages) {
        attempt([this] {
            fillCapReleases();
            BlindsUpLabel->setText(toQ(IntToStr(CapReleasePlayers)));
            PlayersRemainingChange(this);
        });
    }

    setLevelTime();
    // A level set during a break or a pause waits for it to end.
    if (!OnBreak && !clockPaused())
        enableTimer(BlindsTimer);
    MaxExtraPeriodsLabel->setText(StartForm->MaxExtraIntervals->text());
    if (failure)
        std::rethrow_exception(failure);
}

void TForm1::RefreshLevelClock()
{
    BlindsLabel->setText(toQ(FormatTimeNNSS(LevelTimeLeft)));
}

// ---------------------------------------------------------------------------
// Capped blinds, players remaining and average stack

std::string TForm1::playersRemainingText() const
{
    return fromQ(PlayersRemaining->currentText());
}

void TForm1::setPlayersRemainingText(const std::string& text)
{
    // A program change of the count is no change event.
    const QSignalBlocker block(PlayersRemaining);
    PlayersRemaining->setEditText(toQ(text));
}

void TForm1::fillPlayersChoices(int32_t runners)
{
    const QSignalBlocker block(PlayersRemaining);
    const QString count = PlayersRemaining->currentText();
    PlayersRemaining->clear();
    for (int32_t n = std::min(runners, MaxRunners); n >= 2; --n)
        PlayersRemaining->addItem(QString::number(n));
    PlayersRemaining->setEditText(count);
}

// With no players remaining (no game begun yet, the last runner taken out)
// there is no average to show.
void TForm1::showAverageStack()
{
    const std::string count = playersRemainingText();
    int32_t players = 0;
    if (TryStrToInt(count, players) && players <= 0)
        return;
    AverageStack->setText(toQ(IntToStr(averageStackFor(variantToDouble(count)))));
}

void TForm1::fillCapAverages()
{
    const int32_t runners = std::min(StrToInt(textOf(StartForm->Runners)), MaxRunners);
    NextBlinds1->setRowCount(std::max(runners, 1));
    showAverageStack();
    int row = 1;
    for (int32_t n = runners; n >= 2; --n, ++row) {
        NextBlinds1->SetCells(0, row, IntToStr(n));
        NextBlinds1->SetCells(2, row, IntToStr(averageStackFor(n)));
    }
}

void TForm1::fillCapReleases()
{
    const int32_t level = CurrentLevel;
    const int32_t next = NextLevel;
    const std::string bigBlind = blindsCell(1, next);
    CapReleasePlayers = 0;
    bool released = false;
    for (int row = 1; row < NextBlinds1->RowCount(); ++row) {
        const double capped = variantToDouble(NextBlinds1->Cells(2, row)) * double(MaxBigBlindFraction);
        if (roundToInt32(capped) < StrToInt(bigBlind)) {
            NextBlinds1->SetCells(1, row, IntToStr(level));
        } else {
            NextBlinds1->SetCells(1, row, IntToStr(next));
            if (!released)
                CapReleasePlayers = StrToInt(NextBlinds1->Cells(0, row));
            released = true;
        }
    }
}

void TForm1::PlayersRemainingChange(TObject*)
{
    const std::string countText = playersRemainingText();
    const int32_t count = StrToInt(countText);
    if (count <= 0)
        return;

    AverageStack->setText(toQ(IntToStr(averageStackFor(variantToDouble(countText)))));

    if (StartForm->BlindStructure->ItemIndex() != 0) {
        setFontColour(NextLevelLabel, StateRedColour);
        setFontColour(PlayersRemainingLbl, StateRedColour);
        setFontColour(PlayersRemLbl, StateRedColour);
        CapState = "Red";
    } else {
        std::string state;
        if (count <= CapReleasePlayers) {
            state = "Red";
        } else {
            const int32_t amberBand = wrappingAdd(CapReleasePlayers, StrToInt(textOf(StartForm->AmberAlertNumber)));
            const char* band = count <= amberBand ? "Orange" : "Green";
            if (InExtraPeriod) {
                state = maxExtraIntervals() == ExtraPeriodsUsed ? "Red" : band;
            } else {
                ExtraTimePeriodLabel->setText("N/A");
                state = band;
            }
        }
        CapState = state;
        if (state == "Red") {
            CappedPanel->hide();
            setFontColour(NextLevelLabel, StateRedColour);
            setFontColour(PlayersRemainingLbl, StateRedColour);
            setFontColour(PlayersRemLbl, StateRedColour);
        } else if (state == "Orange") {
            CappedPanel->show();
            setFontColour(NextLevelLabel, StateOrangeColour);
            setFontColour(PlayersRemainingLbl, StateOrangeColour);
            setFontColour(PlayersRemLbl, StateOrangeColour);
        } else {
            CappedPanel->show();
            setFontColour(NextLevelLabel, Black);
            setFontColour(PlayersRemainingLbl, Green);
            setFontColour(PlayersRemLbl, Green);
        }
    }

    PlayersRemainingLbl->setText(toQ(countText));
    PlayersTrackBar->setValue(std::clamp(count, PlayersTrackBar->minimum(), PlayersTrackBar->maximum()));
    ManualPlayersLbl->setText(toQ(countText));
}

void TForm1::RecalcBlindsCap()
{
    fillCapAverages();
    fillCapReleases();
    BlindsUpLabel->setText(toQ(IntToStr(CapReleasePlayers)));
    PlayersRemainingChange(this);
}

void TForm1::SetupPlayersRemaining()
{
    try {
        const int32_t runners = StrToInt(textOf(StartForm->Runners));
        if (runners >= PlayersTrackBar->minimum())
            PlayersTrackBar->setMaximum(runners);
        fillPlayersChoices(runners);
        if (StartForm->GameStarted)
            setPlayersRemainingText(textOf(StartForm->Runners));
        PlayersTrackBar->setValue(runners);
        PlayersRemainingChange(this);
    } catch (...) {
    }
    UpdatePrizePool();
}

void TForm1::AddRemainingPlayer()
{
    const int32_t count = StrToInt(playersRemainingText());
    if (int64_t(count) + 1 <= StrToInt(textOf(StartForm->Runners))) {
        setPlayersRemainingText(IntToStr(int64_t(count) + 1));
        PlayersRemainingChange(this);
        RecalcBlindsCap();
    }
}

void TForm1::PlayersTrackBar2Change(TObject*)
{
    ManualPlayersLbl->setText(QString::number(PlayersTrackBar->value()));
}

void TForm1::ManualSetBtn1Click(TObject*)
{
    setPlayersRemainingText(IntToStr(PlayersTrackBar->value()));
    PlayersRemainingChange(this);
}

// ---------------------------------------------------------------------------
// Beginning a game

// A row of blanks only ends the table: the game never reads it.
static bool blankRow(const StringGrid* table, int row)
{
    for (int col = 0; col < (table == StartForm->BlindsGrid ? 4 : 2); ++col)
        if (!isBlank(table->Cells(col, row)))
            return false;
    return true;
}

std::vector<std::string> TForm1::TableRowFaults(const StringGrid* table, int row, int* col) const
{
    const bool blinds = table == StartForm->BlindsGrid;
    const int columns = blinds ? 4 : 2;
    if (blankRow(table, row))
        return {};
    int32_t values[4] = {};
    for (int c = 0; c < columns; ++c) {
        if (!TryStrToInt(table->Cells(c, row), values[c])) {
            if (col)
                *col = c;
            return {StartForm->NotWholeNumberCell(table, c, row)};
        }
    }
    std::vector<std::string> faults;
    const std::string where = std::string(blinds ? "Blinds" : "Breaks") + " table row " + std::to_string(row) + ": ";
    const char* const breaksColumns[] = {"When", "Duration"};
    for (int c = blinds ? 3 : 0; c < columns; ++c) {
        if (values[c] >= 0 && values[c] < MinutesPerDay)
            continue;
        if (faults.empty() && col)
            *col = c;
        faults.push_back(blinds ? where + "a length of " + table->Cells(c, row) + " minutes is not from 0 to 1439."
                                : where + "a \"" + breaksColumns[c] + "\" of " + table->Cells(c, row) +
                                      " minutes is not from 0 to 1439.");
    }
    return faults;
}

std::string TForm1::CheckGameSettings(NamedSetting* first) const
{
    std::vector<std::string> wrong;
    NamedSetting named;
    auto note = [&](std::string line, QWidget* box, StringGrid* table = nullptr, int col = 0, int row = 0) {
        if (wrong.empty())
            named = {box, table, col, row};
        wrong.push_back(std::move(line));
    };

    int32_t runners = 0;
    if (TryStrToInt(textOf(StartForm->Runners), runners) && runners > MaxRunners)
        note("Box \"Total Runners to Begin\": " + IntToStr(runners) + " is more than " + IntToStr(MaxRunners) +
                 " runners.",
             StartForm->Runners);
    for (const TStartForm::NumberBox& box : StartForm->NumberBoxes()) {
        const std::string text = textOf(box.edit);
        int32_t value = 0;
        if (!TryStrToInt(text, value))
            note(StartForm->NotWholeNumberBox(box.edit), box.edit);
        else if (box.edit == StartForm->ExtraTimeInterval && (value < 0 || value >= MinutesPerDay))
            note(std::string("Box \"") + box.label + "\": " + text + " is not a number of minutes from 0 to 1439.",
                 box.edit);
    }

    if (fromQ(StartForm->StartingBlinds->currentText()) != "Auto") {
        const int row = StartForm->StartingLevelRow(selectedIndex(StartForm->StartingBlinds));
        if (row < 1)
            note("Box \"Set Starting Blind Level\": no level is chosen.", StartForm->StartingBlinds);
    }

    const int rows = StartForm->NumBlindRows;
    bool anyLevel = false;
    for (StringGrid* table : {StartForm->BlindsGrid, StartForm->BreaksGrid}) {
        for (int row = 1; row <= rows; ++row) {
            int col = 0;
            const std::vector<std::string> faults = TableRowFaults(table, row, &col);
            for (const std::string& line : faults)
                note(line, nullptr, table, col, row);
            anyLevel = anyLevel || (table == StartForm->BlindsGrid && faults.empty() && !blankRow(table, row));
        }
        if (table == StartForm->BlindsGrid && !anyLevel)
            note("The blinds table holds no level.", nullptr, table, 0, 1);
    }

    if (wrong.empty())
        return {};
    if (first)
        *first = named;
    std::string message = "Please correct these settings before beginning the game:";
    for (const std::string& line : wrong)
        message += "\n" + line;
    return message;
}

void TForm1::BeginGame()
{
    // Faults told in an earlier game are told again in this one.
    toldKeys_.clear();
    tickFaultsShown_.clear();

    if (StartForm->GameStarted)
        AddOnForm->FormCreate(AddOnForm);
    else
        StartForm->GameStarted = true;

    UpdatePrizePool();

    Panel15->setVisible(StartForm->DisplayPrize->ItemIndex() == 0);

    NextBreak = 1;
    OnBreak = false;
    OnBreakPanel->hide();
    CappedPanel->hide();
    InExtraPeriod = false;
    ExtraPeriodsUsed = 0;
    // A game begun during a break or a pause leaves neither running.
    disableTimer(BreakTimer);
    disableTimer(PausedTimer);
    PausedPanel->hide();
    PauseTimer->setText("&Pause Timer");

    MaxExtraPeriodsLabel->setText(StartForm->MaxExtraIntervals->text());

    if (StartForm->PlayerRegistations->ItemIndex() == 0)
        StartForm->Runners->setText(toQ(IntToStr(RegisteredPlayersDataSet.GetRecordCount())));

    SetupPlayersRemaining();

    MaxBigBlindFraction = static_cast<float>(StrToInt(textOf(StartForm->MaxPercentage)) * 0.01);

    const int32_t average = averageStackFor(variantToDouble(playersRemainingText()));

    if (fromQ(StartForm->StartingBlinds->currentText()) == "Auto") {
        // The product of a 32-bit integer and a float, exact in a long double.
        const long double cap = std::trunc(static_cast<long double>(average) * MaxBigBlindFraction);
        CurrentLevel = 1;
        for (int row = StartForm->NumBlindRows; row >= 1; --row) {
            int32_t bigBlind = 0;
            if (!TryStrToInt(blindsCell(1, row), bigBlind))
                continue;
            if (bigBlind < cap) {
                CurrentLevel = std::max(row - 1, 1);
                break;
            }
        }
    } else {
        CurrentLevel = StartForm->StartingLevelRow(selectedIndex(StartForm->StartingBlinds));
    }

    int32_t when = 0;
    int32_t duration = 0;
    if (TryStrToInt(breaksCell(0, NextBreak), when) && TryStrToInt(breaksCell(1, NextBreak), duration)) {
        int32_t hours = 0;
        if (when > 59) {
            hours = when / 60;
            when = when % 60;
        }
        TimeToBreak = EncodeTime(hours, when, 0, 0);
        BreaksLabel->setText(toQ(FormatTimeHHNNSS(TimeToBreak)));
    } else {
        NextBreak = 0;
        TimeToBreak = EncodeTime(5, 5, 5, 5);
        BreaksLabel->setText("None");
    }

    // The first level's clock runs even when a part of it fails to show, so
    // the game can be paused and corrected all the same.
    const std::exception_ptr failure = failureOf([this] { SetBlindLevel(); });

    PauseTimer->setEnabled(true);
    ModifyTimeBlinds->setEnabled(true);
    StartForm->GameStarted = true;
    if (failure)
        std::rethrow_exception(failure);
}
