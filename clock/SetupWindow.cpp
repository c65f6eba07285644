#include "clock/SetupWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QScrollBar>
#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <limits>

#include "clock/ListFolder.h"
#include "clock/MainWindow.h"
#include "clock/RebuysAddOnsWindow.h"
#include "members/MemberListWindow.h"
#include "platform/Boxes.h"
#include "platform/ControlExit.h"
#include "platform/Convert.h"
#include "platform/Errors.h"
#include "platform/Forms.h"
#include "platform/Paths.h"
#include "platform/PictureButton.h"
#include "platform/QtText.h"
#include "platform/RadioGroup.h"
#include "platform/StringGrid.h"

TStartForm* StartForm = nullptr;

namespace {

bool holdsWholeNumber(const QLineEdit* edit)
{
    int32_t value = 0;
    return TryStrToInt(textOf(edit), value);
}

const char* const LoadFailed = "Error while loading file!";
const char* const ConfigSaveFailed =
    "Could not save file! Values are not Integers or other errors are present. Please check your input.";
const char* const TableSaveFailed = "Could not save file!";
const char* const StateLoadFailed = "Error while loading game state file!";
const char* const StateSaveFailed = ConfigSaveFailed;
const char* const StateFile = "\\CurrentGameState.xml";

const std::vector<FieldDef>& blindsColumns()
{
    static const std::vector<FieldDef> columns{
        {"Small Blind", FieldKind::Integer},   {"Big Blind", FieldKind::Integer},
        {"Ante", FieldKind::Integer},          {"Blinds Length", FieldKind::Integer},
        {"Is a Break", FieldKind::Boolean},
    };
    return columns;
}

const std::vector<FieldDef>& breaksColumns()
{
    static const std::vector<FieldDef> columns{
        {"When", FieldKind::Integer},
        {"Duration", FieldKind::Integer},
    };
    return columns;
}

const std::vector<FieldDef>& configColumns()
{
    static const std::vector<FieldDef> columns{
        {"ExtraTimeInterval", FieldKind::Integer},
        {"MaxExtraIntervals", FieldKind::Integer},
        {"PlayerRegistations", FieldKind::Integer},
        {"BlindStructure", FieldKind::Integer},
        {"StartingChipStack", FieldKind::Integer},
        {"StartingBlindLevel", FieldKind::Integer},
        {"MaxPercentage", FieldKind::Integer},
        {"AmberAlert", FieldKind::Integer},
        {"ShowPrizePool", FieldKind::Integer},
        {"BuyIn", FieldKind::Integer},
        {"RebuyCost", FieldKind::Integer},
        {"AddOnCost", FieldKind::Integer},
        {"RebuyChips", FieldKind::Integer},
        {"AddOnChips", FieldKind::Integer},
        {"MinPrize", FieldKind::Integer},
        {"NonCashPrizeValue", FieldKind::Integer},
        {"CurrencySymbol", FieldKind::Text, 5},
        {"DefaultState", FieldKind::Text, 255},
        {"HideImage", FieldKind::Boolean},
        {"BaseSyncURL", FieldKind::Text, 255},
        {"LogoURL", FieldKind::Text, 255},
        {"SideAdURL", FieldKind::Text, 255},
        {"TopAdURL", FieldKind::Text, 255},
        {"Accent", FieldKind::Text, 255},
    };
    return columns;
}

const std::vector<FieldDef>& gameStateColumns()
{
    static const std::vector<FieldDef> columns{
        {"Runners", FieldKind::Integer},
        {"RunnersLeft", FieldKind::Integer},
        {"Rebuys", FieldKind::Integer},
        {"AddOns", FieldKind::Integer},
        {"AddOnChipsTotal", FieldKind::Integer},
        {"AddOnPrize", FieldKind::Integer},
        {"ExtraTimeInterval", FieldKind::Integer},
        {"MaxExtraIntervals", FieldKind::Integer},
        {"PlayerRegistations", FieldKind::Integer},
        {"BlindStructure", FieldKind::Integer},
        {"StartingChipStack", FieldKind::Integer},
        {"StartingBlindLevel", FieldKind::Integer},
        {"MaxPercentage", FieldKind::Integer},
        {"AmberAlert", FieldKind::Integer},
        {"ShowPrizePool", FieldKind::Integer},
        {"BuyIn", FieldKind::Integer},
        {"RebuyCost", FieldKind::Integer},
        {"AddOnCost", FieldKind::Integer},
        {"MinPrize", FieldKind::Integer},
        {"NonCashPrizeValue", FieldKind::Integer},
        {"CurrencySymbol", FieldKind::Text, 5},
        {"RebuyChips", FieldKind::Integer},
        {"AddOnChips", FieldKind::Integer},
        {"ManualAdjustChips", FieldKind::Integer},
        {"ManualAdjustCash", FieldKind::Integer},
    };
    return columns;
}

// The record the window is made with, from its design values.
void appendSampleGameState(TClientDataSet& table)
{
    static const std::pair<const char*, const char*> sample[] = {
        {"Runners", "0"},          {"RunnersLeft", "0"},        {"Rebuys", "0"},
        {"AddOns", "0"},           {"AddOnChipsTotal", "0"},    {"AddOnPrize", "0"},
        {"ExtraTimeInterval", "5"}, {"MaxExtraIntervals", "2"}, {"PlayerRegistations", "1"},
        {"BlindStructure", "0"},   {"StartingChipStack", "3000"}, {"StartingBlindLevel", "1"},
        {"MaxPercentage", "10"},   {"AmberAlert", "5"},         {"ShowPrizePool", "0"},
        {"BuyIn", "10"},           {"RebuyCost", "10"},         {"AddOnCost", "10"},
        {"MinPrize", "300"},       {"NonCashPrizeValue", "50"}, {"CurrencySymbol", "$"},
        {"RebuyChips", "3000"},    {"AddOnChips", "3000"},      {"ManualAdjustChips", "0"},
        {"ManualAdjustCash", "0"},
    };
    table.Append();
    for (const auto& [column, value] : sample)
        table.FieldByName(column).SetAsString(value);
    table.First();
}

// Opens the table on its designed columns with no records, whatever columns
// the last load brought and whether it failed.
void reopenDesigned(TClientDataSet& table, const std::vector<FieldDef>& columns)
{
    TClientDataSet designed(table.Name(), columns);
    table.loadFromBytes(designed.saveToBytes());
}

// A blinds file must bring the five columns with their kinds; a table that
// did not take the file is left on its designed columns.
void checkBlindsColumns(TClientDataSet& table)
{
    for (const FieldDef& column : blindsColumns()) {
        TField* field = table.FieldList().FindField(column.name);
        if (!field || field->Kind() != column.kind) {
            reopenDesigned(table, blindsColumns());
            throw EDatabaseError(table.Name() + ": Type mismatch for field '" + column.name + "'");
        }
    }
}

// Every cell of the row converts to a whole number.
bool rowConverts(const StringGrid* grid, int row, int columns, int32_t* values)
{
    for (int col = 0; col < columns; ++col)
        if (!TryStrToInt(grid->Cells(col, row), values[col]))
            return false;
    return true;
}

// The width at which an editable combo box shows text whole in its closed box.
int comboWidthShowing(const QComboBox* box, const QString& text)
{
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = true;
    option.frame = box->hasFrame();
    option.rect = QRect(0, 0, 1000, box->sizeHint().height());
    const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
    // A line edit keeps 2 pixels either side of its text and 1 for the cursor.
    return option.rect.width() - field.width() + box->lineEdit()->fontMetrics().horizontalAdvance(text) + 5;
}

// A closed editable drop-down box scrolls a text too long for it to its end;
// while the box has not the keys it shows the text's start instead, cut at
// its end with an ellipsis.
class ShowStartWhenIdle : public QObject {
public:
    explicit ShowStartWhenIdle(QLineEdit* edit) : QObject(edit), edit_(edit) { edit->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != edit_ || event->type() != QEvent::Paint || edit_->hasFocus())
            return false;
        const QRect room = edit_->contentsRect().adjusted(2, 0, -2, 0);
        const QFontMetrics metrics = edit_->fontMetrics();
        if (metrics.horizontalAdvance(edit_->text()) <= room.width())
            return false;
        QPainter painter(edit_);
        painter.fillRect(edit_->rect(), edit_->palette().brush(edit_->backgroundRole()));
        painter.setPen(edit_->palette().color(edit_->isEnabled() ? QPalette::Active : QPalette::Disabled,
                                              QPalette::Text));
        painter.drawText(room, Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(edit_->text(), Qt::ElideRight, room.width()));
        return true;
    }

private:
    QLineEdit* edit_;
};

} // namespace

