#include "members/ResultsWindow.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QShowEvent>
#include <algorithm>
#include <unordered_map>

#include "clock/MainWindow.h"
#include "clock/PrizeSplitWindow.h"
#include "clock/SetupWindow.h"
#include "members/EventFiles.h"
#include "members/MemberListWindow.h"
#include "platform/Boxes.h"
#include "platform/ColumnListBox.h"
#include "platform/ControlExit.h"
#include "platform/Convert.h"
#include "platform/Errors.h"
#include "platform/Forms.h"
#include "platform/PictureButton.h"
#include "platform/QtText.h"
#include "platform/StringGrid.h"

// Set from elsewhere; null until then.
TResultsForm* ResultsForm = nullptr;

namespace {

// A player is still in with no place at all or with -1, which btnPlayerStillInClick writes when a
// player is put back. FinishedFilter is the exact opposite, so a record falls in one list or the
// other. A place of 0 counts as finished.
const char* const StillInFilter = "(FinishPos = NULL) OR (FinishPos = -1)";
const char* const FinishedFilter = "(not (FinishPos = NULL)) AND (not (FinishPos = -1))";
const char* const LoadingError = "Error while loading registered players!";
const char* const NotRegistered = "Error - Player Not Registered!";

// A rebuild ends with the registrations unfiltered, also when it fails.
struct FilterOffAtEnd {
    TClientDataSet& table;
    ~FilterOffAtEnd() { table.SetFiltered(false); }
};

} // namespace

// The member list read once per rebuild: looking each registration up with
// a filter of its own would scan the member list once per registration.
struct TResultsForm::MemberNames {
    struct Names {
        std::string given, surname, number;
        bool found = false;
    };
    // An entry with found still false is a registered number that the member list did not supply.
    std::unordered_map<int32_t, Names> byNumber;
    // False when reading the member list failed; the fill methods then report the error at their
    // first record, so an event without registrations shows no message.
    bool readable = true;

    // The names of the registered members only.
    MemberNames(TClientDataSet& members, TClientDataSet& registrations)
    {
        try {
            // A filter left on by an earlier lookup would hide registrations here, and their names
            // would be missing from the lists.
            registrations.SetFiltered(false);
            TField& registered = registrations.FieldByName("PlayerID");
            for (registrations.First(); !registrations.Eof(); registrations.Next())
                byNumber.try_emplace(registered.GetAsInteger());
        } catch (...) {
            // The lists report an unreadable registrations table themselves.
        }
        try {
            members.SetFiltered(false);
            TField& number = members.FieldByName("PlayerID");
            TField& surname = members.FieldByName("Surname");
            TField& given = members.FieldByName("GivenName");
            for (members.First(); !members.Eof(); members.Next()) {
                // A record without a number cannot belong to a registration, so it is passed over
                // before its number is read as an integer.
                if (number.IsNull())
                    continue;
                const auto wanted = byNumber.find(number.GetAsInteger());
                // The first member of a number is the one a lookup finds.
                if (wanted == byNumber.end() || wanted->second.found)
                    continue;
                wanted->second = Names{given.GetAsString(), surname.GetAsString(), number.GetAsString(), true};
            }
        } catch (...) {
            readable = false;
        }
    }
    // Gives null both for a number that is not registered and for one without a member record. The
    // pointer leads into the map, so it is good only while this object lives.
    const Names* find(int32_t number) const
    {
        const auto names = byNumber.find(number);
        return names == byNumber.end() || !names->second.found ? nullptr : &names->second;
    }
};

