#pragma once
// A list box of text lines, each with a whole number held beside it (its
// data, such as the member number the line shows), one selected line
// (ItemIndex, -1 = none). Model/view: a line costs one shared QString, and
// refilling the box is one model reset, so a list of 50,000 lines refills
// within a keystroke. Usable as a promoted QListView in Designer forms.
// Keys as in any desktop list: arrows, Home/End and the page keys select,
// Tab and Shift+Tab leave the list, typed letters select nothing.
#include <QListView>
#include <string>
#include <vector>

class LineListModel;

class LineListBox : public QListView {
    Q_OBJECT
public:
    struct Line {
        QString text;
        int data = 0;
    };

    explicit LineListBox(QWidget* parent = nullptr);

    void Clear();
    // Adds a line (the program's Windows-1252 text) at the end; its index.
    int AddLine(const std::string& text, int data = 0);
    // Replaces every line at once; the selection goes.
    void setLines(std::vector<Line> lines);

    int Count() const;
    std::string Text(int index) const; // "" outside the lines
    int Data(int index) const;         // 0 outside the lines
    int ItemIndex() const;
    // An index outside the lines selects none.
    void SetItemIndex(int index);

    void keyboardSearch(const QString& search) override;

signals:
    // The operator selected a line (clicked, or moved with the keys).
    void selectionChangedByOperator();

private:
    LineListModel* model_;
    bool settingSelection_ = false;
};