TStartForm::TStartForm(QWidget* owner)
    : QDialog(owner),
      BlindsDataSet("BlindsDataSet", blindsColumns()),
      BreaksDataSet("BreaksDataSet", breaksColumns()),
      ConfigDataSet("ConfigDataSet", configColumns()),
      CurrentGameState("CurrentGameState", gameStateColumns()),
      OpenDialog1(new TFileDialog(FileDialogKind::Open, this)),
      SaveDialog1(new TFileDialog(FileDialogKind::Save, this))
{
    setupUi(this);
    // A window of its own rather than a dialog over the main window: a window
    // manager minimises a dialog's owner with it, and the clock must stay on
    // the screen whatever happens to this window.
    setWindowFlags((windowFlags() & ~Qt::WindowType_Mask) | Qt::Window);
    move(50, 50);
    PlayerRegistations->setItems({"Yes", "No"});
    PlayerRegistations->setItemIndex(1);
    BlindStructure->setItems({"Tavendor Blinds (capped)", "Simple Blinds (fast)"});
    BlindStructure->setItemIndex(0);
    DisplayPrize->setItems({"Yes", "No"});
    DisplayPrize->setItemIndex(0);
    // The edits take any text, of any length.
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        edit->setMaxLength(std::numeric_limits<int>::max());

    BlindsGrid->setDefaultColWidth(58);
    BlindsGrid->setColWidths({58, 58, 58, 72});
    BlindsGrid->setRowMoving(true);
    BreaksGrid->setColWidths({63, 71});
    BreaksGrid->setRowMoving(true);
    BlindsGrid->fitWidthToColumns();
    BreaksGrid->fitWidthToColumns();
    // The closed box shows the widest level clubs play whole; its label wraps
    // into the room left beside it.
    StartingBlinds->setFixedWidth(comboWidthShowing(StartingBlinds, "25000/50000+5000"));
    new ShowStartWhenIdle(StartingBlinds->lineEdit());

    appendSampleGameState(CurrentGameState);

    bindEvents();
    runGuarded([this] { FormCreate(this); });

    std::error_code ignored;
    keepStateFile_ = std::filesystem::exists(nativePath(appDir() + StateFile), ignored);
}

TStartForm::~TStartForm()
{
}

void TStartForm::bindEvents()
{
    const std::string* dir = &Form1->AppDir;
    bindPictureRule(BeginGameBtn, "BeginGameBtn", dir);
    bindPictureRule(RegBtn, "RegBtn", dir, PictureEvents::All, PictureRuleOptions::OnlyWhenEnabled);
    bindPictureRule(SetAsDefaultBtn, "SetAsDefaultBtn", dir);
    bindPictureRule(HideWindowBtn, "HideWindowBtn1", dir);
    bindPictureRule(SaveToFileBtn, "SaveToFileBtn", dir);
    bindPictureRule(LoadFromFileBtn, "LoadFromFileBtn", dir);
    bindPictureRule(SetAsDefaultBlindsBtn, "SetAsDefaultBtn", dir);
    bindPictureRule(SetAsDefaultBreaksBtn, "SetAsDefaultBtn", dir);

    // A click on one of the window's buttons leaves the box the operator is
    // in, as Tab does: a refused text keeps the keys and the click does nothing.
    auto leaving = [this](void (TStartForm::*handler)(TObject*)) {
        return guardFn([this, handler] {
            if (leaveFocusedBox())
                (this->*handler)(this);
        });
    };
    const std::pair<PictureButton*, QPushButton*> twins[] = {
        {BeginGameBtn, StartButton},           {RegBtn, BtnReg},
        {SetAsDefaultBtn, BtnSetAsDefault},    {HideWindowBtn, HideButton},
        {SaveToFileBtn, BtnSaveToFile},        {LoadFromFileBtn, BtnLoadFromFile},
        {SetAsDefaultBlindsBtn, BtnSetAsDefaultBlinds}, {SetAsDefaultBreaksBtn, BtnSetAsDefaultBreaks},
    };
    void (TStartForm::*const handlers[])(TObject*) = {
        &TStartForm::StartButtonClick,       &TStartForm::BtnRegClick,
        &TStartForm::BtnSetAsDefaultClick,   &TStartForm::HideButtonClick,
        &TStartForm::BtnSaveToFileClick,     &TStartForm::BtnLoadFromFileClick,
        &TStartForm::BtnSetAsDefaultBlindsClick, &TStartForm::BtnSetAsDefaultBreaksClick,
    };
    for (size_t i = 0; i < std::size(twins); ++i) {
        connect(twins[i].first, &PictureButton::clicked, this, leaving(handlers[i]));
        connect(twins[i].second, &QPushButton::clicked, this, leaving(handlers[i]));
    }

    connect(PlayerRegistations, &RadioGroup::clicked, this, guard(this, &TStartForm::PlayerRegistationsClick));
    connect(BlindStructure, &RadioGroup::clicked, this, guard(this, &TStartForm::BlindStructureClick));
    connect(DisplayPrize, &RadioGroup::clicked, this, guard(this, &TStartForm::DisplayPrizeClick));
    connect(HideShape, &QCheckBox::toggled, this, guard(this, &TStartForm::HideShapeClick));
    connect(BlindsGrid, &StringGrid::SetEditText, this, guard(this, &TStartForm::BlindsGridSetEditText));
    // Told once the editor is gone, not from inside its closing. Moving on to
    // another cell of the row (Tab while filling a new row) checks only the
    // cell left; the row is checked when it is left.
    for (StringGrid* table : {BlindsGrid, BreaksGrid})
        connect(table, &StringGrid::EditEnded, this, guardFn([this, table](int col, int row) {
                    if (toldAtExit_ == std::make_pair(table, row))
                        return;
                    const bool inTable = table->isAncestorOf(focusWidget()) || focusWidget() == table;
                    const bool inRow = inTable && table->currentRow() + 1 == row && table->currentColumn() != col;
                    leftTableRow(table, row, inRow ? col : -1);
                }),
                Qt::QueuedConnection);
    // Leaving a table for another control is told before the click that left
    // it reaches that control; the edit the leaving ended is then told already.
    for (StringGrid* table : {BlindsGrid, BreaksGrid})
        bindControlExit(table, [this, table] {
            const int row = table->currentRow() + 1;
            if (row < 1 || leftTableRow(table, row))
                return;
            toldAtExit_ = {table, row};
            QTimer::singleShot(0, this, [this] { toldAtExit_.reset(); });
        });
    bindNumberBoxes();
    bindCodePageBoxes();
    bindControlExit(StartingBlinds, [this] { leftStartingBlinds(); });
}