// The tables belong to the main window, so Form1 must exist before this window is made.
TResultsForm::TResultsForm(QWidget* owner)
    : QDialog(owner),
      PlayerList(Form1->PlayerListDataSet),
      RegisteredPlayers(Form1->RegisteredPlayersDataSet),
      RegisteredPrizes(Form1->RegisteredPrizesDataSet)
{
    setupUi(this);
    setFixedSize(size());
    // The widths follow the order of the texts built in fillFinished: place, given name, surname,
    // member number. The still-in list has the same columns without the place, so a column added
    // there needs a width here.
    ResultsListBox->setColumnWidths({25, 75, 75, 100});
    ResultsListBox->setGridLines(true);
    RegisteredPlayersListBox->setColumnWidths({75, 75, 100});
    RegisteredPlayersListBox->setGridLines(true);
    // With a scroll bar the member number gives up the width it needs.
    for (ColumnListBox* list : {ResultsListBox, RegisteredPlayersListBox}) {
        list->horizontalHeader()->setStretchLastSection(true);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    setUpPrizeGrid();
    // Without a member list window the name is the bare program folder, the same value that stands
    // for no registration file.
    RegistrationFile = AddPlayerFromList ? AddPlayerFromList->RegistrationFile : Form1->AppDir;
    bindEvents();
}

TResultsForm::~TResultsForm()
{
    // A cell editor still open commits as it is destroyed; nothing of this
    // window, half gone by then, is to run for it.
    PrizeGrid->blockSignals(true);
    PrizeGrid->disconnect(this);
    if (QWidget* box = focusWidget())
        box->clearFocus();
}

void TResultsForm::bindEvents()
{
    const std::string* appDir = &Form1->AppDir;
    bindPictureRule(LeftLeftBtn, "LeftLeftBtn", appDir);
    bindPictureRule(RightRightBtn, "RightRightBtn", appDir);
    bindPictureRule(UpBtn, "UpUpBtn", appDir, ~PictureEvents::Down);
    bindPictureRule(DownBtn, "DownDownBtn", appDir);
    bindPictureRule(EqualBtn, "EqualBtn", appDir);
    bindPictureRule(FinishPosBtn, "FinishPosBtn", appDir, ~PictureEvents::Up);
    bindPictureRule(HideBtn, "HideBtn", appDir);
    bindPictureRule(CalcPrizeSplitBtn, "CalcPrizeSplitBtn", appDir);
    // The up button shows its plain picture while pressed.
    connect(UpBtn, &PictureButton::mouseDown, this,
            guardFn([this] { UpBtn->LoadPicture(Form1->AppDir + "//images//UpUpBtn.jpg"); }));
    connect(FinishPosBtn, &PictureButton::mouseUp, this, guard(this, &TResultsForm::FinishPosBtnMouseUp));

    // A picture takes no focus, so its click leaves no box: the button checks
    // the box first and does nothing more when a text was refused.
    const auto bindButton = [this](PictureButton* button, void (TResultsForm::*click)(TObject*)) {
        connect(button, &PictureButton::clicked, this, guardFn([this, click] {
                    if (leavingBoxAccepted())
                        (this->*click)(this);
                }));
    };
    bindButton(LeftLeftBtn, &TResultsForm::LeftLeftBtnClick);
    bindButton(RightRightBtn, &TResultsForm::RightRightBtnClick);
    bindButton(UpBtn, &TResultsForm::UpBtnClick);
    bindButton(DownBtn, &TResultsForm::DownBtnClick);
    bindButton(EqualBtn, &TResultsForm::EqualBtnClick);
    bindButton(FinishPosBtn, &TResultsForm::FinishPosBtnClick);
    bindButton(CalcPrizeSplitBtn, &TResultsForm::CalcPrizeSplitBtnClick);
    // The close checks the box itself.
    connect(HideBtn, &PictureButton::clicked, this, guard(this, &TResultsForm::HideBtnClick));

    connect(btnPlayerBusted, &QPushButton::clicked, this, guard(this, &TResultsForm::btnPlayerBustedClick));
    connect(btnPlayerStillIn, &QPushButton::clicked, this, guard(this, &TResultsForm::btnPlayerStillInClick));
    connect(btnUp, &QPushButton::clicked, this, guard(this, &TResultsForm::btnUpClick));
    connect(btnDown, &QPushButton::clicked, this, guard(this, &TResultsForm::btnDownClick));
    connect(btnEqual, &QPushButton::clicked, this, guard(this, &TResultsForm::btnEqualClick));
    connect(Button1, &QPushButton::clicked, this, guard(this, &TResultsForm::Button1Click));

    connect(PrizeGrid, &StringGrid::SetEditText, this, guard(this, &TResultsForm::PrizeGridSetEditText));
    bindControlExit(PrizeGrid, [this] { PrizeGridExit(this); });
}

void TResultsForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimized window is
    // restored, and need no rebuild.
    if (!event->spontaneous())
        runGuarded([this] { FormShow(); });
}

