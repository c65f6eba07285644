#pragma once
// The game set-up window, modal from the main menu's "&Start/Config/Restart": the
// game's settings, the blinds and breaks tables, the configuration file, beginning
// a game and the game state file.
#include <QDialog>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "data/ClientDataSet.h"
#include "platform/FileDialogs.h"
#include "platform/HandlerGuard.h"
#include "ui_SetupWindow.h"

class TStartForm : public QDialog, public Ui::TStartForm {
    Q_OBJECT
public:
    explicit TStartForm(QWidget* owner);
    ~TStartForm() override;

    int32_t NumBlindRows = 50;
    bool GameStarted = false;

    TClientDataSet BlindsDataSet;
    TClientDataSet BreaksDataSet;
    TClientDataSet ConfigDataSet;
    TClientDataSet CurrentGameState;
    TFileDialog* OpenDialog1;
    TFileDialog* SaveDialog1;

    // Settings and configuration file
    void FormCreate(TObject* Sender);
    void FormClose(TObject* Sender);
    void LoadConfigFile(const std::string& path);
    void SaveConfigFile(const std::string& path);
    void BtnSetAsDefaultClick(TObject* Sender);
    void HideButtonClick(TObject* Sender);
    void PlayerRegistationsClick(TObject* Sender);
    void BtnRegClick(TObject* Sender);
    void HideShapeClick(TObject* Sender);
    void BlindStructureClick(TObject* Sender);
    void DisplayPrizeClick(TObject* Sender);

    // Blinds and breaks tables
    void LoadBlindsFile(const std::string& path);
    void SaveBlindsFile(const std::string& path);
    void LoadBreaksFile(const std::string& path);
    void SaveBreaksFile(const std::string& path);
    void RefreshStartingBlinds();
    // The blinds-grid row that entry entryIndex of StartingBlinds names (entry
    // k is the k-th valid row at the last RefreshStartingBlinds); an index that
    // names no level ("Auto" 0, none -1) is given back as it is.
    int StartingLevelRow(int entryIndex) const;
    // The inverse: the entry that names blinds-grid row row (0 for "Auto"),
    // -1 when no entry does.
    int StartingLevelEntry(int row) const;
    void BlindsGridSetEditText(TObject* Sender);
    void BtnLoadFromFileClick(TObject* Sender);
    void BtnSaveToFileClick(TObject* Sender);
    void BtnSetAsDefaultBlindsClick(TObject* Sender);
    void BtnSetAsDefaultBreaksClick(TObject* Sender);

    // The boxes the game reads as whole numbers, with the names the operator
    // is told them by, in the order they are checked.
    struct NumberBox {
        QLineEdit* edit;
        const char* label;
    };
    const std::vector<NumberBox>& NumberBoxes() const { return numberBoxes_; }
    // What the operator is told of a box whose text is not a whole number
    // (Box "Buy-In": "abc" is not a whole number.), and of a cell of the
    // blinds or breaks table (Blinds table row 2: "Small Blind" "7S" is not
    // a whole number.); "" when it is one.
    std::string NotWholeNumberBox(const QLineEdit* edit) const;
    std::string NotWholeNumberCell(const StringGrid* table, int col, int row) const;
    // The same with the text as typed, for the boxes this window shows.
    QString NotWholeNumberBoxTyped(const QLineEdit* edit) const;
    QString NotWholeNumberCellTyped(const StringGrid* table, int col, int row) const;

    // The symbol the money is shown and saved with: the box's text, or while
    // it holds a symbol the files cannot, the last one they could.
    std::string CurrencySymbolText() const;
    // The state/province a new member is proposed, the same way.
    std::string DefaultStateText() const;

    // Beginning a game and the game state file
    void StartButtonClick(TObject* Sender);
    bool SaveGameState();
    void LoadGameState();

    // Every close ends here (Hide Window, the close box, a begun game) and runs
    // FormClose first; when FormClose fails the window stays open.
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void bindEvents();
    const std::string& appDir() const;
    void clearGridRows(StringGrid* grid, int columns);
    void copyRecordsToGrid(TClientDataSet& table, StringGrid* grid, const std::vector<const char*>& columns);
    void saveGridRecords(TClientDataSet& table, const StringGrid* grid, const std::vector<const char*>& columns,
                         const std::string& path);
    void selectAndNotify(RadioGroup* group, int index, void (TStartForm::*handler)(TObject*));

    std::vector<int> startingLevelRows_{0}; // entry -> blinds-grid row

    // A box being retyped is saved with its last whole number; the operator
    // hears of a wrong one on leaving the box, or at the next save when it
    // was not typed there.
    std::vector<NumberBox> numberBoxes_;
    std::map<const QLineEdit*, std::string> lastWholeNumber_;
    std::map<const QLineEdit*, std::string> toldNotWhole_; // the text told of
    void bindNumberBoxes();
    bool operatorIn(const QLineEdit* edit) const;
    std::string numberToSave(QLineEdit* edit, std::vector<QLineEdit*>& toTell);
    void tellNotWholeNumber(QLineEdit* edit, bool again = false);
    // Leaving a box or a table row: false when its text was refused, told and
    // given the keys back.
    bool leftBox(QLineEdit* edit);
    // With onlyCol, the operator moved on within the row: only that cell is checked.
    bool leftTableRow(StringGrid* table, int row, int onlyCol = -1);
    std::optional<std::pair<StringGrid*, int>> toldAtExit_; // the row told as its table was left
    bool leftCurrencySymbol();
    bool leftDefaultState();
    // A typed text must be an entry of the list; an entry typed whole is chosen.
    bool leftStartingBlinds();
    // What leaving a table row says (one line per fault), "" for a good row
    // or one of blanks only; col gets the column of the first cell named.
    QString tableRowRefusal(StringGrid* table, int row, int* col) const;
    // Before a table is saved: false when a row was refused.
    bool tableSavable(StringGrid* table);
    // The same for the box the operator is in, before a button or a close
    // that takes no focus from it.
    bool leaveFocusedBox();

    // The currency symbol goes into every save, the state/province into every
    // new member: one the files cannot hold is refused on leaving its box and
    // set back, and meanwhile the last one they could is used.
    std::string lastCurrencySymbol_;
    std::string lastDefaultState_;
    void bindCodePageBoxes();
    bool leftCodePageBox(QLabel* label, QLineEdit* edit, const std::string& last, const char* what);


    // The game state file
    int selectedStartingEntry() const;
    int32_t levelToSave() const;
    void restoreGameState();
    void tellSaveFailure(const std::string& failure);
    QString asTyped(const std::string& message) const;
    // A state file found at start-up is what a crashed game left: nothing
    // overwrites it before the operator loads it or begins a new game.
    bool keepStateFile_ = false;
    // The level a load restored, by blinds-grid row, and the entry it chose:
    // saved in place of the main window's level until a game begins.
    std::optional<int32_t> restoredLevel_;
    int restoredEntry_ = -1;
    // Save failures told since the last good save.
    std::set<std::string> saveFailuresTold_;
    // A box of this window's is up: the clock goes on ticking and saving
    // behind it, and the operator never gets a box behind a box.
    bool boxOpen_ = false;
    void showAlone(const std::function<void()>& show);
};

extern TStartForm* StartForm;