void TStartForm::bindCodePageBoxes()
{
    auto remembering = [this](QLineEdit* edit, std::string& last) {
        auto remember = [edit, &last] {
            if (charactersOutsideCodePage(edit->text()).empty())
                last = textOf(edit);
        };
        remember();
        connect(edit, &QLineEdit::textChanged, this, guardFn(remember));
    };
    remembering(CurrencySymbol, lastCurrencySymbol_);
    remembering(DefaultState, lastDefaultState_);
    bindControlExit(CurrencySymbol, [this] { leftCurrencySymbol(); });
    bindControlExit(DefaultState, [this] { leftDefaultState(); });
}

std::string TStartForm::CurrencySymbolText() const
{
    return charactersOutsideCodePage(CurrencySymbol->text()).empty() ? textOf(CurrencySymbol)
                                                                      : lastCurrencySymbol_;
}

std::string TStartForm::DefaultStateText() const
{
    return charactersOutsideCodePage(DefaultState->text()).empty() ? textOf(DefaultState) : lastDefaultState_;
}

bool TStartForm::leftCodePageBox(QLabel* label, QLineEdit* edit, const std::string& last, const char* what)
{
    const TypedText typed = typedIn(label, edit);
    if (charactersOutsideCodePage(typed.text).empty())
        return true;
    // Set back before the box: the clock shows the symbol while it is up.
    const std::string restored = last;
    setTextOf(edit, restored);
    bool refused = true;
    showAlone([&] {
        refused = RefuseOutsideCodePage({typed}, QStringLiteral("The %1 was set back to \"%2\".")
                                                      .arg(QString::fromLatin1(what), toQ(restored)));
    });
    return !refused;
}

bool TStartForm::leftCurrencySymbol()
{
    return leftCodePageBox(CurrencySymbolLbl, CurrencySymbol, lastCurrencySymbol_, "currency symbol");
}

bool TStartForm::leftDefaultState()
{
    return leftCodePageBox(DefaultStateLbl, DefaultState, lastDefaultState_, "default state/province");
}

bool TStartForm::leftStartingBlinds()
{
    const QString text = StartingBlinds->currentText();
    const int entry = StartingBlinds->findText(text, Qt::MatchExactly);
    if (entry >= 0 || text.isEmpty()) {
        // A typed entry is the one chosen, for every save and a begin alike.
        if (entry >= 0 && entry != StartingBlinds->currentIndex()) {
            const QSignalBlocker block(StartingBlinds);
            StartingBlinds->setCurrentIndex(entry);
        }
        return true;
    }
    if (boxOpen_)
        return false;
    showAlone([&] {
        RefuseText(StartingBlinds,
                   QStringLiteral("Box \"Set Starting Blind Level\": \"%1\" is not an entry of the list.").arg(text));
    });
    if (StartingBlinds->hasFocus())
        StartingBlinds->lineEdit()->selectAll();
    return false;
}

void TStartForm::bindNumberBoxes()
{
    numberBoxes_ = {
        {Runners, "Total Runners to Begin"},
        {StartingChips, "Starting Chip Stack"},
        {MaxPercentage, "Max percentage of the average stack"},
        {AmberAlertNumber, "Amber Alert"},
        {ExtraTimeInterval, "Interval for extra time periods"},
        {MaxExtraIntervals, "Max number of extra intervals before increasing blinds"},
        {BuyInCost, "Buy-In"},
        {RebuyCost, "Rebuy Cost"},
        {AddOnCost, "Add On Cost"},
        {MinPrize, "Guaranteed Prize Pool"},
        {NonCashPrizeValue, "Value of non-cash prizes"},
        {RebuyChips, "Rebuy Chips"},
        {AddOnChips, "Add On Chips"},
    };
    for (const NumberBox& box : numberBoxes_) {
        QLineEdit* edit = box.edit;
        auto remember = [this, edit] {
            if (holdsWholeNumber(edit)) {
                lastWholeNumber_[edit] = textOf(edit);
                toldNotWhole_.erase(edit);
            }
        };
        remember();
        connect(edit, &QLineEdit::textChanged, this, guardFn(remember));
        bindControlExit(edit, [this, edit] { leftBox(edit); });
    }
}

QString TStartForm::NotWholeNumberBoxTyped(const QLineEdit* edit) const
{
    const auto box = std::find_if(numberBoxes_.begin(), numberBoxes_.end(),
                                  [edit](const NumberBox& b) { return b.edit == edit; });
    const std::string fault = WholeNumberFault(textOf(edit));
    if (box == numberBoxes_.end() || fault.empty())
        return {};
    return QStringLiteral("Box \"%1\": \"%2\" %3.").arg(toQ(box->label), edit->text(), toQ(fault));
}

std::string TStartForm::NotWholeNumberBox(const QLineEdit* edit) const
{
    return fromQ(NotWholeNumberBoxTyped(edit));
}