void TResultsForm::keyPressEvent(QKeyEvent* event)
{
    // Escape does not close the window; only its own ways do.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TResultsForm::done(int result)
{
    bool leaving = true;
    runGuarded([&] { leaving = leavingBoxAccepted(); });
    if (!leaving)
        return;
    runGuarded([this] { FormClose(this); });
    QDialog::done(result);
}

bool TResultsForm::leavingBoxAccepted()
{
    // Also in an inactive window: its focus widget is the box it goes back to.
    const QWidget* box = focusWidget();
    if (box != PrizeGrid && !PrizeGrid->isAncestorOf(box))
        return true;
    const PrizeSave saved = writePrizes();
    return saved != PrizeSave::NotWholeNumbers && saved != PrizeSave::NotInCodePage;
}

void TResultsForm::FormClose(TObject*)
{
    // Space pauses the clock again once neither this window nor the member list is shown.
    if (!AddPlayerFromList || !AddPlayerFromList->isVisible())
        Form1->PauseTimer->setShortcut(QKeySequence(Qt::Key_Space));
}

void TResultsForm::FormShow()
{
    // Only a shown window takes Space from the clock: the member list also
    // rebuilds this window while it is hidden.
    if (isVisible())
        Form1->PauseTimer->setShortcut(QKeySequence());

    // Prizes typed for this event and not saved yet are saved before the
    // table shows the stored prizes again; values that are no whole numbers,
    // descriptions the files cannot hold and prizes that could not be written
    // stay in the table.
    bool refresh = true;
    if (prizesUnsaved() && AddPlayerFromList && AddPlayerFromList->RegistrationFile == RegistrationFile &&
        hasRegistrationName(RegistrationFile)) {
        const QWidget* inUse = QApplication::activeWindow();
        if (inUse && inUse != this) {
            // Run from the window in use (a registration in the member list):
            // the operator stays there, and the prizes stay as typed until
            // the table is left or this window closes, which check them.
            refresh = false;
        } else {
            const PrizeSave saved = writePrizes();
            refresh = saved != PrizeSave::NotWholeNumbers && saved != PrizeSave::NotInCodePage &&
                      saved != PrizeSave::RecordsNotWritten;
        }
    }
    if (refresh)
        refreshPrizes();

    if (AddPlayerFromList)
        RegistrationFile = AddPlayerFromList->RegistrationFile;

    const FilterOffAtEnd filterOff{RegisteredPlayers};
    const MemberNames members(PlayerList, RegisteredPlayers);
    fillStillIn(members);
    fillFinished(members);
}

// Collects the players without a place and shows them by surname. A registration with no member
// record still gets a row, with empty texts but with its number as data, so it can be selected and
// finished like the others.
void TResultsForm::fillStillIn(const MemberNames& members)
{
    std::vector<ColumnListBox::Row> rows;
    try {
        RegisteredPlayers.SetLogChanges(false);
        RegisteredPlayers.SetFiltered(false);
        RegisteredPlayers.SetFilterText(StillInFilter);
        RegisteredPlayers.SetFiltered(true);
        TField& number = RegisteredPlayers.FieldByName("PlayerID");
        for (RegisteredPlayers.First(); !RegisteredPlayers.Eof(); RegisteredPlayers.Next()) {
            if (!members.readable)
                throw std::runtime_error("member list");
            ColumnListBox::Row row;
            row.data = number.GetAsInteger();
            if (const auto* names = members.find(row.data))
                row.texts = {names->given, names->surname, names->number};
            rows.push_back(std::move(row));
        }
    } catch (...) {
        ShowSystemMessage(LoadingError);
    }
    // In surname order, in the user's locale, filled once.
    ColumnListBox::sortRows(rows, 1);
    RegisteredPlayersListBox->setRows(rows);
}

// Collects the finished players and sorts them by place as numbers. The texts 10, 2, 2 give the
// order 2, 2, 10, and the stable sort leaves the two tied players in table order.
void TResultsForm::fillFinished(const MemberNames& members)
{
    struct Finished {
        ColumnListBox::Row row;
        std::string position;
    };
    std::vector<Finished> finished;
    try {
        RegisteredPlayers.SetFiltered(false);
        RegisteredPlayers.SetFilterText(FinishedFilter);
        RegisteredPlayers.SetFiltered(true);
        TField& number = RegisteredPlayers.FieldByName("PlayerID");
        TField& position = RegisteredPlayers.FieldByName("FinishPos");
        for (RegisteredPlayers.First(); !RegisteredPlayers.Eof(); RegisteredPlayers.Next()) {
            if (!members.readable)
                throw std::runtime_error("member list");
            Finished one;
            one.row.data = number.GetAsInteger();
            one.position = position.GetAsString();
            if (const auto* names = members.find(one.row.data))
                one.row.texts = {one.position, names->given, names->surname, names->number};
            finished.push_back(std::move(one));
        }
    } catch (...) {
        ShowSystemMessage(LoadingError);
    }

    // The list itself compares texts, which would put 10 before 2.
    std::vector<std::pair<int32_t, size_t>> order;
    order.reserve(finished.size());
    for (size_t i = 0; i < finished.size(); ++i)
        order.emplace_back(StrToInt(finished[i].position), i);
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<ColumnListBox::Row> rows;
    rows.reserve(order.size());
    // Cleared and refilled in the same loop as the rows, so that index i means the same player in
    // both.
    finishedPositions_.clear();
    for (const auto& [value, index] : order) {
        ColumnListBox::Row& row = finished[index].row;
        if (!row.texts.empty())
            row.texts[0] = IntToStr(value);
        rows.push_back(std::move(row));
        finishedPositions_.push_back(value);
    }
    ResultsListBox->setRows(rows);
}

// The number of runners, N in the comments below, is read afresh from the set-up window's field at
// each call, so a change there counts at once.
int32_t TResultsForm::runners() const
{
    return numberIn(StartForm->Runners);
}

// Puts the cursor on the member's registration and tells whether there is one. The filter stays on
// afterwards; the rebuild in FormShow takes it off. As it tests PlayerID, a new finish position
// does not drop the record out of it.
bool TResultsForm::lookUp(int32_t member)
{
    RegisteredPlayers.SetFilterText("PlayerID = " + IntToStr(member));
    RegisteredPlayers.SetFiltered(true);
    RegisteredPlayers.First();
    return !RegisteredPlayers.Eof();
}

// Reads the record under the cursor, so a lookUp must have succeeded or a loop must stand on a
// record.
int32_t TResultsForm::finishPosition() const
{
    return RegisteredPlayers.FieldByName("FinishPos").GetAsInteger();
}

// Writes to the record under the cursor and does not save; callers make all their changes first
// and then call saveRegistrations once.
void TResultsForm::setFinishPosition(int32_t position)
{
    RegisteredPlayers.Edit();
    RegisteredPlayers.FieldByName("FinishPos").SetAsString(IntToStr(position));
}

// Takes the file name from the member list first, so the places go into the current event's file
// even if it changed since the last rebuild.
void TResultsForm::saveRegistrations()
{
    if (AddPlayerFromList)
        RegistrationFile = AddPlayerFromList->RegistrationFile;
    try {
        RegisteredPlayers.SaveToFile(RegistrationFile);
    } catch (...) {
        // The change stays in memory; the next successful save writes it.
        ShowSystemMessage("Could not save file!");
    }
}

// Gives the selected row, or -1 when nothing is selected or the row has no entry in
// finishedPositions_. Callers may index that vector with a result of 0 or more.
int TResultsForm::selectedFinished() const
{
    const int row = ResultsListBox->ItemIndex();
    return row < int(finishedPositions_.size()) ? row : -1;
}

// Finds the member again after a rebuild, when the row may have changed. A member no longer in the
// list clears the selection.
void TResultsForm::selectFinished(int32_t member)
{
    int found = -1;
    for (int row = 0; row < ResultsListBox->Count(); ++row)
        if (ResultsListBox->Data(row) == member)
            found = row;
    ResultsListBox->SetItemIndex(found);
}

// Gives the selected player the next place. With N = 10 and nobody finished, p starts at 11 and
// becomes 10; with 10 and 9 taken it becomes 8. With 10 and 1 taken it falls to 0, and the search
// from N down finds 9. The caller makes sure that a row is selected.
void TResultsForm::bustSelected()
{
    const int32_t member = RegisteredPlayersListBox->Data(RegisteredPlayersListBox->ItemIndex());
    const int32_t n = runners();

    // One less than the lowest place taken (or than N), N when nobody has finished.
    std::vector<int32_t> taken;
    RegisteredPlayers.SetFilterText(FinishedFilter);
    RegisteredPlayers.SetFiltered(true);
    int32_t p = n;
    RegisteredPlayers.First();
    if (RegisteredPlayers.Eof())
        p = n + 1;
    for (; !RegisteredPlayers.Eof(); RegisteredPlayers.Next()) {
        const int32_t f = finishPosition();
        taken.push_back(f);
        p = std::min(p, f);
    }
    p = p - 1;
    // Nothing free below the places taken: the highest free place from N down,
    // 0 when every place is taken. Never below 0, which would leave the player in.
    if (p < 1) {
        p = 0;
        for (int32_t q = n; q >= 1; --q)
            if (std::find(taken.begin(), taken.end(), q) == taken.end()) {
                p = q;
                break;
            }
    }

    // The scan above left the table filtered to finished players with the cursor at the end, so
    // the member has to be looked up before the place is written.
    if (lookUp(member)) {
        setFinishPosition(p);
        saveRegistrations();
    } else {
        ShowMessage(NotRegistered);
    }
}

// Finishes the selected player and then, if one player remains, that one as well. With N = 3 and
// place 3 taken, the selected player gets 2, the rebuilt list holds one player, and the second
// round gives that player 1.
void TResultsForm::btnPlayerBustedClick(TObject*)
{
    // The last player left is finished too; a lone player who cannot be
    // finished (not registered) ends it.
    bool lastTried = false;
    for (;;) {
        if (RegisteredPlayersListBox->ItemIndex() >= 0)
            bustSelected();
        FormShow();
        if (RegisteredPlayersListBox->Count() != 1 || lastTried)
            break;
        lastTried = true;
        RegisteredPlayersListBox->SetItemIndex(0);
    }
}

// Puts a finished player back in and closes the gap from above. With places 7, 8, 9, 10 and the 8
// selected, the 7 becomes 8 while 9 and 10 stay, so the next player out gets 7.
void TResultsForm::btnPlayerStillInClick(TObject*)
{
    const int row = selectedFinished();
    if (row < 0) {
        FormShow();
        return;
    }
    if (!lookUp(ResultsListBox->Data(row))) {
        ShowMessage(NotRegistered);
        FormShow();
        return;
    }
    setFinishPosition(-1);
    for (int above = row - 1; above >= 0; --above)
        if (lookUp(ResultsListBox->Data(above)))
            setFinishPosition(finishPosition() + 1);
    saveRegistrations();
    FormShow();
}

// Moves the selected player one place up and swaps with whoever holds that place. From 3, 4, 5
// with the 5 selected, that player gets 4, the old 4 becomes 5, and the walk stops at the 3. If
// the place above is free, nobody else moves.
void TResultsForm::btnUpClick(TObject*)
{
    const int row = selectedFinished();
    if (row < 0)
        return;
    if (!lookUp(ResultsListBox->Data(row))) {
        FormShow();
        return;
    }
    const int32_t f = finishPosition();
    if (f <= 1) {
        FormShow();
        return;
    }
    setFinishPosition(f - 1);
    // Everyone tied directly above moves down into the place left.
    for (int above = row - 1; above >= 0; --above) {
        // The rows still show the order from before the change, so walking them is sound until
        // FormShow. The place is read only once the lookup has put the cursor on a record.
        if (!lookUp(ResultsListBox->Data(above)) || finishPosition() != f - 1)
            break;
        setFinishPosition(f);
    }
    RegisteredPlayers.SetLogChanges(false);
    saveRegistrations();
    FormShow();
}

// The mirror of btnUpClick: one place down, and the players holding that place come up. From 3, 4,
// 5 with the 3 selected, that player gets 4 and the old 4 becomes 3. Place N is the lowest a
// player can be moved to.
void TResultsForm::btnDownClick(TObject*)
{
    const int row = selectedFinished();
    if (row < 0) {
        FormShow();
        return;
    }
    const int32_t n = runners();
    if (!lookUp(ResultsListBox->Data(row))) {
        FormShow();
        return;
    }
    const int32_t f = finishPosition();
    if (f >= n) {
        FormShow();
        return;
    }
    setFinishPosition(f + 1);
    for (int below = row + 1; below < ResultsListBox->Count(); ++below) {
        if (!lookUp(ResultsListBox->Data(below)) || finishPosition() != f + 1)
            break;
        setFinishPosition(f);
    }
    saveRegistrations();
    FormShow();
}

void TResultsForm::btnEqualClick(TObject*)
{
    const int row = selectedFinished();
    if (row < 0)
        return;
    if (!lookUp(ResultsListBox->Data(row))) {
        FormShow();
        return;
    }
    // Only this player moves: the two tie when the one above held that place.
    const int32_t f = finishPosition();
    // The first row has nobody above to tie with. From places 3 and 5 with the 5 selected, one
    // click gives 4 and a second one gives 3, which is the tie.
    if (f > 1 && row > 0) {
        setFinishPosition(f - 1);
        saveRegistrations();
    }
    FormShow();
}

void TResultsForm::Button1Click(TObject*)
{
    int32_t t = 0;
    try {
        t = numberIn(SetPos);
    } catch (const EConvertError& e) {
        // The class library's conversion error, told as its exception box words it.
        RefuseText(SetPos, e.Message + ".");
        return;
    }
    const int32_t n = runners();
    if (t < 1 || t > n) {
        RefuseText(SetPos, std::string("Cannot set finish position to higher than the number of registered players "
                                       "or less than 1st place"));
        return;
    }
    int row = selectedFinished();
    if (row < 0) {
        ShowMessage("No finished player selected!");
        FormShow();
        return;
    }
    if (finishedPositions_[row] == t) {
        FormShow();
        return;
    }
    const int32_t member = ResultsListBox->Data(row);
    if (std::find(finishedPositions_.begin(), finishedPositions_.end(), t) == finishedPositions_.end()) {
        if (lookUp(member)) {
            setFinishPosition(t);
            saveRegistrations();
        }
        FormShow();
        return;
    }
    // The place is taken: single steps, each saved, pass the players between
    // one place the other way. A step that moves nothing ends the walk.
    while (row >= 0 && finishedPositions_[row] < t) {
        const int32_t before = finishedPositions_[row];
        btnDownClick(this);
        selectFinished(member);
        row = selectedFinished();
        if (row >= 0 && finishedPositions_[row] == before)
            break;
    }
    while (row >= 0 && finishedPositions_[row] > t) {
        const int32_t before = finishedPositions_[row];
        btnUpClick(this);
        selectFinished(member);
        row = selectedFinished();
        if (row >= 0 && finishedPositions_[row] == before)
            break;
    }
    FormShow();
}

// Adds one to the place of each finished player and leaves those still in alone. Places 9 and 10
// become 10 and 11, so the next player out gets 9 instead of 8, provided N is at least 9.
void TResultsForm::ShiftFinishPositions()
{
    // Straight from the registrations: the finished list may not have been
    // rebuilt since they were loaded.
    RegisteredPlayers.SetFiltered(false);
    TField& position = RegisteredPlayers.FieldByName("FinishPos");
    for (RegisteredPlayers.First(); !RegisteredPlayers.Eof(); RegisteredPlayers.Next()) {
        if (position.IsNull() || position.GetAsInteger() == -1)
            continue;
        const int32_t f = position.GetAsInteger();
        RegisteredPlayers.Edit();
        position.SetAsString(IntToStr(f + 1));
    }
    saveRegistrations();
    FormShow();
}

// The picture buttons from here on pass straight to the handlers of the plain buttons, so a change
// made there holds for both.
void TResultsForm::LeftLeftBtnClick(TObject*)
{
    btnPlayerBustedClick(this);
}

void TResultsForm::RightRightBtnClick(TObject*)
{
    btnPlayerStillInClick(this);
}

void TResultsForm::UpBtnClick(TObject*)
{
    btnUpClick(this);
}

void TResultsForm::DownBtnClick(TObject*)
{
    btnDownClick(this);
}

void TResultsForm::EqualBtnClick(TObject*)
{
    btnEqualClick(this);
}

void TResultsForm::FinishPosBtnClick(TObject*)
{
    Button1Click(this);
}

void TResultsForm::FinishPosBtnMouseUp(TObject*)
{
    // Texts that are no whole numbers were told on the click; the release
    // only shows the plain picture.
    int32_t t = 0;
    int32_t n = 0;
    const bool outside = !TryStrToInt(textOf(SetPos), t) || !TryStrToInt(textOf(StartForm->Runners), n) || t < 1 ||
                         t > n;
    FinishPosBtn->LoadPicture(Form1->AppDir +
                              (outside ? "//images//FinishPosBtn.jpg" : "//images//FinishPosBtnOver.jpg"));
}

// Closing a visible dialog goes through reject to done, so FormClose still saves the prizes and
// settles the Space shortcut.
void TResultsForm::HideBtnClick(TObject*)
{
    close();
}

// Opened modeless, so this window stays usable beside it.
void TResultsForm::CalcPrizeSplitBtnClick(TObject*)
{
    ShowModeless(PrizeSplitCalculation);
}
