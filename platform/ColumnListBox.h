#pragma once
// A multi-column list box: rows of texts under fixed-width columns, grid
// lines, one selected row (ItemIndex, -1 = none) and a whole number held with
// each row (its data, such as the member number the row shows). A column of
// width 0 holds its texts without showing them. Texts are the program's
// Windows-1252 bytes. Usable as a promoted QTableWidget in Designer forms.
// Keys as in any desktop list: arrows, Home/End and the page keys select,
// Tab and Shift+Tab leave the list, typed letters select nothing.
#include <QTableWidget>
#include <string>
#include <vector>

class ColumnListBox : public QTableWidget {
    Q_OBJECT
public:
    struct Row {
        std::vector<std::string> texts;
        int data = 0;
    };

    explicit ColumnListBox(QWidget* parent = nullptr);
    // Sets the columns (one width each, in pixels); the rows are emptied.
    void setColumnWidths(const std::vector<int>& widths);
    void setItemHeight(int pixels);
    void setGridLines(bool on);

    void Clear();
    // Adds a row at the end and returns its index. Texts beyond the columns
    // are dropped; missing texts are empty.
    int AddRow(const std::vector<std::string>& texts, int data = 0);
    // Replaces every row at once (one repaint).
    void setRows(const std::vector<Row>& rows);
    std::vector<Row> rows() const;

    int Count() const { return rowCount(); }
    std::string Text(int row, int column) const; // "" outside the rows and columns
    int Data(int row) const;                     // 0 outside the rows
    int ItemIndex() const;
    // An index outside the rows selects none.
    void SetItemIndex(int index);
    // Sorts the rows on one column's texts in the user's locale, letter case
    // counting; rows with equal texts keep their order. The selection is kept
    // with its row.
    void SortByColumn(int column);
    // The same order for rows not yet in a list, so that a list filled from
    // them needs no second filling.
    static void sortRows(std::vector<Row>& rows, int column);

    void keyboardSearch(const QString& search) override;

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

signals:
    // The operator selected a row (clicked, or moved with the keys).
    void selectionChangedByOperator();
    void rowDoubleClicked();

private:
    void fillRow(int row, const Row& texts);
};
