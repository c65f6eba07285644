// The operator at the blinds and breaks grids: typing into a cell, cancelling
// an edit, Tab, dragging a row to another place, how the grids are laid out,
// and a cell that is no whole number during a game.
#include <QApplication>
#include <cstring>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>

#include "clock/MainWindow.h"
#include "clock/SetupWindow.h"
#include "platform/Boxes.h"
#include "platform/StringGrid.h"
#include "tests/support/AppDirFixture.h"
#include "tests/windows/ClockTestFixture.h"

namespace {

std::vector<std::string> rowOf(const StringGrid* grid, int row)
{
    std::vector<std::string> cells;
    for (int col = 0; col < grid->ColCount(); ++col)
        cells.push_back(grid->Cells(col, row));
    return cells;
}

class StartFormGrid : public AppDirFixture {
protected:
    void SetUp() override
    {
        AppDirFixture::SetUp();
        createForms();
        StartForm->show();
        grid = StartForm->BlindsGrid;
    }
    // Opens the in-place editor on a cell as a double click would.
    QLineEdit* edit(int col, int row)
    {
        grid->setCurrentCell(row - 1, col);
        grid->editItem(grid->item(row - 1, col));
        auto* editor = grid->viewport()->findChild<QLineEdit*>();
        EXPECT_NE(editor, nullptr);
        return editor;
    }
    StringGrid* grid = nullptr;
};

} // namespace

TEST_F(StartFormGrid, EachKeystrokeUpdatesTheCellAndTheStartingLevels)
{
    // Row 25 is the first empty row of the default table.
    ASSERT_EQ(rowOf(grid, 25), (std::vector<std::string>{"", "", "", ""}));
    for (int col = 0; col < 3; ++col)
        grid->SetCells(col, 25, std::vector<std::string>{"20000", "40000", "5000"}[col]);
    const int before = StartForm->StartingBlinds->count();

    std::vector<std::pair<std::string, int>> seen;  // the cell's text and the list's size at each event
    QObject::connect(grid, &StringGrid::SetEditText, grid, [&](int col, int row, const QString& text) {
        EXPECT_EQ(grid->Cells(col, row), text.toStdString());
        seen.emplace_back(text.toStdString(), StartForm->StartingBlinds->count());
    });
    QSignalSpy ended(grid, &StringGrid::EditEnded);
    QLineEdit* editor = edit(3, 25);
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "1x");
    QTest::keyClick(editor, Qt::Key_Backspace);
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, int>>{{"1", before + 1}, {"1x", before}, {"1", before + 1}}));
    EXPECT_EQ(StartForm->StartingBlinds->itemText(before), "20000/40000+5000");
    EXPECT_EQ(StartForm->StartingLevelRow(before), 25);

    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();  // the editor commits after the key
    EXPECT_EQ(seen.size(), 4u);  // the end of the edit
    EXPECT_EQ(grid->item(24, 3)->text(), "1");
    EXPECT_EQ(grid->Cells(3, 25), "1");
    ASSERT_EQ(ended.count(), 1);
    EXPECT_EQ(ended[0], (QList<QVariant>{3, 25}));

    // An edit left for another control ends too.
    editor = edit(2, 25);
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "0");
    StartForm->BuyInCost->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(ended.count(), 2);
    EXPECT_EQ(ended[1], (QList<QVariant>{2, 25}));
}

TEST_F(StartFormGrid, EscapePutsTheCellBackAsItWas)
{
    QSignalSpy edits(grid, &StringGrid::SetEditText);
    QSignalSpy ended(grid, &StringGrid::EditEnded);
    QLineEdit* editor = edit(0, 1);
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "abc");
    EXPECT_EQ(grid->Cells(0, 1), "abc");
    EXPECT_EQ(StartForm->StartingBlinds->itemText(1), "50/100+0");  // row 1 left the list
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_EQ(grid->Cells(0, 1), "25");
    EXPECT_EQ(StartForm->StartingBlinds->itemText(1), "25/50+0");
    EXPECT_EQ(edits.count(), 4);
    EXPECT_EQ(ended.count(), 0);  // the edit did not end with its text
    EXPECT_TRUE(StartForm->isVisible());  // Escape ends the edit, not the window
}

TEST_F(StartFormGrid, TabMovesToTheNextCell)
{
    QLineEdit* editor = edit(0, 2);
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Tab);
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_EQ(grid->currentColumn(), 1);
}

