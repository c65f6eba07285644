#include "sync/ChangeMemberNumberWindow.h"

#include <QPushButton>
#include <QShowEvent>

#include <string>
#include <vector>

#include "clock/ListFolder.h"
#include "clock/MainWindow.h"
#include "members/MemberListWindow.h"
#include "platform/Boxes.h"
#include "platform/ControlExit.h"
#include "platform/Forms.h"
#include "platform/Convert.h"
#include "platform/FloatText.h"
#include "platform/Paths.h"
#include "platform/QtText.h"
#include "sync/SyncWindow.h"

TChangePlayerIDForm* ChangePlayerIDForm = nullptr;

namespace {

const char* const NotANumber = "New Player ID must be a valid positive number";
const char* const NewPlayersSaveFailed = "Could not save new players file!";
const char* const ResultFileFailed = "Error updating a game result file";
const char* const Renumbered =
    "This Player ID has been modified and all game results yet to be uploaded have been updated to "
    "reflect the change";

// A new number must read as a number at all (no hexadecimal forms), as a
// whole number, and be above zero.
bool readNewNumber(const std::string& text, int32_t& number)
{
    long double asFloat = 0;
    return TryStrToFloat(text, asFloat) && TryStrToInt(text, number) && number > 0;
}

// Gives the first record of table with member number from the number to and
// leaves the table unfiltered; false when no record has that number.
bool renumberFirst(TClientDataSet& table, int32_t from, int32_t to)
{
    table.SetFilterText("PlayerID = " + IntToStr(from));
    table.SetFiltered(true);
    if (table.Eof()) {
        table.SetFiltered(false);
        return false;
    }
    table.Edit();
    table.FieldByName("PlayerID").SetAsString(IntToStr(to));
    table.SetFiltered(false);
    return true;
}

// The main window's registration table holds the current event; when its
// file is renumbered the table must follow, or its next save writes the old
// number back. Its own filter is left as it was.
void renumberCurrentEvent(int32_t from, int32_t to)
{
    TClientDataSet& table = Form1->RegisteredPlayersDataSet;
    if (!table.Active())
        return;
    const std::string filter = table.Filter();
    const bool filtered = table.Filtered();
    renumberFirst(table, from, to);
    table.SetFilterText(filter);
    table.SetFiltered(filtered);
}

} // namespace

TChangePlayerIDForm::TChangePlayerIDForm(QWidget* owner)
    : QDialog(owner)
{
    setupUi(this);
    UseDesignFont(this, "Tahoma");
    bindEvents();
}

TChangePlayerIDForm::~TChangePlayerIDForm()
{
}

void TChangePlayerIDForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The operator is here to type the new number; the boxes before it in
    // the tab order only show the member.
    if (!event->spontaneous())
        NewPlayerID->setFocus(Qt::OtherFocusReason);
}

void TChangePlayerIDForm::bindEvents()
{
    connect(Button1, &QPushButton::clicked, this, guard(this, &TChangePlayerIDForm::Button1Click));
}

void TChangePlayerIDForm::Button1Click(TObject*)
{
    int32_t newNumber = 0;
    if (!readNewNumber(textOf(NewPlayerID), newNumber)) {
        RefuseText(NewPlayerID, std::string(NotANumber));
        return;
    }
    const int32_t oldNumber = StrToInt(textOf(PlayerID));
    const std::string appDir = Form1->AppDir;

    // The member is looked up by the old number on every press: a press after
    // a failed save must not renumber whichever record happens to be current,
    // and a number that no new member has adds no empty one.
    TClientDataSet& newPlayers = *SyncForm->NewPlayers;
    std::string before;
    try {
        newPlayers.SetLogChanges(false);
        before = newPlayers.saveToBytes();
        if (renumberFirst(newPlayers, oldNumber, newNumber))
            newPlayers.SaveToFile(SyncForm->NewPlayersFile);
    } catch (const std::exception&) {
        // The table goes back to what the file holds, so the next press finds
        // the member by its old number again.
        if (!before.empty()) {
            try {
                newPlayers.loadFromBytes(before);
                newPlayers.SetLogChanges(false);
            } catch (const std::exception&) {
            }
        }
        ShowMessage(NewPlayersSaveFailed);
        return;
    }

    std::vector<std::string> names;
    ListFolder(nativePath(appDir + "\\export\\"), names);
    for (const std::string& name : names) {
        if (name.find("RegisteredPlayers") == std::string::npos)
            continue;
        const std::string file = appDir + "\\export\\" + name;
        try {
            RenumberDataSet.LoadFromFile(file);
            RenumberDataSet.SetLogChanges(false);
            if (!renumberFirst(RenumberDataSet, oldNumber, newNumber))
                continue;
            RenumberDataSet.SaveToFile(file);
        } catch (const std::exception&) {
            // A file that cannot be read or written keeps the old number; the
            // others are still done.
            ShowMessage(ResultFileFailed);
            continue;
        }
        if (AddPlayerFromList && sameFile(file, AddPlayerFromList->RegistrationFile))
            renumberCurrentEvent(oldNumber, newNumber);
    }

    ShowMessage(Renumbered);
    close();
}
