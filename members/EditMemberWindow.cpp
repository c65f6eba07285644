#include "members/EditMemberWindow.h"

#include <QCloseEvent>
#include <QHideEvent>
#include <filesystem>
#include <limits>
#include <vector>

#include "clock/MainWindow.h"
#include "platform/Boxes.h"
#include "platform/ControlExit.h"
#include "platform/Convert.h"
#include "platform/Errors.h"
#include "platform/Paths.h"
#include "platform/PictureButton.h"
#include "platform/QtText.h"

TEditPlayerFrm* EditPlayerFrm = nullptr;

namespace {

bool fileExists(const std::string& programPath)
{
    std::error_code ignored;
    return std::filesystem::exists(nativePath(programPath), ignored);
}

} // namespace

TEditPlayerFrm::TEditPlayerFrm(QWidget* owner)
    : QDialog(owner),
      PlayerList(&Form1->PlayerListDataSet),
      UpdatedPlayers(&Form1->UpdatedPlayersDataSet),
      NewPlayers(&Form1->NewPlayersDataSet)
{
    setupUi(this);
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        edit->setMaxLength(std::numeric_limits<int>::max());
    bindEvents();
}

TEditPlayerFrm::~TEditPlayerFrm()
{
}

void TEditPlayerFrm::bindEvents()
{
    bindPictureRule(UpdateBtn, "UpdateBtn", &Form1->AppDir);
    bindPictureRule(CancelBtn, "CancelBtn", &Form1->AppDir);
    connect(UpdateBtn, &PictureButton::clicked, this, guard(this, &TEditPlayerFrm::BtnUpdateClick));
    connect(BtnUpdate, &QPushButton::clicked, this, guard(this, &TEditPlayerFrm::BtnUpdateClick));
    connect(CancelBtn, &PictureButton::clicked, this, guard(this, &TEditPlayerFrm::BtnCancelClick));
    connect(BtnCancel, &QPushButton::clicked, this, guard(this, &TEditPlayerFrm::BtnCancelClick));
}

const std::string& TEditPlayerFrm::appDir() const
{
    return Form1->AppDir;
}

void TEditPlayerFrm::LoadPlayer(int32_t n, const std::string& playerListFile)
{
    PlayerListFile = playerListFile;
    setTextOf(NMemberNumber, IntToStr(n));
    const std::string key = "PlayerID =" + IntToStr(n);

    PlayerList->SetFilterText(key);
    PlayerList->SetFiltered(true);
    PlayerList->First();
    setTextOf(NSurname, PlayerList->FieldByName("Surname").GetAsString());
    setTextOf(NGivenName, PlayerList->FieldByName("GivenName").GetAsString());
    PlayerList->SetFiltered(false);

    const std::pair<const char*, QLineEdit*> details[] = {
        {"KnownAs", NKnownAs}, {"DOB", NDOB},         {"Mobile", NMobile}, {"StreetAddress", NStreetAddress},
        {"Suburb", NSuburb},   {"PostCode", NPostCode}, {"State", NState},   {"Email", NEmail},
    };
    // A new-members file that did not load holds nothing of the member.
    if (NewPlayers->Active()) {
        NewPlayers->SetFilterText(key);
        NewPlayers->SetFiltered(true);
        NewPlayers->First();
        if (!NewPlayers->Eof())
            for (const auto& [column, edit] : details)
                setTextOf(edit, NewPlayers->FieldByName(column).GetAsString());
        NewPlayers->SetFiltered(false);
    }

    UpdatedPlayersFile = appDir();
    const std::string exported = appDir() + "\\Export\\UpdatedPlayers.xml";
    if (!fileExists(exported))
        return;
    UpdatedPlayersFile = exported;
    if (!loadUpdatedPlayers())
        return;
    UpdatedPlayers->SetFilterText(key);
    UpdatedPlayers->SetFiltered(true);
    UpdatedPlayers->First();
    if (!UpdatedPlayers->Eof()) {
        setTextOf(NSurname, UpdatedPlayers->FieldByName("Surname").GetAsString());
        setTextOf(NGivenName, UpdatedPlayers->FieldByName("GivenName").GetAsString());
        for (const auto& [column, edit] : details)
            setTextOf(edit, UpdatedPlayers->FieldByName(column).GetAsString());
    }
    UpdatedPlayers->SetFiltered(false);
}

bool TEditPlayerFrm::loadUpdatedPlayers()
{
    try {
        UpdatedPlayers->EmptyDataSet();
        UpdatedPlayers->LoadFromFile(UpdatedPlayersFile);
        UpdatedPlayers->First();
        UpdatedPlayers->SetLogChanges(false);
        return true;
    } catch (const std::exception&) {
        ShowSystemMessage("Error loading Updated Players file in export directory!");
        return false;
    }
}