TEST_F(StartFormGrid, DraggingARowMovesItsCellsAndLeavesTheHiddenRowsAndTheList)
{
    grid->SetCells(0, 40, "hidden");
    const std::vector<std::string> row1 = rowOf(grid, 1), row2 = rowOf(grid, 2), row3 = rowOf(grid, 3);
    const QString entry1 = StartForm->StartingBlinds->itemText(1);
    QSignalSpy edits(grid, &StringGrid::SetEditText);
    // What the vertical header reports when the operator drops row 1 below row 3.
    grid->verticalHeader()->moveSection(0, 2);
    EXPECT_EQ(rowOf(grid, 1), row2);
    EXPECT_EQ(rowOf(grid, 2), row3);
    EXPECT_EQ(rowOf(grid, 3), row1);
    EXPECT_EQ(grid->item(2, 0)->text().toStdString(), row1[0]);
    EXPECT_EQ(grid->verticalHeader()->visualIndex(0), 0);  // row n on screen is row n
    EXPECT_EQ(grid->Cells(0, 40), "hidden");
    EXPECT_EQ(StartForm->StartingBlinds->itemText(1), entry1);
    EXPECT_EQ(edits.count(), 0);

    grid->MoveRow(3, 1);
    EXPECT_EQ(rowOf(grid, 1), row1);
    EXPECT_EQ(rowOf(grid, 3), row3);
}

TEST_F(StartFormGrid, HeaderRowIsFixedAndColumnsHaveTheirWidths)
{
    EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), "Small Blind");
    EXPECT_EQ(grid->horizontalHeaderItem(3)->text(), "Length (mins)");
    EXPECT_EQ(grid->item(0, 0)->text(), "25");  // the first body row is row 1
    EXPECT_EQ(grid->ColCount(), 4);
    EXPECT_EQ(StartForm->BreaksGrid->ColCount(), 2);
    EXPECT_EQ(StartForm->BreaksGrid->RowCount(), 30);
    const int blindWidths[] = {58, 58, 58, 72};
    for (int col = 0; col < 4; ++col)
        EXPECT_EQ(grid->columnWidth(col), blindWidths[col]);
    EXPECT_EQ(StartForm->BreaksGrid->columnWidth(0), 63);
    EXPECT_EQ(StartForm->BreaksGrid->columnWidth(1), 71);
    EXPECT_EQ(grid->selectionMode(), QAbstractItemView::ContiguousSelection);
    EXPECT_EQ(grid->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // Cells outside the columns are nothing.
    grid->SetCells(4, 1, "x");
    EXPECT_EQ(grid->Cells(4, 1), "");
    EXPECT_EQ(grid->Cells(-1, 1), "");
    EXPECT_EQ(grid->Cells(0, -1), "");
}

namespace {

enum class WayIn { DoubleClick, SecondClick, SecondClickTypedAtOnce, TypeOnSelected, F2, TabFromCellBefore,
                   TabFromEditorBefore };

struct EditCase {
    const char* name;
    WayIn way;
    int row;        // the Big Blind cell of this row is the one clicked
    bool scrolled;  // the grid is first scrolled to its last rows
};

class GridWayIn : public StartFormGrid, public ::testing::WithParamInterface<EditCase> {
protected:
    // A short double-click time keeps the waits below short.
    void SetUp() override
    {
        savedInterval_ = QGuiApplication::styleHints()->mouseDoubleClickInterval();
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(150);
        StartFormGrid::SetUp();
    }
    void TearDown() override
    {
        StartFormGrid::TearDown();
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(savedInterval_);
    }
    int savedInterval_ = 0;
    QPoint centreOf(int col, int row) const { return grid->visualRect(grid->model()->index(row - 1, col)).center(); }
    void click(int col, int row) { QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centreOf(col, row)); }
    void press(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }
    void type(const char* text) { QTest::keyClicks(QApplication::focusWidget(), text); }
    // Lets any edit that waits for the double-click time happen.
    static void waitPastDoubleClick() { QTest::qWait(QApplication::doubleClickInterval() + 100); }
};

} // namespace

