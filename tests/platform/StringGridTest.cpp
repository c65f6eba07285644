// The string grid's cells hold Windows-1252 bytes; a text typed with
// characters the code page lacks stays as typed on screen and in its editor.
#include "platform/StringGrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

const QString Gift = QString::fromUtf8("\xE2\x82\xB9 gift"); // U+20B9, outside the code page

class TypedCells : public ::testing::Test {
protected:
    void SetUp() override
    {
        grid.setColumnCount(2);
        grid.setRowCount(4);
        grid.show();
        grid.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
    }

    QLineEdit* openEditor(int col, int row)
    {
        grid.setCurrentCell(row - 1, col);
        grid.edit(grid.model()->index(row - 1, col));
        return qobject_cast<QLineEdit*>(QApplication::focusWidget());
    }
    // Typed into the cell's editor, which then ends with the given key.
    void type(int col, int row, const QString& text, Qt::Key end = Qt::Key_Return)
    {
        QLineEdit* editor = openEditor(col, row);
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        for (const QChar letter : text)
            QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, QString(letter), Qt::NoModifier);
        QTest::keyClick(editor, end);
        QCoreApplication::processEvents(); // the editor closes after the key
    }
    QString shown(int col, int row) const { return grid.item(row - 1, col)->text(); }

    StringGrid grid;
};

TEST_F(TypedCells, TextOutsideTheCodePageIsShownAndEditedAsTyped)
{
    type(1, 2, Gift);
    EXPECT_EQ(grid.Cells(1, 2), "? gift");
    EXPECT_EQ(grid.CellText(1, 2), Gift);
    EXPECT_EQ(shown(1, 2), Gift);
    QLineEdit* editor = openEditor(1, 2);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), Gift);
    // Ending that edit unchanged keeps it as typed.
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.CellText(1, 2), Gift);
}

TEST_F(TypedCells, TextTheCodePageHoldsIsItsBytes)
{
    type(1, 1, QString::fromUtf8("\xC3\x89t\xC3\xA9")); // Été
    EXPECT_EQ(grid.Cells(1, 1), "\xC9t\xE9");
    EXPECT_EQ(grid.CellText(1, 1), QString::fromUtf8("\xC3\x89t\xC3\xA9"));
    // Typed over, the text outside the code page is gone.
    type(1, 2, Gift);
    type(1, 2, "Gift");
    EXPECT_EQ(grid.CellText(1, 2), "Gift");
}

TEST_F(TypedCells, TheProgramsWriteReplacesTheTypedText)
{
    type(1, 2, Gift);
    grid.SetCells(1, 2, "Cash");
    EXPECT_EQ(grid.CellText(1, 2), "Cash");
    EXPECT_EQ(shown(1, 2), "Cash");
}

TEST_F(TypedCells, EscapeAndADraggedRowKeepTheTypedText)
{
    type(1, 2, Gift);
    type(1, 2, "other", Qt::Key_Escape);
    EXPECT_EQ(grid.CellText(1, 2), Gift);
    EXPECT_EQ(grid.Cells(1, 2), "? gift");
    grid.setRowMoving(true);
    grid.MoveRow(2, 3);
    EXPECT_EQ(grid.CellText(1, 3), Gift);
    EXPECT_EQ(shown(1, 3), Gift);
    EXPECT_EQ(grid.CellText(1, 2), "");
}

} // namespace

namespace {

// A grid between two boxes: three columns, rows 1 to 3, column 0 fixed as a
// window fixes it (its cells take no typing).
class GridTabs : public ::testing::Test {
public:
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&window);
        before = new QLineEdit(&window);
        grid = new StringGrid(&window);
        after = new QLineEdit(&window);
        layout->addWidget(before);
        layout->addWidget(grid);
        layout->addWidget(after);
        grid->setColumnCount(3);
        grid->setRowCount(4);
        for (int row = 1; row < 4; ++row) {
            grid->SetCells(0, row, std::to_string(row));
            grid->item(row - 1, 0)->setFlags(Qt::ItemIsEnabled);
        }
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        grid->setFocus(Qt::OtherFocusReason);
    }
    void at(int col, int row) { grid->setCurrentCell(row - 1, col); }
    // Keys as the operator types them: each to whatever has the keys.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        QCoreApplication::processEvents();
    }
    void typeText(const QString& text)
    {
        for (const QChar letter : text)
            QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(letter),
                                Qt::NoModifier);
    }
    std::pair<int, int> current() const { return {grid->currentColumn(), grid->currentRow() + 1}; }
    bool editing() const { return grid->indexWidget(grid->currentIndex()) != nullptr; }

    QWidget window;
    QLineEdit* before = nullptr;
    StringGrid* grid = nullptr;
    QLineEdit* after = nullptr;
};

