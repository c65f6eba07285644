#pragma once
// The class library's string grid over a QTableWidget: cells addressed as
// (column, row), row 0 being the fixed header row (shown as the column
// header, never edited). The cells live in a store of their own that holds
// any row from 0 on, also rows beyond RowCount, which are kept but not shown.
// A cell holds Windows-1252 bytes; text typed with characters the code page
// lacks is held as typed beside them (the bytes have "?" in their place), and
// shown and edited as typed, until the program writes the cell.
//
// Writes by the program fire nothing. The operator's in-place editor fires
// SetEditText on each change of its text (each keystroke, each paste), with
// the cell already holding the new text, and again when the edit ends; an
// edit cancelled with Escape puts the old text back and fires it once more.
// EditEnded follows every edit that ends with its text kept in the cell (not
// Escape), once the editor is closed.
// Tab and Shift+Tab move to the next / previous cell that takes typing, row
// by row, skipping fixed cells (those whose item is not editable) and hidden
// rows and columns, also from an open editor, whose edit ends and whose next
// cell opens as before. Past the last such cell (before the first) they leave
// the grid to the next (previous) control of the window; Ctrl+Tab and
// Ctrl+Shift+Tab leave it from any cell. Entered by Tab or Shift+Tab, it
// never stops on a fixed cell: the next cell that takes typing is current.
// With row moving on, dragging a row's handle (the row number at the left)
// moves that row's cells; the rows between shift by one.
#include <QTableWidget>
#include <string>
#include <vector>

class StringGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit StringGrid(QWidget* parent = nullptr);

    // The grid's rows, the header row included (uic sets them through these).
    int rowCount() const;
    void setRowCount(int rows);
    void setColumnCount(int columns);
    int RowCount() const { return rowCount(); }
    int ColCount() const { return columnCount(); }

    // Any row from 0 on, within the columns; outside them "" and no effect.
    std::string Cells(int col, int row) const;
    void SetCells(int col, int row, const std::string& text);
    // The cell as the operator sees it: as typed, where Cells has "?".
    QString CellText(int col, int row) const;
    // One past the highest row the store holds (written by the program or by
    // an edit, shown or not); RowCount at least.
    int StoredRowCount() const;

    void setDefaultColWidth(int width);
    void setColWidths(const std::vector<int>& widths);
    // A fixed width that shows every column, the row handles and the scroll bar.
    void fitWidthToColumns();

    bool RowMoving() const { return rowMoving_; }
    void setRowMoving(bool on);
    // Moves the cells of row from to row to (both from 1 to RowCount - 1);
    // the rows between shift towards from. Fires nothing.
    void MoveRow(int from, int to);

    void keyboardSearch(const QString& search) override;

    // Gives the keys to a cell (row from 1), its editor open with the text
    // selected. An editor open on another cell is closed, its text kept,
    // without an EditEnded: it was opened on the way elsewhere.
    void FocusCell(int col, int row);

signals:
    void SetEditText(int col, int row, const QString& text);
    void EditEnded(int col, int row);

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    bool focusNextPrevChild(bool next) override;
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    friend class StringGridDelegate;
    void editorTextEdited(int col, int row, const QString& text);
    void editEnded(int col, int row, const QString& text);
    void store(int col, int row, const std::string& text);
    void storeTyped(int col, int row, const QString& text);
    void showCell(int col, int row);
    void showAll();
    void headerRowDragged(int logical, int oldVisual, int newVisual);
    bool takesTyping(int tableRow, int col) const;
    // The next / previous cell from the current one that takes typing;
    // invalid past the last (before the first).
    QModelIndex tabStop(bool next) const;
    // The keys go to the next / previous control of the window, if the grid
    // still holds them (an edit's end may have handed them elsewhere).
    void leaveGrid(bool next);

    struct Cell {
        std::string text; // Windows-1252
        QString typed;    // as typed, when the code page cannot hold it; else empty
    };
    std::vector<std::vector<Cell>> cells_; // [row][col]
    bool rowMoving_ = false;
    bool secondClick_ = false; // the press fell on the current, selected cell
    bool quietClose_ = false;  // FocusCell closes an editor on its way
};
