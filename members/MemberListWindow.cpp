#include "members/MemberListWindow.h"

#include <QDate>
#include <QKeyEvent>
#include <QKeySequence>
#include <QShowEvent>
#include <filesystem>
#include <limits>

#include "clock/MainWindow.h"
#include "clock/SetupWindow.h"
#include "members/EditMemberWindow.h"
#include "members/EventFiles.h"
#include "members/ResultsWindow.h"
#include "platform/Boxes.h"
#include "platform/ControlExit.h"
#include "platform/Convert.h"
#include "platform/Errors.h"
#include "platform/Paths.h"
#include "platform/PictureButton.h"
#include "platform/QtText.h"

TAddPlayerFromList* AddPlayerFromList = nullptr;

namespace {

const char* const ImportFailed = "Error while importing Game State. Files do not exist or are corrupt.";
const char* const RegistrationStem = "RegisteredPlayers";

bool fileExists(const std::string& programPath)
{
    std::error_code ignored;
    return std::filesystem::exists(nativePath(programPath), ignored);
}

// A path's own file name: what follows its last separator.
std::string ownName(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool hasWholeNumberColumn(TClientDataSet& table, const char* name)
{
    const TField* field = table.FieldList().FindField(name);
    return field && isWholeNumberKind(field->Kind());
}

bool isRegistrationTable(TClientDataSet& table)
{
    return table.Active() && hasWholeNumberColumn(table, "PlayerID") && hasWholeNumberColumn(table, "FinishPos");
}

// A registration file is one of the program's own names that loads as a
// table of registrations.
bool isRegistrationFile(const std::string& path)
{
    if (ownName(path).rfind(std::string(RegistrationStem) + "(", 0) != 0)
        return false;
    try {
        TClientDataSet probe("RegisteredPlayersDataSet");
        probe.LoadFromFile(path);
        return isRegistrationTable(probe);
    } catch (const std::exception&) {
        return false;
    }
}

std::string quoted(const std::string& text)
{
    std::string out;
    for (char c : text) {
        out += c;
        if (c == '\'')
            out += '\'';
    }
    return out;
}

bool validEmail(const std::string& email)
{
    return email.empty() || (email.find('@') != std::string::npos && email.find('.') != std::string::npos);
}

std::string memberLine(const std::string& surname, const std::string& givenName, const std::string& number)
{
    return surname + ", " + givenName + " - Member Number: " + number;
}

// Takes back a record that an action appended: still being filled, it is
// discarded; committed, it is the table's last row.
void dropAppended(TClientDataSet& table, size_t rowsBefore)
{
    if (!table.Active())
        return;
    if (table.State() == TDataSetState::dsInsert) {
        table.Delete();
        return;
    }
    if (table.rowCountWithHidden() <= rowsBefore)
        return;
    const long long last = static_cast<long long>(table.rowCountWithHidden()) - 1;
    table.SetFiltered(false);
    for (table.First(); !table.Eof(); table.Next()) {
        if (table.RecordPosition() == last) {
            table.Delete();
            return;
        }
    }
}

} // namespace

TAddPlayerFromList::TAddPlayerFromList(QWidget* owner)
    : QDialog(owner),
      PlayerList(&Form1->PlayerListDataSet),
      RegisteredPlayers(&Form1->RegisteredPlayersDataSet),
      RegisteredPrizes(&Form1->RegisteredPrizesDataSet),
      NewPlayers(&Form1->NewPlayersDataSet)
{
    setupUi(this);
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        edit->setMaxLength(std::numeric_limits<int>::max());
    RegisteredPlayersListBox->setColumnWidths({115, 115, 45});
    RegisteredPlayersListBox->setGridLines(true);
    PlayerListFile = appDir() + "\\Import\\PlayerList.xml";
    NewPlayersFile = appDir();
    RegistrationFile = appDir();
    bindEvents();
    LoadPlayerList();
}

TAddPlayerFromList::~TAddPlayerFromList()
{
}

void TAddPlayerFromList::bindEvents()
{
    const std::string* dir = &Form1->AppDir;
    const PictureEvents noUp = PictureEvents::Enter | PictureEvents::Leave | PictureEvents::Down;
    bindPictureRule(RegisterPlayerBtn, "RegisterPlayerBtn", dir, noUp);
    bindPictureRule(EditPlrBtn, "EditPlayerBtn", dir, noUp);
    bindPictureRule(UnregisterPlayerBtn, "UnregisterPlayerBtn", dir, noUp);
    bindPictureRule(AddAndRegisterBtn, "AddAndRegisterBtn", dir, noUp);
    bindPictureRule(HideWindowBtn, "HideWindowBtn1", dir);

    connect(SurnameFilter, &QLineEdit::textChanged, this, guard(this, &TAddPlayerFromList::SurnameFilterChange, SurnameFilter));
    connect(GivenNameFilter, &QLineEdit::textChanged, this,
            guard(this, &TAddPlayerFromList::SurnameFilterChange, GivenNameFilter));
    connect(MemberNumberFilter, &QLineEdit::textChanged, this,
            guard(this, &TAddPlayerFromList::SurnameFilterChange, MemberNumberFilter));

    connect(RegisterPlayerBtn, &PictureButton::clicked, this, guard(this, &TAddPlayerFromList::BtnRegisterPlayerClick));
    connect(BtnRegisterPlayer, &QPushButton::clicked, this, guard(this, &TAddPlayerFromList::BtnRegisterPlayerClick));
    connect(EditPlrBtn, &PictureButton::clicked, this, guard(this, &TAddPlayerFromList::BtnEditPlrClick));
    connect(BtnEditPlr, &QPushButton::clicked, this, guard(this, &TAddPlayerFromList::BtnEditPlrClick));
    connect(UnregisterPlayerBtn, &PictureButton::clicked, this, guard(this, &TAddPlayerFromList::BtnUnregisterPlayerClick));
    connect(BtnUnregisterPlayer, &QPushButton::clicked, this, guard(this, &TAddPlayerFromList::BtnUnregisterPlayerClick));
    connect(AddAndRegisterBtn, &PictureButton::clicked, this, guard(this, &TAddPlayerFromList::BtnAddAndRegisterClick));
    connect(BtnAddAndRegister, &QPushButton::clicked, this, guard(this, &TAddPlayerFromList::BtnAddAndRegisterClick));
    connect(HideWindowBtn, &PictureButton::clicked, this, guard(this, &TAddPlayerFromList::BtnHideWindowClick));
    connect(BtnHideWindow, &QPushButton::clicked, this, guard(this, &TAddPlayerFromList::BtnHideWindowClick));

    bindControlExit(NSurname, [this] { NSurnameExit(NSurname); });
    bindControlExit(NGivenName, [this] { NGivenNameExit(NGivenName); });
}

const std::string& TAddPlayerFromList::appDir() const
{
    return Form1->AppDir;
}

// ---- the member list ----

void TAddPlayerFromList::LoadPlayerList()
{
    try {
        PlayerList->EmptyDataSet();
        PlayerList->LoadFromFile(PlayerListFile);
        PlayerList->First();
        PlayerListBox->Clear();
        fillPlayerListBox();
    } catch (const std::exception&) {
        ShowSystemMessage("Error while loading Player List file!");
    }

    NewPlayersFile = appDir();
    const std::string exported = appDir() + "\\Export\\NewPlayers.xml";
    if (fileExists(exported)) {
        NewPlayersFile = exported;
        try {
            NewPlayers->LoadFromFile(NewPlayersFile);
            NewPlayers->First();
        } catch (const std::exception&) {
            ShowSystemMessage("Error loading New Players file in export directory!");
        }
    } else {
        try {
            NewPlayers->EmptyDataSet();
            NewPlayers->LoadFromFile(appDir() + "\\Templates\\NewPlayers.xml");
            NewPlayers->First();
            NewPlayersFile = exported;
            NewPlayers->SaveToFile(NewPlayersFile);
            NewPlayers->SetLogChanges(false);
        } catch (const std::exception&) {
            ShowSystemMessage("Error while copying New Players template file!");
        }
    }
    ClearNewMemberFields();
}

void TAddPlayerFromList::fillPlayerListBox()
{
    PlayerList->First();
    TField& number = PlayerList->FieldByName("PlayerID");
    TField& surname = PlayerList->FieldByName("Surname");
    TField& givenName = PlayerList->FieldByName("GivenName");
    if (lineCacheChanges_ != PlayerList->ChangeCount() || lineCache_.size() != PlayerList->rowCountWithHidden()) {
        lineCache_.assign(PlayerList->rowCountWithHidden(), MemberLine());
        lineCacheChanges_ = PlayerList->ChangeCount();
    }
    std::vector<LineListBox::Line> lines;
    for (; !PlayerList->Eof(); PlayerList->Next()) {
        MemberLine& line = lineCache_[static_cast<size_t>(PlayerList->RecordPosition())];
        if (!line.made) {
            const std::string numberText = number.GetAsString();
            line.text = toQ(memberLine(surname.GetAsString(), givenName.GetAsString(), numberText));
            int32_t value = 0;
            line.number = TryStrToInt(numberText, value) ? value : 0;
            line.made = true;
        }
        lines.push_back(LineListBox::Line{line.text, line.number});
    }
    PlayerListBox->setLines(std::move(lines));
}

void TAddPlayerFromList::SurnameFilterChange(TObject*)
{
    PlayerList->SetFiltered(false);
    // An empty box leaves its term out: a member with no name at all is
    // still listed.
    std::vector<std::string> terms;
    const std::string surname = textOf(SurnameFilter);
    const std::string givenName = textOf(GivenNameFilter);
    if (!surname.empty())
        terms.push_back("Upper(Surname) LIKE Upper('%" + quoted(surname) + "%')");
    if (!givenName.empty())
        terms.push_back("Upper(GivenName) LIKE Upper('%" + quoted(givenName) + "%')");
    int32_t number = 0;
    if (TryStrToInt(textOf(MemberNumberFilter), number))
        terms.push_back("PlayerID = " + IntToStr(number));
    std::string expression;
    for (const std::string& term : terms)
        expression += (expression.empty() ? "" : " AND ") + term;
    PlayerList->SetFilterText(expression);
    PlayerList->SetFiltered(true);
    PlayerListBox->Clear();
    fillPlayerListBox();
}

void TAddPlayerFromList::RefreshRegisteredList()
{
    // Registrations whose file did not load: none to list, and nothing to tell
    // again on every showing.
    if (!RegisteredPlayers->Active()) {
        RegisteredPlayersListBox->Clear();
        return;
    }
    RegisteredPlayers->SetFiltered(false);
    RegisteredPlayers->First();
    RegisteredPlayersListBox->Clear();
    std::vector<ColumnListBox::Row> rows;
    try {
        while (!RegisteredPlayers->Eof()) {
            TField& registered = RegisteredPlayers->FieldByName("PlayerID");
            ColumnListBox::Row row{{"", "", ""}, registered.GetAsInteger()};
            if (!registered.IsNull()) {
                PlayerList->SetFilterText("PlayerID = " + IntToStr(registered.GetAsInteger()));
                PlayerList->SetFiltered(true);
                PlayerList->First();
                if (!PlayerList->Eof())
                    row.texts = {PlayerList->FieldByName("GivenName").GetAsString(),
                                 PlayerList->FieldByName("Surname").GetAsString(),
                                 PlayerList->FieldByName("PlayerID").GetAsString()};
                PlayerList->SetFiltered(false);
            }
            rows.push_back(std::move(row));
            RegisteredPlayers->Next();
        }
    } catch (const std::exception&) {
        ShowSystemMessage("Error while loading registered players!");
    }
    RegisteredPlayersListBox->setRows(rows);
    RegisteredPlayersListBox->SortByColumn(1);
    RegisteredPlayersListBox->viewport()->update();
    RegisteredPlayers->SetFiltered(false);
}

// ---- registration files ----

void TAddPlayerFromList::NewRegistrationFile()
{
    RegistrationFile = appDir();
    bool made = false;
    try {
        const std::string registrationTemplate = appDir() + "\\Templates\\RegisteredPlayers.xml";
        RegisteredPlayers->EmptyDataSet();
        RegisteredPlayers->LoadFromFile(registrationTemplate);
        RegisteredPlayers->SetFiltered(false);
        RegisteredPrizes->EmptyDataSet();
        RegisteredPrizes->LoadFromFile(appDir() + "\\Templates\\RegisteredPrizes.xml");

        const std::string base = appDir() + "\\Export\\RegisteredPlayers(" +
                                 fromQ(QDate::currentDate().toString("yyyy-MM-dd")) + ")";
        std::string candidate = base;
        int counter = 1;
        // A name whose file was uploaded and archived stays taken: its archive
        // copy and its prizes file belong to that event.
        auto archived = [&](const std::string& name) {
            return fileExists(appDir() + "\\Export\\OldResults\\" + name.substr(name.rfind('\\') + 1) + ".xml");
        };
        while (fileExists(candidate + ".xml") || archived(candidate)) {
            bool taken = true;
            if (!fileExists(candidate + ".xml")) {
                candidate = base + "-" + IntToStr(counter);
                ++counter;
                continue;
            }
            try {
                RegisteredPlayers->SetLogChanges(false);
                RegisteredPlayers->EmptyDataSet();
                RegisteredPlayers->LoadFromFile(candidate + ".xml");
                RegisteredPlayers->First();
                // A file of another kind is as good as full: it is never overwritten.
                taken = !RegisteredPlayers->Eof() || !isRegistrationTable(*RegisteredPlayers);
                RegisteredPlayers->EmptyDataSet();
            } catch (const std::exception&) {
                // Unreadable: kept as it is, and the next name is tried.
            }
            if (!taken)
                break;
            if (!isRegistrationTable(*RegisteredPlayers)) {
                RegisteredPlayers->LoadFromFile(registrationTemplate);
                RegisteredPlayers->SetFiltered(false);
            }
            candidate = base + "-" + IntToStr(counter);
            ++counter;
        }
        RegistrationFile = candidate + ".xml";

        RegisteredPlayers->SetLogChanges(false);
        RegisteredPlayers->First();
        RegisteredPlayers->SaveToFile(RegistrationFile);
        RegisteredPlayers->SetLogChanges(false);

        RegisteredPrizes->SetLogChanges(false);
        RegisteredPrizes->First();
        RegisteredPrizes->SaveToFile(prizesFileFor(appDir(), RegistrationFile));
        RegisteredPrizes->SetLogChanges(false);
        made = true;

        ResultsForm->FormShow();
    } catch (const std::exception&) {
        ShowSystemMessage("Error while copying Registered Players template file!");
        // Without both event files the next registration tries again, and
        // nothing is counted that was not saved.
        if (!made)
            RegistrationFile = appDir();
    }
}

void TAddPlayerFromList::ImportGameState(const std::string& FileName)
{
    // Anything but a registration file would take the event's place and name
    // a prizes file of its own choosing: refused, and nothing changes.
    if (!isRegistrationFile(FileName)) {
        ShowSystemMessage(ImportFailed);
        return;
    }
    try {
        RegisteredPlayers->SetLogChanges(false);
        RegisteredPlayers->EmptyDataSet();
        RegisteredPlayers->LoadFromFile(FileName);
        RegisteredPlayers->SetFiltered(false);
        RegisteredPlayers->First();
        RegisteredPlayers->SetLogChanges(false);
        RegistrationFile = FileName;

        RegisteredPrizes->SetLogChanges(false);
        RegisteredPrizes->EmptyDataSet();
        RegisteredPrizes->LoadFromFile(prizesFileFor(appDir(), FileName));
        RegisteredPrizes->First();
        RegisteredPrizes->SetLogChanges(false);

        setTextOf(StartForm->Runners, IntToStr(RegisteredPlayers->GetRecordCount()));
    } catch (const std::exception&) {
        ShowSystemMessage(ImportFailed);
    }
}

void TAddPlayerFromList::BtnRegisterPlayerClick(TObject*)
{
    if (noRegistrationFile()) {
        NewRegistrationFile();
        if (noRegistrationFile())
            return;
    }
    const int selected = PlayerListBox->ItemIndex();
    if (selected < 0) {
        ShowMessage("No player selected!");
        RegisterPlayerBtn->LoadPicture(appDir() + "//images//RegisterPlayerBtn.jpg");
        return;
    }
    ToggleRegistration(PlayerListBox->Data(selected));
    RefreshRegisteredList();
    GivenNameFilter->setText("");
    SurnameFilter->setText("");
    MemberNumberFilter->setText("");
}

void TAddPlayerFromList::ToggleRegistration(int32_t n)
{
    RegisteredPlayers->SetFilterText("PlayerID = " + IntToStr(n));
    RegisteredPlayers->SetFiltered(true);
    RegisteredPlayers->First();
    if (RegisteredPlayers->Eof()) {
        RegisteredPlayers->Append();
        RegisteredPlayers->FieldByName("PlayerID").SetAsString(IntToStr(n));
        try {
            RegisteredPlayers->SaveToFile(RegistrationFile);
        } catch (const std::exception&) {
            ShowSystemMessage("Could not save file!");
        }
        Form1->AddRunner();
        ResultsForm->ShiftFinishPositions();
        RegisteredPlayers->SetFiltered(false);
        return;
    }
    if (AskYesNo("Player Already Registered! Unregister this player?", "")) {
        RegisteredPlayers->Delete();
        RegisteredPlayers->SetFiltered(false);
        try {
            RegisteredPlayers->SaveToFile(RegistrationFile);
        } catch (const std::exception&) {
            ShowSystemMessage("Could not save file!");
        }
        Form1->RemoveRunner();
        ShowMessage("Player has been Unregistered!");
    } else {
        ShowMessage("Player Remains Registered!");
    }
}

void TAddPlayerFromList::BtnUnregisterPlayerClick(TObject*)
{
    const std::string plain = appDir() + "//images//UnregisterPlayerBtn.jpg";
    const int selected = RegisteredPlayersListBox->ItemIndex();
    if (selected < 0) {
        ShowMessage("No player selected!");
        UnregisterPlayerBtn->LoadPicture(plain);
        return;
    }
    RegisteredPlayers->SetFilterText("PlayerID = " + IntToStr(RegisteredPlayersListBox->Data(selected)));
    RegisteredPlayers->SetFiltered(true);
    RegisteredPlayers->First();
    if (!RegisteredPlayers->Eof()) {
        RegisteredPlayers->Delete();
        RegisteredPlayers->SetFiltered(false);
        try {
            RegisteredPlayers->SaveToFile(RegistrationFile);
        } catch (const std::exception&) {
            ShowSystemMessage("Could not save file!");
            UnregisterPlayerBtn->LoadPicture(plain);
        }
        Form1->RemoveRunner();
        ShowMessage("Player has been Unregistered!");
        UnregisterPlayerBtn->LoadPicture(plain);
    } else {
        ShowMessage("Error - Player not found!");
        UnregisterPlayerBtn->LoadPicture(plain);
    }
    RefreshRegisteredList();
}

// ---- new members ----

void TAddPlayerFromList::ClearNewMemberFields()
{
    for (QLineEdit* edit : {NMemberNumber, NSurname, NGivenName, NKnownAs, NDOB, NMobile, NStreetAddress, NSuburb})
        edit->setText("");
    setTextOf(NState, textOf(StartForm->DefaultState));
    NPostCode->setText("");
    NEmail->setText("");
}

// Proposed as typed: letters the files cannot hold are refused on adding,
// not turned into "?" here.
void TAddPlayerFromList::NSurnameExit(TObject*)
{
    NKnownAs->setText(NGivenName->text() + " " + NSurname->text());
}

void TAddPlayerFromList::NGivenNameExit(TObject*)
{
    NKnownAs->setText(NGivenName->text() + " " + NSurname->text());
}

void TAddPlayerFromList::BtnAddAndRegisterClick(TObject*)
{
    const std::string plain = appDir() + "//images//AddAndRegisterBtn.jpg";
    const std::vector<TypedText> typed{
        typedIn(NSurnameLabel, NSurname), typedIn(NGivenNameLabel, NGivenName), typedIn(NKnownAsLabel, NKnownAs),
        typedIn(NDOBLabel, NDOB), typedIn(NMobileLabel, NMobile), typedIn(NStreetAddressLabel, NStreetAddress),
        typedIn(NSuburbLabel, NSuburb), typedIn(NPostCodeLabel, NPostCode), typedIn(NStateLabel, NState),
        typedIn(NEmailLabel, NEmail), typedIn(NMemberNumberLabel, NMemberNumber),
    };
    if (RefuseOutsideCodePage(typed)) {
        AddAndRegisterBtn->LoadPicture(plain);
        RefreshRegisteredList();
        return;
    }
    if (noRegistrationFile()) {
        NewRegistrationFile();
        // Without event files the member could not be registered: nothing is
        // added, and the boxes keep what was typed.
        if (noRegistrationFile()) {
            AddAndRegisterBtn->LoadPicture(plain);
            RefreshRegisteredList();
            return;
        }
    }
    // Both checks are told; the box the first one names gets the keys.
    QLineEdit* refused = nullptr;
    int32_t n = 0;
    const std::string number = textOf(NMemberNumber);
    if (number.empty() || !TryStrToInt(number, n)) {
        RefuseText(NMemberNumber, std::string("Could not add member! The member number must be a valid integer."));
        AddAndRegisterBtn->LoadPicture(plain);
        refused = NMemberNumber;
    }
    if (!validEmail(textOf(NEmail))) {
        RefuseText(refused ? refused : NEmail, std::string("Could not add member! Email address is invalid."));
        AddAndRegisterBtn->LoadPicture(plain);
        if (!refused)
            refused = NEmail;
    }
    if (!refused) {
        PlayerList->SetFilterText("PlayerID = " + IntToStr(n));
        PlayerList->SetFiltered(true);
        PlayerList->First();
        if (!PlayerList->Eof()) {
            RefuseText(NMemberNumber, std::string("Member ID already in database! Could not add member..."));
            AddAndRegisterBtn->LoadPicture(plain);
        } else {
            addMember(n);
        }
        PlayerList->SetFiltered(false);
    }
    RefreshRegisteredList();
}

void TAddPlayerFromList::addMember(int32_t n)
{
    const size_t membersBefore = PlayerList->rowCountWithHidden();
    const size_t newBefore = NewPlayers->Active() ? NewPlayers->rowCountWithHidden() : 0;
    bool saved = false;
    // The box whose text its column could not take (a date of birth not in
    // the computer's date format); none when a file could not be written.
    QLineEdit* untaken = nullptr;
    try {
        PlayerList->Append();
        NewPlayers->Append();
        const std::string number = IntToStr(n);
        PlayerList->FieldByName("PlayerID").SetAsString(number);
        NewPlayers->FieldByName("PlayerID").SetAsString(number);
        PlayerList->FieldByName("Surname").SetAsString(textOf(NSurname));
        NewPlayers->FieldByName("Surname").SetAsString(textOf(NSurname));
        PlayerList->FieldByName("GivenName").SetAsString(textOf(NGivenName));
        NewPlayers->FieldByName("GivenName").SetAsString(textOf(NGivenName));
        const std::pair<const char*, QLineEdit*> details[] = {
            {"KnownAs", NKnownAs}, {"DOB", NDOB},         {"Mobile", NMobile}, {"StreetAddress", NStreetAddress},
            {"Suburb", NSuburb},   {"PostCode", NPostCode}, {"State", NState},   {"Email", NEmail},
        };
        for (const auto& [column, edit] : details) {
            untaken = edit;
            NewPlayers->FieldByName(column).SetAsString(textOf(edit));
        }
        untaken = nullptr;
        NewPlayers->SaveToFile(NewPlayersFile);
        PlayerList->SaveToFile(PlayerListFile);
        saved = true;

        ClearNewMemberFields();
        PlayerList->SetFiltered(false);
        NewPlayers->SetFiltered(false);
        PlayerListBox->Clear();
        fillPlayerListBox();
        ToggleRegistration(n);
    } catch (const std::exception& e) {
        if (!saved) {
            const std::string notSaved = "Error - Could not save file! Data entered may not be valid or date of "
                                         "birth not in the date format your computer is set up for.";
            if (untaken)
                RefuseText(untaken, notSaved);
            else
                ShowSystemMessage(notSaved);
            AddAndRegisterBtn->LoadPicture(appDir() + "//images//AddAndRegisterBtn.jpg");
            dropAppended(*PlayerList, membersBefore);
            dropAppended(*NewPlayers, newBefore);
        } else {
            // Both files hold the member now: the member stays, and only the
            // registration is missing.
            ShowSystemMessage("The member was added, but could not be registered! " + std::string(e.what()));
            AddAndRegisterBtn->LoadPicture(appDir() + "//images//AddAndRegisterBtn.jpg");
        }
    }
}

// ---- editing ----

void TAddPlayerFromList::BtnEditPlrClick(TObject*)
{
    const int selected = PlayerListBox->ItemIndex();
    if (selected < 0) {
        ShowMessage("No player selected!");
        EditPlrBtn->LoadPicture(appDir() + "//images//EditPlayerBtn.jpg");
        return;
    }
    const int32_t n = PlayerListBox->Data(selected);
    EditPlayerFrm->LoadPlayer(n, PlayerListFile);
    ShowModal(EditPlayerFrm);

    // Every member, and the edited one selected again by number: the lines
    // before it may not be the ones that were listed.
    PlayerList->SetFiltered(false);
    PlayerListBox->Clear();
    fillPlayerListBox();
    for (int i = 0; i < PlayerListBox->Count(); ++i) {
        if (PlayerListBox->Data(i) == n) {
            PlayerListBox->SetItemIndex(i);
            break;
        }
    }
    RefreshRegisteredList();
}

// ---- showing and hiding ----

void TAddPlayerFromList::FormShow(TObject*)
{
    Form1->PauseTimer->setShortcut(QKeySequence());
    RefreshRegisteredList();
}

void TAddPlayerFromList::FormClose(TObject*)
{
    // Space pauses the clock again only when no window that takes typing is left.
    if (!ResultsForm || !ResultsForm->isVisible())
        Form1->PauseTimer->setShortcut(QKeySequence(Qt::Key_Space));
}

void TAddPlayerFromList::BtnHideWindowClick(TObject*)
{
    close();
}

void TAddPlayerFromList::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        runGuarded([this] { FormShow(this); });
}

void TAddPlayerFromList::done(int result)
{
    runGuarded([this] { FormClose(this); });
    QDialog::done(result);
}

void TAddPlayerFromList::keyPressEvent(QKeyEvent* event)
{
    // Escape does not close the window; its hide button and close box do.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
