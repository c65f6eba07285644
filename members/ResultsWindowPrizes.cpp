// The results window's prize table: one row per finish position, its running
// total, and the event's prizes file written when the table loses the focus.
#include "members/ResultsWindow.h"

#include <QHeaderView>
#include <QStringList>

#include "clock/MainWindow.h"
#include "clock/SetupWindow.h"
#include "members/EventFiles.h"
#include "members/MemberListWindow.h"
#include "platform/Boxes.h"
#include "platform/ControlExit.h"
#include "platform/Convert.h"
#include "platform/Errors.h"
#include "platform/QtText.h"
#include "platform/StringGrid.h"

namespace {

constexpr int PrizeRows = 99; // grid rows 1 to 99 are the finish positions 1 to 99

// A prize is a decimal whole number: "$250" would be read as hexadecimal.
bool decimalWholeNumber(const std::string& text, int32_t& value)
{
    size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    if (i >= text.size() || text[i] < '0' || text[i] > '9')
        return false;
    if (text[i] == '0' && i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X'))
        return false;
    return TryStrToInt(text, value);
}

int32_t valueOrZero(const std::string& text)
{
    int32_t value = 0;
    return decimalWholeNumber(text, value) ? value : 0;
}

} // namespace

void TResultsForm::setUpPrizeGrid()
{
    PrizeGrid->setColWidths({100, 100, 98});
    PrizeGrid->setRowMoving(true);
    PrizeGrid->setShowGrid(true);
    PrizeGrid->verticalHeader()->setDefaultSectionSize(24);
    PrizeGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    PrizeGrid->horizontalHeader()->setStretchLastSection(true);
    // The row handles are a narrow strip: column 0 numbers the rows.
    PrizeGrid->setVerticalHeaderLabels(QStringList(PrizeRows, QString()));
    PrizeGrid->verticalHeader()->setFixedWidth(12);
    // Column 0 is fixed: it shows the positions and takes no typing.
    const QBrush fixed = palette().button();
    for (int row = 1; row <= PrizeRows; ++row) {
        PrizeGrid->SetCells(0, row, IntToStr(row));
        QTableWidgetItem* cell = PrizeGrid->item(row - 1, 0);
        cell->setFlags(Qt::ItemIsEnabled);
        cell->setBackground(fixed);
    }
    PrizeGrid->SetCells(0, 0, "Position");
    PrizeGrid->SetCells(1, 0, "Prize Value");
    PrizeGrid->SetCells(2, 0, "Prize Description");
    keepPrizeSnapshot();
}

void TResultsForm::keepPrizeSnapshot()
{
    prizeSnapshot_.clear();
    for (int row = 1; row <= PrizeRows; ++row) {
        prizeSnapshot_.push_back(PrizeGrid->CellText(1, row));
        prizeSnapshot_.push_back(PrizeGrid->CellText(2, row));
    }
}

bool TResultsForm::prizesUnsaved() const
{
    size_t at = 0;
    for (int row = 1; row <= PrizeRows; ++row) {
        if (PrizeGrid->CellText(1, row) != prizeSnapshot_[at++])
            return true;
        if (PrizeGrid->CellText(2, row) != prizeSnapshot_[at++])
            return true;
    }
    return false;
}

void TResultsForm::showTotal(int64_t total)
{
    TotalPaidOut->setText(toQ(StartForm->CurrencySymbolText() + IntToStr(total)));
}

void TResultsForm::refreshPrizes()
{
    PrizeGrid->setColWidths({50});
    PrizeGrid->SetCells(0, 0, "Position");
    PrizeGrid->SetCells(1, 0, "Prize Value");
    PrizeGrid->SetCells(2, 0, "Prize Description");
    int64_t total = 0;
    // Only the cells that change are written: most rows stay "0".
    const auto write = [this](int col, int row, const std::string& text) {
        if (PrizeGrid->Cells(col, row) != text)
            PrizeGrid->SetCells(col, row, text);
    };
    std::vector<std::pair<std::string, std::string>> rows(PrizeRows + 1, {"0", ""});
    // A prizes file that failed to load leaves no prizes to show.
    if (RegisteredPrizes.Active()) {
        TField& position = RegisteredPrizes.FieldByName("FinishPos");
        TField& value = RegisteredPrizes.FieldByName("PrizeValue");
        TField& description = RegisteredPrizes.FieldByName("Description");
        for (RegisteredPrizes.First(); !RegisteredPrizes.Eof(); RegisteredPrizes.Next()) {
            // Records this program never writes (no position or value, a
            // position outside the table) count in the total only.
            const std::string valueText = value.GetAsString();
            const int32_t amount = valueText.empty() ? 0 : StrToInt(valueText);
            const std::string positionText = position.GetAsString();
            const int32_t p = positionText.empty() ? 0 : StrToInt(positionText);
            if (p >= 1 && p <= PrizeRows)
                rows[p] = {valueText.empty() ? "0" : valueText, description.GetAsString()};
            total += amount;
        }
    }
    for (int row = 1; row <= PrizeRows; ++row) {
        write(0, row, IntToStr(row));
        write(1, row, rows[row].first);
        write(2, row, rows[row].second);
    }
    showTotal(total);
    keepPrizeSnapshot();
}

void TResultsForm::PrizeGridSetEditText(TObject*)
{
    int64_t total = 0;
    for (int row = 1; row <= PrizeRows; ++row)
        total += valueOrZero(PrizeGrid->Cells(1, row));
    showTotal(total);
}

void TResultsForm::PrizeGridExit(TObject*)
{
    writePrizes();
}

TResultsForm::PrizeSave TResultsForm::writePrizes()
{
    if (AddPlayerFromList)
        RegistrationFile = AddPlayerFromList->RegistrationFile;
    if (!hasRegistrationName(RegistrationFile)) {
        ShowMessage("You cannot enter prize information without having first registered at least 1 player! This "
                    "information will not be saved.");
        // The operator has been told; a rebuild puts the stored prizes back.
        keepPrizeSnapshot();
        return PrizeSave::NoRegistrationFile;
    }

    // The grid holds "?" for what the code page lacks; the text as typed
    // tells which. After a refusal the keys go back to the first cell it names.
    std::vector<TypedText> descriptions;
    int refusedRow = 0;
    for (int row = 1; row <= PrizeRows; ++row) {
        int32_t value = 0;
        if (!decimalWholeNumber(PrizeGrid->Cells(1, row), value) || value <= 0)
            continue;
        const QString typed = PrizeGrid->CellText(2, row);
        if (charactersOutsideCodePage(typed).empty())
            continue;
        descriptions.push_back({"Prize table row " + IntToStr(row) + ", \"Prize Description\"", typed});
        if (!refusedRow)
            refusedRow = row;
    }
    if (refusedRow) {
        RefuseCell(PrizeGrid, 2, refusedRow, codePageRefusal(descriptions));
        return PrizeSave::NotInCodePage;
    }

    const char* const notWholeNumbers = "Error! Prize Values can only be Integers. It is possible you have entered "
                                        "a $ sign or text for a Prize Value...";
    try {
        for (int row = 1; row <= PrizeRows; ++row) {
            int32_t value = 0;
            if (!decimalWholeNumber(PrizeGrid->Cells(1, row), value)) {
                // The rows before stay changed in memory; the next save writes them.
                if (RegisteredPrizes.Active())
                    RegisteredPrizes.SetFiltered(false);
                RefuseCell(PrizeGrid, 1, row, std::string(notWholeNumbers));
                return PrizeSave::NotWholeNumbers;
            }
            const std::string position = IntToStr(row);
            if (value > 0) {
                RegisteredPrizes.SetLogChanges(false);
                RegisteredPrizes.SetFilterText("FinishPos = " + position);
                RegisteredPrizes.SetFiltered(true);
                RegisteredPrizes.First();
                if (RegisteredPrizes.Eof())
                    RegisteredPrizes.Append();
                else
                    RegisteredPrizes.Edit();
                RegisteredPrizes.FieldByName("FinishPos").SetAsString(position);
                RegisteredPrizes.FieldByName("PrizeValue").SetAsString(IntToStr(value));
                RegisteredPrizes.FieldByName("Description").SetAsString(PrizeGrid->Cells(2, row));
            } else if (value == 0 && RegisteredPrizes.Active()) {
                // 0 typed over a stored prize takes it off.
                RegisteredPrizes.SetLogChanges(false);
                RegisteredPrizes.SetFilterText("FinishPos = " + position);
                RegisteredPrizes.SetFiltered(true);
                RegisteredPrizes.First();
                if (!RegisteredPrizes.Eof())
                    RegisteredPrizes.Delete();
            }
            if (RegisteredPrizes.Active())
                RegisteredPrizes.SetFiltered(false);
        }
    } catch (...) {
        ShowMessage(notWholeNumbers);
        return PrizeSave::RecordsNotWritten;
    }

    try {
        const std::string prizesFile = prizesFileFor(Form1->AppDir, RegistrationFile);
        // A prizes table whose file failed to load cannot be saved.
        if (prizesFile.empty() || !RegisteredPrizes.Active())
            throw EDatabaseError("Cannot perform this operation on a closed dataset");
        RegisteredPrizes.SaveToFile(prizesFile);
        RegisteredPrizes.SetLogChanges(false);
        RegisteredPrizes.SetFiltered(false);
    } catch (...) {
        ShowSystemMessage("Error - Could not save prizes file!");
        return PrizeSave::FileNotSaved;
    }
    keepPrizeSnapshot();
    return PrizeSave::Saved;
}
