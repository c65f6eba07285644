#include "platform/ColumnListBox.h"

#include <QHeaderView>
#include <QSignalBlocker>
#include <algorithm>

#include "platform/QtText.h"

namespace {
constexpr int DataRole = Qt::UserRole + 1;
}

ColumnListBox::ColumnListBox(QWidget* parent)
    : QTableWidget(parent)
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setWordWrap(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setItemHeight(16);
    connect(this, &QTableWidget::itemSelectionChanged, this, [this] {
        if (signalsBlocked())
            return;
        emit selectionChangedByOperator();
    });
    connect(this, &QTableWidget::cellDoubleClicked, this, [this] { emit rowDoubleClicked(); });
}

void ColumnListBox::setColumnWidths(const std::vector<int>& widths)
{
    QSignalBlocker block(this);
    setRowCount(0);
    setColumnCount(int(widths.size()));
    for (int c = 0; c < int(widths.size()); ++c) {
        setColumnWidth(c, widths[c]);
        setColumnHidden(c, widths[c] <= 0);
    }
}

void ColumnListBox::keyboardSearch(const QString&)
{
    // A name typed while the list has the keys must not pick another member.
}

QModelIndex ColumnListBox::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    // Home and End go to the first and last row, as in a list (a table's
    // own Home and End stay in the row).
    if (action == MoveHome || action == MoveEnd)
        modifiers |= Qt::ControlModifier;
    return QTableWidget::moveCursor(action, modifiers);
}

void ColumnListBox::setItemHeight(int pixels)
{
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(pixels);
}

void ColumnListBox::setGridLines(bool on)
{
    setShowGrid(on);
}

void ColumnListBox::Clear()
{
    QSignalBlocker block(this);
    clearSelection();
    setRowCount(0);
}

void ColumnListBox::fillRow(int row, const Row& texts)
{
    for (int c = 0; c < columnCount(); ++c) {
        auto* item = new QTableWidgetItem(c < int(texts.texts.size()) ? toQ(texts.texts[c]) : QString());
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        if (c == 0)
            item->setData(DataRole, texts.data);
        setItem(row, c, item);
    }
}

int ColumnListBox::AddRow(const std::vector<std::string>& texts, int data)
{
    QSignalBlocker block(this);
    int row = rowCount();
    setRowCount(row + 1);
    fillRow(row, Row{texts, data});
    return row;
}

void ColumnListBox::setRows(const std::vector<Row>& rows)
{
    QSignalBlocker block(this);
    setUpdatesEnabled(false);
    clearSelection();
    setRowCount(0);
    setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r)
        fillRow(r, rows[r]);
    setUpdatesEnabled(true);
}

std::vector<ColumnListBox::Row> ColumnListBox::rows() const
{
    std::vector<Row> all(rowCount());
    for (int r = 0; r < rowCount(); ++r) {
        for (int c = 0; c < columnCount(); ++c)
            all[r].texts.push_back(Text(r, c));
        all[r].data = Data(r);
    }
    return all;
}

std::string ColumnListBox::Text(int row, int column) const
{
    const QTableWidgetItem* cell = item(row, column);
    return cell ? fromQ(cell->text()) : std::string();
}

int ColumnListBox::Data(int row) const
{
    const QTableWidgetItem* cell = item(row, 0);
    return cell ? cell->data(DataRole).toInt() : 0;
}

int ColumnListBox::ItemIndex() const
{
    const QList<QTableWidgetItem*> chosen = selectedItems();
    return chosen.isEmpty() ? -1 : chosen.first()->row();
}

void ColumnListBox::SetItemIndex(int index)
{
    QSignalBlocker block(this);
    clearSelection();
    if (index < 0 || index >= rowCount()) {
        setCurrentItem(nullptr);
        return;
    }
    selectRow(index);
    scrollToItem(item(index, 0));
}

namespace {

// The rows' order on one column's texts: stable, in the user's locale.
std::vector<int> orderOn(const std::vector<ColumnListBox::Row>& rows, int column)
{
    std::vector<int> order(rows.size());
    for (int i = 0; i < int(order.size()); ++i)
        order[i] = i;
    std::vector<QString> keys;
    keys.reserve(rows.size());
    for (const ColumnListBox::Row& r : rows)
        keys.push_back(column < int(r.texts.size()) ? toQ(r.texts[column]) : QString());
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return QString::localeAwareCompare(keys[a], keys[b]) < 0; });
    return order;
}

} // namespace

void ColumnListBox::sortRows(std::vector<Row>& rows, int column)
{
    const std::vector<int> order = orderOn(rows, column);
    std::vector<Row> sorted;
    sorted.reserve(rows.size());
    for (int index : order)
        sorted.push_back(std::move(rows[index]));
    rows = std::move(sorted);
}

void ColumnListBox::SortByColumn(int column)
{
    std::vector<Row> all = rows();
    const int selected = ItemIndex();
    const std::vector<int> order = orderOn(all, column);
    std::vector<Row> sorted;
    sorted.reserve(all.size());
    int newSelected = -1;
    for (int i = 0; i < int(order.size()); ++i) {
        sorted.push_back(all[order[i]]);
        if (order[i] == selected)
            newSelected = i;
    }
    setRows(sorted);
    SetItemIndex(newSelected);
}
