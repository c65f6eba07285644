// The string grid's cells hold Windows-1252 bytes; a text typed with
// characters the code page lacks stays as typed on screen and in its editor.
#include "platform/StringGrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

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