TEST_P(GridWayIn, TypingGoesToTheCellThatWasChosen)
{
    const EditCase& c = GetParam();
    StartForm->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(StartForm));
    grid->setFocus();
    std::vector<std::vector<std::string>> before;
    for (int row = 0; row < grid->RowCount(); ++row)
        before.push_back(rowOf(grid, row));
    if (c.scrolled)
        grid->scrollToBottom();
    ASSERT_TRUE(grid->viewport()->rect().contains(centreOf(1, c.row))) << "row " << c.row << " is not in sight";

    const int col = 1;
    switch (c.way) {
    case WayIn::DoubleClick:
        click(0, c.row);
        waitPastDoubleClick();
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, centreOf(col, c.row));
        break;
    case WayIn::SecondClick:
    case WayIn::SecondClickTypedAtOnce:
        click(col, c.row);
        waitPastDoubleClick();
        click(col, c.row);
        if (c.way == WayIn::SecondClick)
            waitPastDoubleClick();
        break;
    case WayIn::TypeOnSelected:
        click(col, c.row);
        break;
    case WayIn::F2:
        click(col, c.row);
        press(Qt::Key_F2);
        break;
    case WayIn::TabFromCellBefore:
        click(col - 1, c.row);
        press(Qt::Key_Tab);
        break;
    case WayIn::TabFromEditorBefore:
        click(col - 1, c.row);
        press(Qt::Key_F2);
        press(Qt::Key_Tab);
        // The edit Tab ended is checked before the next key comes.
        QCoreApplication::processEvents();
        break;
    }
    if (qobject_cast<QLineEdit*>(QApplication::focusWidget()))
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);  // replace what the cell held
    type("3");
    waitPastDoubleClick();
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr) << "no editor has the keyboard";
    EXPECT_EQ(editor->property("gridRow").toInt(), c.row);
    EXPECT_EQ(editor->property("gridCol").toInt(), col);
    EXPECT_TRUE(editor->hasFocus());  // the caret shows in it
    type("00");
    press(Qt::Key_Return);
    QCoreApplication::processEvents();

    EXPECT_EQ(grid->Cells(col, c.row), "300");
    for (int row = 0; row < grid->RowCount(); ++row) {
        std::vector<std::string> expected = before[row];
        if (row == c.row)
            expected[col] = "300";
        EXPECT_EQ(rowOf(grid, row), expected) << "row " << row;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, GridWayIn,
    ::testing::Values(EditCase{"DoubleClick", WayIn::DoubleClick, 6, false},
                      EditCase{"SecondClick", WayIn::SecondClick, 6, false},
                      EditCase{"SecondClickTypedAtOnce", WayIn::SecondClickTypedAtOnce, 6, false},
                      EditCase{"TypeOnSelected", WayIn::TypeOnSelected, 6, false},
                      EditCase{"F2", WayIn::F2, 6, false},
                      EditCase{"TabFromCellBefore", WayIn::TabFromCellBefore, 6, false},
                      EditCase{"TabFromEditorBefore", WayIn::TabFromEditorBefore, 6, false},
                      EditCase{"DoubleClickScrolled", WayIn::DoubleClick, 27, true},
                      EditCase{"SecondClickScrolled", WayIn::SecondClick, 27, true},
                      EditCase{"SecondClickTypedAtOnceScrolled", WayIn::SecondClickTypedAtOnce, 22, true},
                      EditCase{"TypeOnSelectedScrolled", WayIn::TypeOnSelected, 27, true},
                      EditCase{"F2Scrolled", WayIn::F2, 27, true},
                      EditCase{"TabFromCellBeforeScrolled", WayIn::TabFromCellBefore, 27, true},
                      EditCase{"TabFromEditorBeforeScrolled", WayIn::TabFromEditorBefore, 27, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartFormGrid, StartingLevelListShowsItsLongestEntryWhole)
{
    const std::vector<std::string> cells = {"150000", "300000", "50000", "15"};
    for (int col = 0; col < 4; ++col)
        grid->SetCells(col, 25, cells[col]);
    StartForm->RefreshStartingBlinds();
    QComboBox* combo = StartForm->StartingBlinds;
    const QString longest = "150000/300000+50000";
    ASSERT_EQ(combo->findText(longest), combo->count() - 1);
    combo->showPopup();
    QAbstractItemView* list = combo->view();
    QTRY_VERIFY(list->isVisible());
    const QRect entry = list->visualRect(list->model()->index(combo->count() - 1, 0));
    const int textWidth = list->fontMetrics().horizontalAdvance(longest);
    EXPECT_GE(list->viewport()->width(), textWidth + 6) << "the list is narrower than its longest entry";
    EXPECT_GE(entry.width(), textWidth + 6);
    combo->hidePopup();
}

namespace {

struct CellCase {
    const char* name;
    bool blinds;     // else the breaks table
    int col, row;
    const char* typed;
    Qt::Key end;     // how the edit ends
    const char* told;  // "" when nothing is
};

class GridDuringAGame : public clocktest::ClockGame, public ::testing::WithParamInterface<CellCase> {
protected:
    // The operator picks the cell, opens its editor with F2, replaces its
    // text key by key and ends the edit.
    static void typeInto(StringGrid* table, int col, int row, const char* text, Qt::Key end)
    {
        auto* editor = openEditor(table, col, row);
        if (!editor) {
            table->setFocus();
            table->setCurrentCell(row - 1, col);
            QTest::keyClick(table, Qt::Key_F2);
            editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        }
        ASSERT_NE(editor, nullptr);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        const QString typed = QString::fromUtf8(text);
        if (typed.size() != int(std::strlen(text)))
            editor->insert(typed); // no key of the test keyboard types it
        else if (*text)
            QTest::keyClicks(editor, text);
        else
            QTest::keyClick(editor, Qt::Key_Delete);
        QTest::keyClick(editor, end);
        // The editor commits after the key, and the cell is checked once it is closed.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    // The editor that holds the keys, when it is the cell's.
    static QLineEdit* openEditor(StringGrid* table, int col, int row)
    {
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (!editor || editor != table->indexWidget(table->model()->index(row - 1, col)))
            return nullptr;
        return editor;
    }
};

} // namespace

TEST_P(GridDuringAGame, ACellThatIsNoWholeNumberIsToldWhenItsEditEndsBeforeAGameAsDuringOne)
{
    const CellCase& c = GetParam();
    for (const bool during : {false, true}) {
        SCOPED_TRACE(during ? "during a game" : "before a game");
        breaks({{"60", "10"}});
        if (during)
            begin();
        StartForm->show();
        StartForm->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(StartForm));
        StringGrid* table = c.blinds ? StartForm->BlindsGrid : StartForm->BreaksGrid;
        BoxScript::clear();

        const QString before = table->CellText(c.col, c.row);
        typeInto(table, c.col, c.row, c.typed, c.end);
        EXPECT_EQ(table->CellText(c.col, c.row), c.end == Qt::Key_Escape ? before : QString::fromUtf8(c.typed));
        const std::vector<std::string> told = *c.told ? std::vector<std::string>{c.told} : std::vector<std::string>{};
        EXPECT_EQ(messages(), told);
        // In the words of BEGIN GAME's check, and the keys go back to the cell.
        if (*c.told) {
            EXPECT_NE(Form1->CheckGameSettings().find("\n" + fromQ(QString::fromUtf8(c.told))), std::string::npos);
            QLineEdit* editor = openEditor(table, c.col, c.row);
            ASSERT_NE(editor, nullptr) << "the keys are not in the cell named";
            EXPECT_EQ(editor->selectedText(), editor->text());
        }

        // Corrected, it is told nothing more.
        typeInto(table, c.col, c.row, "50", Qt::Key_Return);
        EXPECT_EQ(messages(), told);
        EXPECT_EQ(Form1->CheckGameSettings(), "");
        EXPECT_EQ(exceptionBoxes(), std::vector<std::string>{});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cells, GridDuringAGame,
    ::testing::Values(
        CellCase{"NextSmallBlind", true, 0, 2, "7S", Qt::Key_Return,
                 "Blinds table row 2: \"Small Blind\" \"7S\" is not a whole number."},
        CellCase{"LengthLeftByTab", true, 3, 3, "2O", Qt::Key_Tab,
                 "Blinds table row 3: \"Length (mins)\" \"2O\" is not a whole number."},
        CellCase{"OutOfRange", true, 1, 4, "3000000000", Qt::Key_Return,
                 "Blinds table row 4: \"Big Blind\" \"3000000000\" is out of range (-2147483648 to 2147483647)."},
        CellCase{"BreakWhen", false, 0, 1, "6O", Qt::Key_Return,
                 "Breaks table row 1: \"When\" \"6O\" is not a whole number."},
        CellCase{"Cancelled", true, 0, 2, "7S", Qt::Key_Escape, ""},
        CellCase{"OutsideTheCodePage", true, 2, 2, "\xC5\x81", Qt::Key_Return,
                 "Blinds table row 2: \"Ante\" \"\xC5\x81\" is not a whole number."},
        CellCase{"Emptied", true, 2, 2, "", Qt::Key_Return, "Blinds table row 2: \"Ante\" \"\" is not a whole number."},
        CellCase{"DurationEmptied", false, 1, 1, "", Qt::Key_Tab,
                 "Breaks table row 1: \"Duration\" \"\" is not a whole number."},
        CellCase{"LengthOutOfTheDay", true, 3, 2, "1440", Qt::Key_Return,
                 "Blinds table row 2: a length of 1440 minutes is not from 0 to 1439."},
        CellCase{"WholeNumber", true, 0, 2, " 75", Qt::Key_Return, ""}),
    [](const auto& info) { return std::string(info.param.name); });

using GridRowDuringAGame = GridDuringAGame;

TEST_F(GridRowDuringAGame, ARowEmptiedWholeEndsTheTableWithoutAWord)
{
    begin();
    StartForm->show();
    StartForm->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(StartForm));
    for (StringGrid* table : {StartForm->BlindsGrid, StartForm->BreaksGrid}) {
        const int last = table == StartForm->BlindsGrid ? 3 : 1;
        for (int col = 0; col < last; ++col)
            table->SetCells(col, 6, "");
        typeInto(table, last, 6, "", Qt::Key_Return);
        EXPECT_EQ(table->Cells(last, 6), "");
    }
    EXPECT_EQ(messages(), std::vector<std::string>{});
}

