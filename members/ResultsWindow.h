#pragma once
// The results window, from the main window's results button while registration is on:
// the players finished and still in, the finish-position actions, the event's prize
// table and the prize split button.
#include <QDialog>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "data/ClientDataSet.h"
#include "platform/HandlerGuard.h"

#include "ui_ResultsWindow.h"

class TResultsForm : public QDialog, public Ui::TResultsForm {
    Q_OBJECT
public:
    explicit TResultsForm(QWidget* owner);
    ~TResultsForm() override;
    // Rebuilds both lists and the prize table from the registrations; the
    // window's show handler, also run by the member list while it is hidden.
    void FormShow();
    // Moves every finished player one place down and saves; run after each
    // new registration.
    void ShiftFinishPositions();

    // The six actions (the hidden twins' handlers) and the pictures that call them.
    void btnPlayerBustedClick(TObject* Sender);
    void btnPlayerStillInClick(TObject* Sender);
    void btnUpClick(TObject* Sender);
    void btnDownClick(TObject* Sender);
    void btnEqualClick(TObject* Sender);
    void Button1Click(TObject* Sender);
    void LeftLeftBtnClick(TObject* Sender);
    void RightRightBtnClick(TObject* Sender);
    void UpBtnClick(TObject* Sender);
    void DownBtnClick(TObject* Sender);
    void EqualBtnClick(TObject* Sender);
    void FinishPosBtnClick(TObject* Sender);
    void FinishPosBtnMouseUp(TObject* Sender);
    void HideBtnClick(TObject* Sender);
    void CalcPrizeSplitBtnClick(TObject* Sender);
    void FormClose(TObject* Sender);

    // The prize table (ResultsWindowPrizes.cpp).
    void PrizeGridExit(TObject* Sender);
    void PrizeGridSetEditText(TObject* Sender);

    // Every close ends here (the hide button, the close box): the box the
    // operator was in is checked as leaving it would be, and a text it
    // refuses keeps the window open; otherwise FormClose runs.
    void done(int result) override;
    // Checks the box the operator was in, as leaving it does, before a button
    // of the window, its close or the program's end acts; false when a text
    // was refused (the keys are back in its cell).
    bool leavingBoxAccepted();

    // The registration file that this window saves to, taken over from the
    // member list at every rebuild and before every save.
    std::string RegistrationFile;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void bindEvents();

    // Finish positions (ResultsWindow.cpp)
    struct MemberNames;
    void fillStillIn(const MemberNames& members);
    void fillFinished(const MemberNames& members);
    bool lookUp(int32_t member);
    void saveRegistrations();
    int32_t runners() const;
    int32_t finishPosition() const; // the registration found by lookUp
    void setFinishPosition(int32_t position);
    void bustSelected();
    int selectedFinished() const;
    void selectFinished(int32_t member);

    // Prize table (ResultsWindowPrizes.cpp)
    // A value or description refused is a text the operator mends; records
    // not written (a prizes table that failed to load) are no text of theirs.
    enum class PrizeSave { Saved, NoRegistrationFile, NotWholeNumbers, NotInCodePage, RecordsNotWritten, FileNotSaved };
    PrizeSave writePrizes();
    bool prizesUnsaved() const;
    void keepPrizeSnapshot();
    void refreshPrizes();
    void showTotal(int64_t total);
    void setUpPrizeGrid();

    TClientDataSet& PlayerList;
    TClientDataSet& RegisteredPlayers;
    TClientDataSet& RegisteredPrizes;

    // The finish position of each row of the finished list as last rebuilt
    // (also of rows whose member is missing from the member list).
    std::vector<int32_t> finishedPositions_;
    // The value and description cells of the prize table as last shown or
    // saved, as the operator sees them.
    std::vector<QString> prizeSnapshot_;
};

extern TResultsForm* ResultsForm;