TEST_F(GridTabs, TabAndShiftTabSkipTheFixedColumnAndLeaveAtTheEnds)
{
    const struct {
        std::pair<int, int> from;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::pair<int, int> to; // (-1, -1): the grid was left
        QLineEdit* const GridTabs::*left;
    } cases[] = {
        {{1, 1}, Qt::Key_Tab, Qt::NoModifier, {2, 1}, nullptr},
        {{2, 1}, Qt::Key_Tab, Qt::NoModifier, {1, 2}, nullptr},
        {{0, 2}, Qt::Key_Tab, Qt::NoModifier, {1, 2}, nullptr},
        {{1, 2}, Qt::Key_Backtab, Qt::ShiftModifier, {2, 1}, nullptr},
        {{2, 3}, Qt::Key_Tab, Qt::NoModifier, {-1, -1}, &GridTabs::after},
        {{1, 1}, Qt::Key_Backtab, Qt::ShiftModifier, {-1, -1}, &GridTabs::before},
        {{1, 2}, Qt::Key_Tab, Qt::ControlModifier, {-1, -1}, &GridTabs::after},
        {{1, 2}, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, {-1, -1}, &GridTabs::before},
    };
    for (const auto& c : cases) {
        grid->setFocus(Qt::OtherFocusReason);
        at(c.from.first, c.from.second);
        press(c.key, c.modifiers);
        const std::string name = std::to_string(c.from.first) + "," + std::to_string(c.from.second) + " key " +
                                 std::to_string(int(c.key)) + " mod " + std::to_string(int(c.modifiers));
        if (c.left) {
            EXPECT_EQ(QApplication::focusWidget(), this->*c.left) << name;
        } else {
            EXPECT_EQ(QApplication::focusWidget(), grid) << name;
            EXPECT_EQ(current(), c.to) << name;
        }
    }
}

TEST_F(GridTabs, EnteredByTabOrShiftTabTheKeysGoToACellThatTakesTyping)
{
    const struct {
        QLineEdit* GridTabs::*from;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } cases[] = {
        {&GridTabs::before, Qt::Key_Tab, Qt::NoModifier},
        {&GridTabs::after, Qt::Key_Backtab, Qt::ShiftModifier},
    };
    for (const auto& c : cases) {
        grid->setCurrentCell(-1, -1);
        (this->*c.from)->setFocus(Qt::OtherFocusReason);
        press(c.key, c.modifiers);
        ASSERT_EQ(QApplication::focusWidget(), grid) << int(c.key);
        EXPECT_EQ(current(), std::make_pair(1, 1)) << int(c.key);
        typeText("5");
        press(Qt::Key_Return);
        EXPECT_EQ(grid->Cells(1, 1), "5") << int(c.key);
        grid->SetCells(1, 1, "");
    }
}

TEST_F(GridTabs, TypedValuesAndDescriptionsLandInTheirCells)
{
    at(1, 1);
    typeText("300");
    press(Qt::Key_Tab);
    typeText("Cash");
    press(Qt::Key_Tab);
    typeText("170");
    press(Qt::Key_Tab);
    typeText("Cash");
    press(Qt::Key_Return);
    EXPECT_EQ(grid->Cells(1, 1), "300");
    EXPECT_EQ(grid->Cells(2, 1), "Cash");
    EXPECT_EQ(grid->Cells(1, 2), "170");
    EXPECT_EQ(grid->Cells(2, 2), "Cash");
    EXPECT_EQ(grid->Cells(0, 2), "2");
}

TEST_F(GridTabs, AnEditorsTabOpensTheNextCellThatTakesTypingAndLeavesFromTheLast)
{
    QSignalSpy ended(grid, &StringGrid::EditEnded);
    at(2, 1);
    typeText("Cash");
    press(Qt::Key_Tab);
    EXPECT_TRUE(editing());
    EXPECT_EQ(current(), std::make_pair(1, 2));
    EXPECT_EQ(ended.count(), 1);
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(editing());
    EXPECT_EQ(current(), std::make_pair(2, 1));
    EXPECT_EQ(ended.count(), 2);

    press(Qt::Key_Escape);
    at(2, 3);
    typeText("Voucher");
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after);
    EXPECT_FALSE(editing());
    EXPECT_EQ(grid->Cells(2, 3), "Voucher");
    ASSERT_EQ(ended.count(), 3);
    EXPECT_EQ(ended.back(), (QList<QVariant>{2, 3}));
}

TEST_F(GridTabs, CtrlTabLeavesFromAnEditorKeepingItsText)
{
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QLineEdit* const GridTabs::*left;
    } cases[] = {
        {Qt::Key_Tab, Qt::ControlModifier, &GridTabs::after},
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, &GridTabs::before},
    };
    for (const auto& c : cases) {
        QSignalSpy ended(grid, &StringGrid::EditEnded);
        grid->setFocus(Qt::OtherFocusReason);
        at(1, 2);
        typeText("250");
        press(c.key, c.modifiers);
        EXPECT_EQ(QApplication::focusWidget(), this->*c.left) << int(c.key);
        EXPECT_FALSE(editing());
        EXPECT_EQ(grid->Cells(1, 2), "250");
        EXPECT_EQ(ended.count(), 1);
        grid->SetCells(1, 2, "");
    }
}

TEST_F(GridTabs, AnEditEndThatHandsTheKeysBackToACellKeepsThemInTheGrid)
{
    // As a window refusing the last cell's text does.
    const auto refusal = QObject::connect(grid, &StringGrid::EditEnded, grid,
                                          [this](int col, int row) { grid->FocusCell(col, row); });
    at(2, 3);
    typeText("x");
    press(Qt::Key_Tab);
    EXPECT_TRUE(editing());
    EXPECT_EQ(current(), std::make_pair(2, 3));
    EXPECT_NE(QApplication::focusWidget(), after);
    QObject::disconnect(refusal);
}

} // namespace