QString TStartForm::NotWholeNumberCellTyped(const StringGrid* table, int col, int row) const
{
    static const char* const blindsColumns[] = {"Small Blind", "Big Blind", "Ante", "Length (mins)"};
    static const char* const breaksColumns[] = {"When", "Duration"};
    const bool blinds = table == BlindsGrid;
    if (col < 0 || col >= (blinds ? 4 : 2))
        return {};
    const std::string fault = WholeNumberFault(table->Cells(col, row));
    if (fault.empty())
        return {};
    return QStringLiteral("%1 table row %2: \"%3\" \"%4\" %5.")
        .arg(QLatin1String(blinds ? "Blinds" : "Breaks"))
        .arg(row)
        .arg(toQ((blinds ? blindsColumns : breaksColumns)[col]), table->CellText(col, row), toQ(fault));
}

std::string TStartForm::NotWholeNumberCell(const StringGrid* table, int col, int row) const
{
    return fromQ(NotWholeNumberCellTyped(table, col, row));
}

bool TStartForm::operatorIn(const QLineEdit* edit) const
{
    return isVisible() && focusWidget() == edit;
}

bool TStartForm::leftBox(QLineEdit* edit)
{
    if (holdsWholeNumber(edit))
        return true;
    tellNotWholeNumber(edit, true);
    return false;
}

bool TStartForm::leaveFocusedBox()
{
    QWidget* in = focusWidget();
    if (!in || !isVisible())
        return true;
    if (in == CurrencySymbol)
        return leftCurrencySymbol();
    if (in == DefaultState)
        return leftDefaultState();
    if (in == StartingBlinds || StartingBlinds->isAncestorOf(in))
        return leftStartingBlinds();
    for (const NumberBox& box : numberBoxes_)
        if (box.edit == in)
            return leftBox(box.edit);
    for (StringGrid* table : {BlindsGrid, BreaksGrid})
        if ((in == table || table->isAncestorOf(in)) && table->currentRow() >= 0)
            return leftTableRow(table, table->currentRow() + 1);
    return true;
}

void TStartForm::tellNotWholeNumber(QLineEdit* edit, bool again)
{
    // Once per wrong text unless the operator left the box again, and never
    // a box behind a box.
    const std::string text = textOf(edit);
    const auto told = toldNotWhole_.find(edit);
    if (boxOpen_ || (!again && told != toldNotWhole_.end() && told->second == text))
        return;
    toldNotWhole_[edit] = text;
    showAlone([&] { RefuseText(edit, NotWholeNumberBoxTyped(edit)); });
}

void TStartForm::showAlone(const std::function<void()>& show)
{
    boxOpen_ = true;
    try {
        show();
    } catch (...) {
    }
    boxOpen_ = false;
}

QString TStartForm::tableRowRefusal(StringGrid* table, int row, int* col) const
{
    const std::vector<std::string> faults = Form1->TableRowFaults(table, row, col);
    if (faults.empty())
        return {};
    // A cell that is no whole number is quoted as typed.
    const QString typed = NotWholeNumberCellTyped(table, *col, row);
    if (!typed.isEmpty())
        return typed;
    QStringList lines;
    for (const std::string& line : faults)
        lines << toQ(line);
    return lines.join('\n');
}

bool TStartForm::leftTableRow(StringGrid* table, int row, int onlyCol)
{
    // A row BEGIN GAME would refuse is told when its edit ends, before a game
    // as during one (where it would stop the blinds without a word). A row of
    // blanks ends the table. The box takes the keys from an editor that Tab
    // opened in the row, which ends that edit too: one box is enough.
    if (boxOpen_)
        return true;
    int col = 0;
    QString refusal = tableRowRefusal(table, row, &col);
    if (onlyCol >= 0 && !refusal.isEmpty()) {
        col = onlyCol;
        refusal = NotWholeNumberCellTyped(table, col, row);
    }
    if (refusal.isEmpty())
        return true;
    showAlone([&] { RefuseCell(table, col, row, refusal); });
    return false;
}

bool TStartForm::tableSavable(StringGrid* table)
{
    // The first row BEGIN GAME would refuse: nothing is written, and the keys
    // go to its cell.
    for (int row = 1; row <= NumBlindRows; ++row)
        if (!leftTableRow(table, row))
            return false;
    return true;
}

const std::string& TStartForm::appDir() const
{
    return Form1->AppDir;
}

bool TStartForm::eventFilter(QObject* watched, QEvent* event)
{
    // The window manager no longer keeps this window above the main window:
    // while this one shuts the main window off, the main window taking
    // activation brings this one back over it. Minimised, it leaves the clock
    // on the screen until a click on the clock brings it back.
    const QEvent::Type type = event->type();
    if (type != QEvent::WindowActivate && type != QEvent::MouseButtonPress)
        return QDialog::eventFilter(watched, event);
    auto* owner = qobject_cast<QWidget*>(parent());
    if (!owner || !isVisible() || !watched->isWidgetType() || !isBlockedByModal(owner))
        return QDialog::eventFilter(watched, event);
    const bool onOwner = static_cast<QWidget*>(watched)->window() == owner;
    if (type == QEvent::WindowActivate && watched == owner && !isMinimized()) {
        raise();
        activateWindow();
    } else if (type == QEvent::MouseButtonPress && event->spontaneous() && onOwner && isMinimized()) {
        showNormal();
        raise();
        activateWindow();
    }
    return QDialog::eventFilter(watched, event);
}

void TStartForm::showEvent(QShowEvent* event)
{
    // After the modal showing has begun, so that this sees the clicks on the
    // main window before they are dropped.
    qApp->installEventFilter(this);
    QDialog::showEvent(event);
    // Its designed place leaves the window partly off a small screen; the
    // frame's size is known once the window manager has framed it.
    KeepOnScreen(this);
    QTimer::singleShot(0, this, [this] { KeepOnScreen(this); });
}

void TStartForm::hideEvent(QHideEvent* event)
{
    // Minimised is still shown (the window system hides it).
    if (!event->spontaneous())
        qApp->removeEventFilter(this);
    QDialog::hideEvent(event);
}

void TStartForm::closeEvent(QCloseEvent* event)
{
    QDialog::closeEvent(event);
}

void TStartForm::done(int result)
{
    // Every way out first leaves the box the operator is in; a refused text
    // keeps the window open.
    bool leaving = true;
    runGuarded([&] { leaving = leaveFocusedBox(); });
    if (!leaving)
        return;
    // A close whose handler fails is no close: the window stays open.
    bool closing = false;
    runGuarded([&] {
        FormClose(this);
        closing = true;
    });
    if (!closing)
        return;
    QDialog::done(result);
}

