#include "clock/Startup.h"

#include <QApplication>

#include "clock/MainWindow.h"
#include "clock/ResponseWindow.h"
#include "clock/PrizeSplitWindow.h"
#include "clock/LicenceWindow.h"
#include "clock/SetupWindow.h"
#include "clock/AddPlayerWindow.h"
#include "clock/RebuysAddOnsWindow.h"
#include "clock/TimeBlindsWindow.h"
#include "members/MemberListWindow.h"
#include "members/ResultsWindow.h"
#include "members/EditMemberWindow.h"
#include "sync/SyncWindow.h"
#include "sync/ChangeMemberNumberWindow.h"
#include "sync/UploadResultsWindow.h"
#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "platform/Settings.h"

// The folders the program saves its files into; a save cut short by a crash
// leaves its temporary file in one of them.
static void removeSavesLeftByACrash(const std::string& appDir)
{
    for (const char* folder : {"", "\\Export", "\\Export\\EventPrizes", "\\Export\\OldResults", "\\Import",
                               "\\Import\\Backup", "\\BlindsFiles", "\\temp"})
        removeLeftoverSaves(nativePath(appDir + folder));
}

void CreateForms()
{
    // The program folder is the working folder, as the main window takes it.
    removeSavesLeftByACrash(currentFolder());
    LoadSettings(currentFolder());
    Form1 = new TForm1();
    StartForm = new TStartForm(Form1);
    AddPlayerForm = new TAddPlayerForm(Form1);
    AddOnForm = new TAddOnForm(Form1);
    AddPlayerFromList = new TAddPlayerFromList(Form1);
    ResultsForm = new TResultsForm(Form1);
    EditPlayerFrm = new TEditPlayerFrm(Form1);
    TimeBlindsForm = new TTimeBlindsForm(Form1);
    SyncForm = new TSyncForm(Form1);
    ResponseForm = new TResponseForm(Form1);
    ChangePlayerIDForm = new TChangePlayerIDForm(Form1);
    UploadGameResultsForm = new TUploadGameResultsForm(Form1);
    PrizeSplitCalculation = new TPrizeSplitCalculation(Form1);
    LicenseForm = new TLicenseForm(Form1);
}

void DestroyForms()
{
    // Last created first, the main window last: a window whose destruction
    // still runs a handler (an open cell editor commits as it goes) finds the
    // windows made before it alive.
    // A cell editor that has the keys commits now, while every window lives.
    if (QWidget* keys = QApplication::focusWidget())
        keys->clearFocus();
    auto destroy = [](auto*& window) {
        delete window;
        window = nullptr;
    };
    destroy(LicenseForm);
    destroy(PrizeSplitCalculation);
    destroy(UploadGameResultsForm);
    destroy(ChangePlayerIDForm);
    destroy(ResponseForm);
    destroy(SyncForm);
    destroy(TimeBlindsForm);
    destroy(EditPlayerFrm);
    destroy(ResultsForm);
    destroy(AddPlayerFromList);
    destroy(AddOnForm);
    destroy(AddPlayerForm);
    destroy(StartForm);
    destroy(Form1);
}