void TEditPlayerFrm::BtnUpdateClick(TObject*)
{
    const std::string email = textOf(NEmail);
    if (!email.empty() && (email.find('@') == std::string::npos || email.find('.') == std::string::npos)) {
        RefuseText(NEmail, std::string("Could not update member! Email address is invalid."));
        return;
    }
    const std::vector<TypedText> typed{
        typedIn(NSurnameLabel, NSurname), typedIn(NGivenNameLabel, NGivenName), typedIn(NKnownAsLabel, NKnownAs),
        typedIn(NDOBLabel, NDOB), typedIn(NMobileLabel, NMobile), typedIn(NStreetAddressLabel, NStreetAddress),
        typedIn(NSuburbLabel, NSuburb), typedIn(NPostCodeLabel, NPostCode), typedIn(NStateLabel, NState),
        typedIn(NEmailLabel, NEmail),
    };
    if (RefuseOutsideCodePage(typed))
        return;

    UpdatedPlayersFile = appDir();
    const std::string exported = appDir() + "\\Export\\UpdatedPlayers.xml";
    if (fileExists(exported)) {
        UpdatedPlayersFile = exported;
        if (!loadUpdatedPlayers())
            return;
    } else {
        try {
            UpdatedPlayers->EmptyDataSet();
            UpdatedPlayers->LoadFromFile(appDir() + "\\Templates\\UpdatedPlayers.xml");
            UpdatedPlayers->First();
            UpdatedPlayersFile = exported;
            UpdatedPlayers->SaveToFile(UpdatedPlayersFile);
            UpdatedPlayers->SetLogChanges(false);
        } catch (const std::exception&) {
            ShowSystemMessage("Error while copying Updated Players template file!");
        }
    }

    const int32_t n = numberIn(NMemberNumber);
    const std::string key = "PlayerID =" + IntToStr(n);
    // The updated members as loaded, to take this update back if it fails.
    const std::string before = UpdatedPlayers->saveToBytes();
    const bool updatedOpen = UpdatedPlayers->Active();
    // The box whose text its column could not take (a date of birth not in
    // the computer's date format); none when a file could not be written.
    QLineEdit* untaken = nullptr;
    // An updated-members table that could not be made from its template is
    // closed: the lookup fails with the save, as any other failure of it.
    try {
        UpdatedPlayers->SetFilterText(key);
        PlayerList->SetFilterText(key);
        UpdatedPlayers->SetFiltered(true);
        PlayerList->SetFiltered(true);
        UpdatedPlayers->First();
        PlayerList->First();
        UpdatedPlayers->SetLogChanges(false);
        PlayerList->SetLogChanges(false);
        if (UpdatedPlayers->Eof())
            UpdatedPlayers->Append();
        UpdatedPlayers->Edit();
        PlayerList->Edit();
        UpdatedPlayers->FieldByName("PlayerID").SetAsString(IntToStr(n));
        const std::pair<const char*, QLineEdit*> columns[] = {
            {"Surname", NSurname}, {"GivenName", NGivenName}, {"KnownAs", NKnownAs},       {"DOB", NDOB},
            {"Mobile", NMobile},   {"StreetAddress", NStreetAddress}, {"Suburb", NSuburb}, {"PostCode", NPostCode},
            {"State", NState},     {"Email", NEmail},
        };
        for (const auto& [column, edit] : columns) {
            untaken = edit;
            UpdatedPlayers->FieldByName(column).SetAsString(textOf(edit));
        }
        untaken = nullptr;
        PlayerList->FieldByName("Surname").SetAsString(textOf(NSurname));
        PlayerList->FieldByName("GivenName").SetAsString(textOf(NGivenName));
        UpdatedPlayers->SaveToFile(UpdatedPlayersFile);
        UpdatedPlayers->SetFiltered(false);
        PlayerList->SaveToFile(PlayerListFile);
        PlayerList->SetFiltered(false);
        ShowMessage("Player Details Updated");
        close();
    } catch (const std::exception&) {
        if (updatedOpen) {
            UpdatedPlayers->loadFromBytes(before);
            UpdatedPlayers->SetLogChanges(false);
            UpdatedPlayers->SetFiltered(false);
        }
        const std::string notSaved = "Error - Could not save file! Possibly wrong date format used for date of "
                                     "birth. FOrmat should match your computer settings.";
        if (untaken)
            RefuseText(untaken, notSaved);
        else
            ShowSystemMessage(notSaved);
    }
}

void TEditPlayerFrm::BtnCancelClick(TObject*)
{
    close();
}

void TEditPlayerFrm::ClearFields()
{
    for (QLineEdit* edit : {NSurname, NGivenName, NKnownAs, NDOB, NMobile, NStreetAddress, NSuburb, NPostCode, NState,
                            NEmail, NMemberNumber})
        edit->setText("");
}

void TEditPlayerFrm::FormShow(TObject*)
{
}

void TEditPlayerFrm::FormHide(TObject*)
{
    ClearFields();
}

void TEditPlayerFrm::FormClose(TObject*)
{
    ClearFields();
}

void TEditPlayerFrm::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    if (!event->spontaneous())
        runGuarded([this] { FormHide(this); });
}

void TEditPlayerFrm::closeEvent(QCloseEvent* event)
{
    runGuarded([this] { FormClose(this); });
    QDialog::closeEvent(event);
}
