#include "sync/UploadResultsWindow.h"

#include <QPushButton>

#include "clock/MainWindow.h"
#include "platform/Boxes.h"
#include "platform/Forms.h"
#include "sync/SyncWindow.h"

TUploadGameResultsForm* UploadGameResultsForm = nullptr;

namespace {
const char* const SelectBoth =
    "Please select a game and a results file. If there are no games available, you need to create one in your "
    "online members area. Once a game has results uploaded it will no longer appear here.";
}

TUploadGameResultsForm::TUploadGameResultsForm(QWidget* owner)
    : QDialog(owner)
{
    setupUi(this);
    UseDesignFont(this, "Tahoma");
    GameListBox->setColumnWidths({0, 200, 100, 100});
    GameListBox->setGridLines(true);
    GameListBox->setItemHeight(16);
    ResultsFileListBox->setColumnWidths({400});
    ResultsFileListBox->setGridLines(true);
    ResultsFileListBox->setItemHeight(16);
    bindEvents();
}

TUploadGameResultsForm::~TUploadGameResultsForm()
{
}

void TUploadGameResultsForm::bindEvents()
{
    connect(Button1, &QPushButton::clicked, this, guard(this, &TUploadGameResultsForm::Button1Click));
    connect(Button2, &QPushButton::clicked, this, guard(this, &TUploadGameResultsForm::Button2Click));
    // finished comes however the window ends: its close box, Escape, Button2.
    connect(this, &QDialog::finished, this, guard(this, &TUploadGameResultsForm::FormClose));
}

void TUploadGameResultsForm::Button1Click(TObject*)
{
    const int game = GameListBox->ItemIndex();
    const int file = ResultsFileListBox->ItemIndex();
    if (game < 0 || file < 0) {
        ShowMessage(SelectBoth);
        return;
    }
    const std::string eventId = GameListBox->Text(game, 0);
    const std::string name = ResultsFileListBox->Text(file, 0);
    SyncForm->UploadResults(eventId, Form1->AppDir + "\\export\\" + name);
}

void TUploadGameResultsForm::Button2Click(TObject*)
{
    close();
}

void TUploadGameResultsForm::FormClose(TObject*)
{
    SyncForm->close();
}