void TStartForm::keyPressEvent(QKeyEvent* event)
{
    // Escape does not close the window; only its own ways do.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// The radio group takes the index as a load gives it; its handler runs once
// when the selection changed, inside the caller's error handling.
void TStartForm::selectAndNotify(RadioGroup* group, int index, void (TStartForm::*handler)(TObject*))
{
    const int before = group->ItemIndex();
    {
        const QSignalBlocker block(group);
        group->setItemIndex(index);
    }
    if (group->ItemIndex() != before)
        (this->*handler)(group);
}

void TStartForm::FormCreate(TObject*)
{
    BlindsGrid->SetCells(0, 0, "Small Blind");
    BlindsGrid->SetCells(1, 0, "Big Blind");
    BlindsGrid->SetCells(2, 0, "Ante");
    BlindsGrid->SetCells(3, 0, "Length (mins)");
    BreaksGrid->SetCells(0, 0, "When(mins)");
    BreaksGrid->SetCells(1, 0, "Duration(mins)");

    NumBlindRows = 50;

    {
        const QSignalBlocker block(VoiceAccent);
        const QString text = VoiceAccent->currentText();
        VoiceAccent->clear();
        std::vector<std::string> names;
        ListFolder(nativePath(appDir() + "\\Voice"), names);
        for (const std::string& name : names)
            if (name.find('.') == std::string::npos)
                VoiceAccent->addItem(toQ(name));
        VoiceAccent->setCurrentIndex(-1);
        VoiceAccent->setEditText(text);
    }

    LoadBlindsFile(appDir() + "\\DefaultBlinds.xml");
    RefreshStartingBlinds();
    LoadBreaksFile(appDir() + "\\DefaultBreaks.xml");
    LoadConfigFile(appDir() + "\\DefaultGameConfig.xml");
    GameStarted = false;
}

void TStartForm::FormClose(TObject*)
{
    // Hidden without being shown first: a window mapped and unmapped at once
    // leaves the window manager's focus moves half seen, and the main
    // window's short-cuts dead. The rebuy window does nothing on showing.
    AddOnForm->hide();
    Form1->UpdatePrizePool();
}

void TStartForm::LoadConfigFile(const std::string& path)
{
    try {
        ConfigDataSet.EmptyDataSet();
        ConfigDataSet.LoadFromFile(path);
        ConfigDataSet.First();
        if (ConfigDataSet.Eof())
            return;
        auto value = [this](const char* column) { return ConfigDataSet.FieldByName(column).GetAsString(); };

        setTextOf(StartingChips, value("StartingChipStack"));
        {
            const QSignalBlocker block(StartingBlinds);
            StartingBlinds->setCurrentIndex(ConfigDataSet.FieldByName("StartingBlindLevel").GetAsInteger());
        }
        setTextOf(MaxPercentage, value("MaxPercentage"));
        setTextOf(AmberAlertNumber, value("AmberAlert"));
        setTextOf(ExtraTimeInterval, value("ExtraTimeInterval"));
        setTextOf(MaxExtraIntervals, value("MaxExtraIntervals"));
        selectAndNotify(PlayerRegistations, StrToInt(value("PlayerRegistations")),
                        &TStartForm::PlayerRegistationsClick);
        selectAndNotify(BlindStructure, StrToInt(value("BlindStructure")), &TStartForm::BlindStructureClick);
        selectAndNotify(DisplayPrize, StrToInt(value("ShowPrizePool")), &TStartForm::DisplayPrizeClick);
        setTextOf(BuyInCost, value("BuyIn"));
        setTextOf(RebuyCost, value("RebuyCost"));
        setTextOf(AddOnCost, value("AddOnCost"));
        setTextOf(MinPrize, value("MinPrize"));
        setTextOf(NonCashPrizeValue, value("NonCashPrizeValue"));
        setTextOf(CurrencySymbol, value("CurrencySymbol"));
        setTextOf(RebuyChips, value("RebuyChips"));
        setTextOf(AddOnChips, value("AddOnChips"));
        setTextOf(DefaultState, value("DefaultState"));

        const std::string accent = value("Accent");
        if (!accent.empty()) {
            const QSignalBlocker block(VoiceAccent);
            for (int entry = 0; entry < VoiceAccent->count(); ++entry)
                if (fromQ(VoiceAccent->itemText(entry)).find(accent) != std::string::npos)
                    VoiceAccent->setCurrentIndex(entry);
        }

        const bool hide = value("HideImage") == "True";
        const bool wasChecked = HideShape->isChecked();
        {
            const QSignalBlocker block(HideShape);
            HideShape->setChecked(hide);
        }
        if (HideShape->isChecked() != wasChecked)
            HideShapeClick(HideShape);
        Form1->GoldImage->setVisible(!hide);

        setTextOf(BaseSyncURL, value("BaseSyncURL"));
        PlayerRegistationsClick(this);
    } catch (...) {
        ShowSystemMessage(LoadFailed);
    }
}

void TStartForm::SaveConfigFile(const std::string& path)
{
    const std::vector<TypedText> typed{typedIn(CurrencySymbolLbl, CurrencySymbol),
                                       typedIn(DefaultStateLbl, DefaultState)};
    if (RefuseOutsideCodePage(typed))
        return;
    // Always the designed columns: a first run without the file, or an older
    // file that lacks some of them, still gets a complete configuration.
    reopenDesigned(ConfigDataSet, configColumns());
    ConfigDataSet.SetLogChanges(false);
    try {
        ConfigDataSet.Append();
        auto set = [this](const char* column, const std::string& text) {
            ConfigDataSet.FieldByName(column).SetAsString(text);
        };
        auto setNumber = [&](const char* column, const QLineEdit* edit) {
            set(column, IntToStr(StrToInt(textOf(edit))));
        };
        auto setIndex = [&](const char* column, int index) { set(column, IntToStr(index)); };

        setNumber("ExtraTimeInterval", ExtraTimeInterval);
        setNumber("MaxExtraIntervals", MaxExtraIntervals);
        setIndex("PlayerRegistations", PlayerRegistations->ItemIndex());
        setIndex("BlindStructure", BlindStructure->ItemIndex());
        setNumber("StartingChipStack", StartingChips);
        setIndex("StartingBlindLevel", StartingBlinds->currentIndex());
        setNumber("MaxPercentage", MaxPercentage);
        setNumber("AmberAlert", AmberAlertNumber);
        setIndex("ShowPrizePool", DisplayPrize->ItemIndex());
        setNumber("BuyIn", BuyInCost);
        setNumber("RebuyCost", RebuyCost);
        setNumber("AddOnCost", AddOnCost);
        setNumber("RebuyChips", RebuyChips);
        setNumber("AddOnChips", AddOnChips);
        setNumber("MinPrize", MinPrize);
        setNumber("NonCashPrizeValue", NonCashPrizeValue);
        set("CurrencySymbol", textOf(CurrencySymbol).substr(0, 5));
        set("DefaultState", textOf(DefaultState).substr(0, 255));
        set("HideImage", HideShape->isChecked() ? "TRUE" : "FALSE");
        const int accent = VoiceAccent->currentIndex();
        set("Accent", accent >= 0 ? fromQ(VoiceAccent->itemText(accent)) : std::string());

        ConfigDataSet.SaveToFile(path);
    } catch (...) {
        ShowSystemMessage(ConfigSaveFailed);
    }
}

void TStartForm::BtnSetAsDefaultClick(TObject*)
{
    if (!leftStartingBlinds())
        return;
    SaveConfigFile(appDir() + "\\DefaultGameConfig.xml");
}

void TStartForm::HideButtonClick(TObject*)
{
    close();
}

void TStartForm::PlayerRegistationsClick(TObject*)
{
    if (PlayerRegistations->ItemIndex() == 0) {
        Runners->setEnabled(false);
        RegBtn->Enabled = true;
        RegBtn->LoadPicture(appDir() + "//images//RegBtn.jpg");
    } else {
        Runners->setEnabled(true);
        RegBtn->Enabled = false;
        RegBtn->LoadPicture(appDir() + "//images//RegBtnGrey.jpg");
    }
}

void TStartForm::BtnRegClick(TObject*)
{
    RegBtn->LoadPicture(appDir() + "//images//RegBtn.jpg");
    ShowModeless(AddPlayerFromList);
    RegBtn->LoadPicture(appDir() + "//images//RegBtn.jpg");
}

void TStartForm::HideShapeClick(TObject*)
{
    Form1->GoldImage->setVisible(!HideShape->isChecked());
}

void TStartForm::BlindStructureClick(TObject*)
{
    if (BlindStructure->ItemIndex() == 1)
        Form1->CappedPanel->hide();
}

void TStartForm::DisplayPrizeClick(TObject*)
{
    Form1->Panel15->setVisible(DisplayPrize->ItemIndex() == 0);
}

// Empties every row a load or an edit ever filled, not only the rows a save
// walks, so no level of an earlier table survives under a shorter one.
void TStartForm::clearGridRows(StringGrid* grid, int columns)
{
    const int last = std::max(NumBlindRows, grid->StoredRowCount() - 1);
    for (int row = 1; row <= last; ++row)
        for (int col = 0; col < columns; ++col)
            grid->SetCells(col, row, "");
}

// Record n of the table becomes row n of the grid, grid column c taking the
// table's column columns[c].
void TStartForm::copyRecordsToGrid(TClientDataSet& table, StringGrid* grid,
                                   const std::vector<const char*>& columns)
{
    for (int row = 1; !table.Eof(); ++row) {
        for (int col = 0; col < int(columns.size()); ++col)
            grid->SetCells(col, row, table.FieldByName(columns[col]).GetAsString());
        table.Next();
    }
}

// One record per grid row whose cells all convert, then the save; a row that
// does not convert is left out without a word.
void TStartForm::saveGridRecords(TClientDataSet& table, const StringGrid* grid,
                                 const std::vector<const char*>& columns, const std::string& path)
{
    for (int row = 1; row <= NumBlindRows; ++row) {
        try {
            int32_t values[4];
            if (!rowConverts(grid, row, int(columns.size()), values))
                continue;
            table.Append();
            for (int col = 0; col < int(columns.size()); ++col)
                table.FieldByName(columns[col]).SetAsString(IntToStr(values[col]));
        } catch (...) {
        }
    }
    try {
        table.SaveToFile(path);
    } catch (...) {
        ShowSystemMessage(TableSaveFailed);
    }
}

static const std::vector<const char*> BlindsGridColumns = {"Small Blind", "Big Blind", "Ante", "Blinds Length"};
static const std::vector<const char*> BreaksGridColumns = {"When", "Duration"};

void TStartForm::LoadBlindsFile(const std::string& path)
{
    try {
        BlindsDataSet.EmptyDataSet();
        BlindsDataSet.LoadFromFile(path);
        checkBlindsColumns(BlindsDataSet);
        BlindsDataSet.First();
        clearGridRows(BlindsGrid, 4);
        copyRecordsToGrid(BlindsDataSet, BlindsGrid, BlindsGridColumns);
    } catch (...) {
        ShowSystemMessage(LoadFailed);
    }
}

void TStartForm::SaveBlindsFile(const std::string& path)
{
    // The designed columns, not the last load's: a failed load leaves the
    // table usable for the next save.
    reopenDesigned(BlindsDataSet, blindsColumns());
    saveGridRecords(BlindsDataSet, BlindsGrid, BlindsGridColumns, path);
}

void TStartForm::LoadBreaksFile(const std::string& path)
{
    try {
        BreaksDataSet.EmptyDataSet();
        BreaksDataSet.LoadFromFile(path);
        BreaksDataSet.First();
        clearGridRows(BreaksGrid, 2);
        copyRecordsToGrid(BreaksDataSet, BreaksGrid, BreaksGridColumns);
    } catch (...) {
        ShowSystemMessage(LoadFailed);
    }
}

void TStartForm::SaveBreaksFile(const std::string& path)
{
    // The columns of the file last loaded when it had both; else (no file
    // loaded, or one without "When" or "Duration") the designed ones, so the
    // file written can be loaded again.
    TFieldList& fields = BreaksDataSet.FieldList();
    if (BreaksDataSet.Active() && fields.FindField("When") && fields.FindField("Duration"))
        BreaksDataSet.EmptyDataSet();
    else
        reopenDesigned(BreaksDataSet, breaksColumns());
    saveGridRecords(BreaksDataSet, BreaksGrid, BreaksGridColumns, path);
}

void TStartForm::RefreshStartingBlinds()
{
    const QSignalBlocker block(StartingBlinds);
    const int remembered = StartingBlinds->currentIndex();
    StartingBlinds->clear();
    StartingBlinds->addItem("Auto");
    startingLevelRows_.assign(1, 0);
    for (int row = 1; row <= NumBlindRows; ++row) {
        int32_t values[4];
        if (!rowConverts(BlindsGrid, row, 4, values))
            continue;
        StartingBlinds->addItem(toQ(BlindsGrid->Cells(0, row) + "/" + BlindsGrid->Cells(1, row) + "+" +
                                    BlindsGrid->Cells(2, row)));
        startingLevelRows_.push_back(row);
    }
    // The drop-down shows every entry whole, however narrow the box is.
    QAbstractItemView* list = StartingBlinds->view();
    list->setMinimumWidth(list->sizeHintForColumn(0) + list->verticalScrollBar()->sizeHint().width() +
                          2 * list->frameWidth() + 8);
    const int entries = StartingBlinds->count();
    if (restoredLevel_ && remembered == restoredEntry_) {
        // A restored level stays its row while the table changes (the
        // operator loads the game's own blinds table after the state).
        StartingBlinds->setCurrentIndex(StartingLevelEntry(*restoredLevel_));
        restoredEntry_ = StartingBlinds->currentIndex();
    } else if (remembered >= entries) {
        StartingBlinds->setCurrentIndex(entries > 1 ? 1 : -1);
    } else {
        StartingBlinds->setCurrentIndex(remembered);
    }
}

int TStartForm::StartingLevelRow(int entryIndex) const
{
    if (entryIndex >= 1 && entryIndex < int(startingLevelRows_.size()))
        return startingLevelRows_[entryIndex];
    return entryIndex;
}

int TStartForm::StartingLevelEntry(int row) const
{
    if (row == 0)
        return 0;
    if (row < 0)
        return -1;
    const auto found = std::find(startingLevelRows_.begin() + 1, startingLevelRows_.end(), row);
    return found == startingLevelRows_.end() ? -1 : int(found - startingLevelRows_.begin());
}

void TStartForm::BlindsGridSetEditText(TObject*)
{
    RefreshStartingBlinds();
}

void TStartForm::BtnLoadFromFileClick(TObject*)
{
    OpenDialog1->FileName = "";
    OpenDialog1->InitialDir = appDir() + "\\BlindsFiles";
    OpenDialog1->Filter = "xml";
    if (OpenDialog1->Execute()) {
        LoadBlindsFile(OpenDialog1->FileName);
        RefreshStartingBlinds();
    }
}

void TStartForm::BtnSaveToFileClick(TObject*)
{
    if (!tableSavable(BlindsGrid))
        return;
    SaveDialog1->FileName = "";
    SaveDialog1->InitialDir = appDir() + "\\BlindsFiles";
    SaveDialog1->DefaultExt = "xml";
    SaveDialog1->FileName = "MyBlinds.xml";
    if (SaveDialog1->Execute())
        SaveBlindsFile(SaveDialog1->FileName);
}

void TStartForm::BtnSetAsDefaultBlindsClick(TObject*)
{
    if (!tableSavable(BlindsGrid))
        return;
    SaveBlindsFile(appDir() + "\\DefaultBlinds.xml");
}

void TStartForm::BtnSetAsDefaultBreaksClick(TObject*)
{
    if (!tableSavable(BreaksGrid))
        return;
    SaveBreaksFile(appDir() + "\\DefaultBreaks.xml");
}


// ---------------------------------------------------------------------------
// Beginning a game and the game state file

// BEGIN GAME's message with each text it quotes as the operator typed it.
QString TStartForm::asTyped(const std::string& message) const
{
    std::map<QString, QString> typed;
    auto note = [&typed](const QString& line) {
        if (!line.isEmpty())
            typed[toQ(fromQ(line))] = line;
    };
    for (const NumberBox& box : numberBoxes_)
        note(NotWholeNumberBoxTyped(box.edit));
    for (const StringGrid* table : {BlindsGrid, BreaksGrid})
        for (int row = 1; row <= NumBlindRows; ++row)
            for (int col = 0; col < 4; ++col)
                note(NotWholeNumberCellTyped(table, col, row));
    QStringList lines = toQ(message).split('\n');
    for (QString& line : lines) {
        const auto found = typed.find(line);
        if (found != typed.end())
            line = found->second;
    }
    return lines.join('\n');
}

void TStartForm::StartButtonClick(TObject*)
{
    // Nothing of the game changes while a setting is wrong.
    TForm1::NamedSetting first;
    const std::string wrong = Form1->CheckGameSettings(&first);
    if (!wrong.empty()) {
        // The boxes it names are told; the keys go to the first.
        for (const NumberBox& box : numberBoxes_)
            if (!holdsWholeNumber(box.edit))
                toldNotWhole_[box.edit] = textOf(box.edit);
        const QString told = asTyped(wrong);
        if (first.table)
            RefuseCell(first.table, first.col, first.row, told);
        else
            RefuseText(first.box, told);
        return;
    }

    // With registration on the game takes its runners from the registrations.
    const int32_t runners = PlayerRegistations->ItemIndex() == 0
                                ? Form1->RegisteredPlayersDataSet.GetRecordCount()
                                : StrToInt(textOf(Runners));
    if (runners < 2) {
        ShowMessage("Cannot start with less than 2 players!!");
        return;
    }

    // This press is told of a save failure once, even if earlier saves were.
    saveFailuresTold_.clear();
    if (GameStarted &&
        !AskYesNo("Starting new game now. Rezero prize pool values?", "Rezero prize pool?", BoxIcon::Question))
        GameStarted = false;

    Form1->BeginGame();

    // From here on the state file is this game's.
    keepStateFile_ = false;
    restoredLevel_.reset();
    setResult(0);
    if (SaveGameState())
        close();
}

int TStartForm::selectedStartingEntry() const
{
    const int index = StartingBlinds->currentIndex();
    if (index < 0 || StartingBlinds->itemText(index) != StartingBlinds->currentText())
        return -1;
    return index;
}

int32_t TStartForm::levelToSave() const
{
    if (!restoredLevel_)
        return Form1->CurrentLevel;
    const int entry = selectedStartingEntry();
    if (entry == restoredEntry_)
        return *restoredLevel_;
    // The operator chose another level since the load: the one a begin takes.
    return StartingLevelRow(entry);
}

void TStartForm::tellSaveFailure(const std::string& failure)
{
    // Once per failure until a save succeeds, and never a box behind a box:
    // the clock ticks on while it is up and would fail again every second.
    if (boxOpen_ || saveFailuresTold_.count(failure))
        return;
    saveFailuresTold_.insert(failure);
    showAlone([] { ShowSystemMessage(StateSaveFailed); });
}

bool TStartForm::SaveGameState()
{
    if (keepStateFile_)
        return true;

    std::string step = "columns";
    std::vector<QLineEdit*> toTell;
    bool saved = false;
    try {
        // The designed columns, whatever the last load held or whether it
        // failed and left the table closed.
        reopenDesigned(CurrentGameState, gameStateColumns());
        CurrentGameState.SetLogChanges(false);
        CurrentGameState.EmptyDataSet();
        CurrentGameState.Append();
        auto set = [&](const char* column, const std::string& text) {
            step = column;
            CurrentGameState.FieldByName(column).SetAsString(text);
        };
        auto setNumber = [&](const char* column, const std::string& text) {
            step = column;
            set(column, IntToStr(StrToInt(text)));
        };
        auto setInt = [&](const char* column, int64_t value) { set(column, IntToStr(value)); };
        auto setBox = [&](const char* column, QLineEdit* edit) {
            setNumber(column, numberToSave(edit, toTell));
        };

        setBox("StartingChipStack", StartingChips);
        setInt("StartingBlindLevel", levelToSave());
        setBox("MaxPercentage", MaxPercentage);
        setBox("AmberAlert", AmberAlertNumber);
        setBox("ExtraTimeInterval", ExtraTimeInterval);
        setBox("MaxExtraIntervals", MaxExtraIntervals);
        setInt("PlayerRegistations", PlayerRegistations->ItemIndex());
        setInt("BlindStructure", BlindStructure->ItemIndex());
        setInt("ShowPrizePool", DisplayPrize->ItemIndex());
        setBox("BuyIn", BuyInCost);
        setBox("RebuyCost", RebuyCost);
        setBox("AddOnCost", AddOnCost);
        setBox("MinPrize", MinPrize);
        setBox("NonCashPrizeValue", NonCashPrizeValue);
        set("CurrencySymbol", CurrencySymbolText().substr(0, 5));
        setBox("Runners", Runners);
        setNumber("RunnersLeft", fromQ(Form1->PlayersRemaining->currentText()));
        setNumber("Rebuys", fromQ(AddOnForm->NumRebuys->text()));
        setNumber("AddOns", fromQ(AddOnForm->NumAddOns->text()));
        setInt("AddOnChipsTotal", AddOnForm->AddOnChipsTotal);
        setInt("AddOnPrize", AddOnForm->AddOnPrize);
        setInt("ManualAdjustChips", AddOnForm->ManualChipsTotal);
        setInt("ManualAdjustCash", AddOnForm->ManualCashTotal);
        setBox("RebuyChips", RebuyChips);
        setBox("AddOnChips", AddOnChips);

        step = "file";
        CurrentGameState.SaveToFile(appDir() + StateFile);
        saved = true;
    } catch (...) {
    }
    // Told once the save is done: the clock ticks on behind a box and saves again.
    for (QLineEdit* edit : toTell)
        tellNotWholeNumber(edit);
    if (!saved) {
        tellSaveFailure(step);
        return false;
    }
    saveFailuresTold_.clear();
    return true;
}

std::string TStartForm::numberToSave(QLineEdit* edit, std::vector<QLineEdit*>& toTell)
{
    // The operator may be retyping the box: it keeps its last whole number
    // until it holds one again, and they hear of it once they have left it.
    if (holdsWholeNumber(edit))
        return textOf(edit);
    if (!operatorIn(edit))
        toTell.push_back(edit);
    const auto last = lastWholeNumber_.find(edit);
    return last != lastWholeNumber_.end() ? last->second : textOf(edit);
}

void TStartForm::restoreGameState()
{
    auto text = [this](const char* column) { return CurrentGameState.FieldByName(column).GetAsString(); };
    auto number = [&](const char* column) { return StrToInt(text(column)); };

    AddOnForm->hide();

    setTextOf(StartingChips, text("StartingChipStack"));
    {
        const int32_t row = CurrentGameState.FieldByName("StartingBlindLevel").GetAsInteger();
        const QSignalBlocker block(StartingBlinds);
        StartingBlinds->setCurrentIndex(StartingLevelEntry(row));
        restoredLevel_ = row;
        restoredEntry_ = selectedStartingEntry();
    }
    setTextOf(MaxPercentage, text("MaxPercentage"));
    setTextOf(AmberAlertNumber, text("AmberAlert"));
    setTextOf(ExtraTimeInterval, text("ExtraTimeInterval"));
    setTextOf(MaxExtraIntervals, text("MaxExtraIntervals"));
    selectAndNotify(PlayerRegistations, number("PlayerRegistations"), &TStartForm::PlayerRegistationsClick);
    selectAndNotify(BlindStructure, number("BlindStructure"), &TStartForm::BlindStructureClick);
    selectAndNotify(DisplayPrize, number("ShowPrizePool"), &TStartForm::DisplayPrizeClick);
    setTextOf(BuyInCost, text("BuyIn"));
    setTextOf(RebuyCost, text("RebuyCost"));
    setTextOf(AddOnCost, text("AddOnCost"));
    setTextOf(MinPrize, text("MinPrize"));
    setTextOf(NonCashPrizeValue, text("NonCashPrizeValue"));
    setTextOf(CurrencySymbol, text("CurrencySymbol"));
    setTextOf(Runners, text("Runners"));
    {
        const std::string left = IntToStr(number("RunnersLeft"));
        const QSignalBlocker block(Form1->PlayersRemaining);
        Form1->PlayersRemaining->setEditText(toQ(left));
    }
    AddOnForm->NumRebuys->setText(toQ(IntToStr(number("Rebuys"))));
    AddOnForm->NumAddOns->setText(toQ(IntToStr(number("AddOns"))));
    AddOnForm->AddOnChipsTotal = number("AddOnChipsTotal");
    AddOnForm->AddOnPrize = number("AddOnPrize");
    AddOnForm->ManualChipsTotal = number("ManualAdjustChips");
    AddOnForm->ManualCashTotal = number("ManualAdjustCash");
    setTextOf(RebuyChips, text("RebuyChips"));
    setTextOf(AddOnChips, text("AddOnChips"));

    const std::string symbol = textOf(CurrencySymbol);
    AddOnForm->ManualAdjustChips->setText(toQ(IntToStr(AddOnForm->ManualChipsTotal)));
    AddOnForm->ManualAdjustCash->setText(toQ(symbol + IntToStr(AddOnForm->ManualCashTotal)));
    AddOnForm->AddOnTotal->setText(
        toQ(IntToStr(wrappingSub(AddOnForm->AddOnChipsTotal, AddOnForm->ManualChipsTotal))));
    AddOnForm->TotalExtraCash->setText(
        toQ(symbol + IntToStr(wrappingSub(AddOnForm->AddOnPrize, AddOnForm->ManualCashTotal))));

    Form1->UpdatePrizePool();
    PlayerRegistationsClick(this);
}

void TStartForm::LoadGameState()
{
    // The operator has taken the file up: saves go on from here.
    keepStateFile_ = false;
    try {
        CurrentGameState.EmptyDataSet();
        CurrentGameState.LoadFromFile(appDir() + StateFile);
        CurrentGameState.First();
        if (!CurrentGameState.Eof())
            restoreGameState();
        GameStarted = false;
        Form1->SetupPlayersRemaining();
    } catch (...) {
        ShowSystemMessage(StateLoadFailed);
    }
}
