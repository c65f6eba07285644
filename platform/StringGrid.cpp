#include "platform/StringGrid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

#include <algorithm>
#include <limits>

#include "platform/QtText.h"

namespace {

// Ctrl+Tab and Ctrl+Shift+Tab leave the grid from any cell; next tells which way.
bool leavesGrid(const QKeyEvent* key, bool& next)
{
    const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
    if (!tab || !(key->modifiers() & Qt::ControlModifier))
        return false;
    next = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
    return true;
}

} // namespace

// The in-place editor: a plain line edit without a length limit that reports
// every change of its text to the grid.
class StringGridDelegate : public QStyledItemDelegate {
public:
    explicit StringGridDelegate(StringGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override {
        auto* editor = new QLineEdit(parent);
        editor->setFrame(false);
        editor->setMaxLength(std::numeric_limits<int>::max());
        const int col = index.column();
        const int row = index.row() + 1;
        editor->setProperty("gridCol", col);
        editor->setProperty("gridRow", row);
        StringGrid* grid = grid_;
        QObject::connect(editor, &QLineEdit::textEdited, grid,
                         [grid, col, row](const QString& text) { grid->editorTextEdited(col, row, text); });
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        static_cast<QLineEdit*>(editor)->setText(grid_->CellText(index.column(), index.row() + 1));
    }

    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
        grid_->editEnded(index.column(), index.row() + 1, static_cast<QLineEdit*>(editor)->text());
    }

    bool eventFilter(QObject* object, QEvent* event) override {
        // Ctrl+Tab ends the edit and leaves the grid; plain Tab goes on to
        // the next cell (the grid's moveCursor).
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            auto* editor = qobject_cast<QWidget*>(object);
            bool next = true;
            if (editor && leavesGrid(key, next)) {
                emit commitData(editor);
                emit closeEditor(editor, QAbstractItemDelegate::NoHint);
                grid_->leaveGrid(next);
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    StringGrid* grid_;
};

// The fixed header row: texts wrap onto a second line in narrow columns.
class StringGridHeader : public QHeaderView {
public:
    explicit StringGridHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override {
        QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
        size.setHeight(std::max(size.height(), 2 * fontMetrics().lineSpacing() + 6));
        return size;
    }

    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override {
        QStyleOptionHeader option;
        initStyleOption(&option);
        option.rect = rect;
        option.section = logicalIndex;
        style()->drawControl(QStyle::CE_HeaderSection, &option, painter, this);
        QString text = model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
        text.replace(u'(', QStringLiteral("\u200B("));  // "When(mins)" may break before its bracket
        painter->save();
        painter->setClipRect(rect);
        painter->drawText(rect.adjusted(2, 1, -2, -1), Qt::AlignCenter | Qt::TextWordWrap, text);
        painter->restore();
    }
};

StringGrid::StringGrid(QWidget* parent) : QTableWidget(parent)
{
    setHorizontalHeader(new StringGridHeader(this));
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    verticalHeader()->hide();
    verticalHeader()->setSectionsMovable(false);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setDefaultSectionSize(64);
    horizontalHeader()->setMinimumSectionSize(8);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // A second click on the current cell opens its editor at once (see
    // mouseReleaseEvent): Qt's own delayed edit lets keys typed meanwhile
    // move to another cell and land there.
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                    QAbstractItemView::EditKeyPressed);
    setTabKeyNavigation(true);
    setWordWrap(false);
    setItemDelegate(new StringGridDelegate(this));
    connect(verticalHeader(), &QHeaderView::sectionMoved, this, &StringGrid::headerRowDragged);
    QTableWidget::setRowCount(0);
    showAll();
}

int StringGrid::rowCount() const
{
    return QTableWidget::rowCount() + 1;
}

void StringGrid::setRowCount(int rows)
{
    QTableWidget::setRowCount(std::max(rows - 1, 0));
    showAll();
}

void StringGrid::setColumnCount(int columns)
{
    QTableWidget::setColumnCount(std::max(columns, 0));
    showAll();
}

std::string StringGrid::Cells(int col, int row) const
{
    if (col < 0 || col >= columnCount() || row < 0 || row >= int(cells_.size()))
        return {};
    const auto& cells = cells_[row];
    return col < int(cells.size()) ? cells[col].text : std::string();
}

QString StringGrid::CellText(int col, int row) const
{
    if (col < 0 || col >= columnCount() || row < 0 || row >= int(cells_.size()) || col >= int(cells_[row].size()))
        return {};
    const Cell& cell = cells_[row][col];
    return cell.typed.isEmpty() ? toQ(cell.text) : cell.typed;
}

void StringGrid::SetCells(int col, int row, const std::string& text)
{
    if (col < 0 || col >= columnCount() || row < 0)
        return;
    store(col, row, text);
    showCell(col, row);
}

int StringGrid::StoredRowCount() const
{
    return std::max(int(cells_.size()), rowCount());
}

void StringGrid::setDefaultColWidth(int width)
{
    horizontalHeader()->setDefaultSectionSize(width);
}

void StringGrid::setColWidths(const std::vector<int>& widths)
{
    for (int col = 0; col < int(widths.size()) && col < columnCount(); ++col)
        setColumnWidth(col, widths[col]);
}

void StringGrid::fitWidthToColumns()
{
    int width = 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
    if (!verticalHeader()->isHidden())
        width += verticalHeader()->sizeHint().width();
    for (int col = 0; col < columnCount(); ++col)
        width += columnWidth(col);
    setFixedWidth(width);
}

void StringGrid::setRowMoving(bool on)
{
    rowMoving_ = on;
    verticalHeader()->setVisible(on);
    verticalHeader()->setSectionsMovable(on);
}

void StringGrid::MoveRow(int from, int to)
{
    if (from == to || from < 1 || to < 1 || from >= rowCount() || to >= rowCount())
        return;
    if (int(cells_.size()) <= std::max(from, to))
        cells_.resize(std::max(from, to) + 1);
    if (from < to)
        std::rotate(cells_.begin() + from, cells_.begin() + from + 1, cells_.begin() + to + 1);
    else
        std::rotate(cells_.begin() + to, cells_.begin() + from, cells_.begin() + from + 1);
    for (int row = std::min(from, to); row <= std::max(from, to); ++row)
        for (int col = 0; col < columnCount(); ++col)
            showCell(col, row);
}

void StringGrid::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    secondClick_ = event->button() == Qt::LeftButton && event->modifiers() == Qt::NoModifier && index.isValid() &&
                   index == currentIndex() && selectionModel()->isSelected(index) && state() != EditingState;
    QTableWidget::mousePressEvent(event);
}

void StringGrid::mouseReleaseEvent(QMouseEvent* event)
{
    QTableWidget::mouseReleaseEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    if (secondClick_ && event->button() == Qt::LeftButton && index.isValid() && index == currentIndex() &&
        state() != EditingState)
        edit(index);
    secondClick_ = false;
}

void StringGrid::keyboardSearch(const QString&)
{
    // A grid has no type-ahead: a key never moves the current cell.
}

void StringGrid::FocusCell(int col, int row)
{
    const QModelIndex index = model()->index(row - 1, col);
    if (auto* open = qobject_cast<QLineEdit*>(indexWidget(index))) {
        open->setFocus(Qt::OtherFocusReason);
        open->selectAll();
        return;
    }
    if (QWidget* other = state() == EditingState ? indexWidget(currentIndex()) : nullptr) {
        // Whatever it holds stays in its cell; its closing is no end of an edit.
        quietClose_ = true;
        commitData(other);
        closeEditor(other, QAbstractItemDelegate::NoHint);
        quietClose_ = false;
    }
    setFocus(Qt::OtherFocusReason);
    setCurrentCell(row - 1, col);
    edit(index);
}

bool StringGrid::takesTyping(int tableRow, int col) const
{
    if (isRowHidden(tableRow) || isColumnHidden(col))
        return false;
    const Qt::ItemFlags flags = model()->flags(model()->index(tableRow, col));
    return (flags & Qt::ItemIsEditable) && (flags & Qt::ItemIsEnabled);
}

QModelIndex StringGrid::tabStop(bool next) const
{
    const int rows = QTableWidget::rowCount();
    const int cols = columnCount();
    const QModelIndex current = currentIndex();
    const int step = next ? 1 : -1;
    int at = current.isValid() ? current.row() * cols + current.column() : -1;
    for (at += step; at >= 0 && at < rows * cols; at += step)
        if (takesTyping(at / cols, at % cols))
            return model()->index(at / cols, at % cols);
    return {};
}

QModelIndex StringGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    // Also the cell an editor's Tab opens next.
    if (action == MoveNext || action == MovePrevious)
        return tabStop(action == MoveNext);
    return QTableWidget::moveCursor(action, modifiers);
}

bool StringGrid::focusNextPrevChild(bool next)
{
    if (tabKeyNavigation() && isVisible() && isEnabled()) {
        const QModelIndex to = tabStop(next);
        if (to.isValid()) {
            setCurrentIndex(to);
            return true;
        }
    }
    return QAbstractScrollArea::focusNextPrevChild(next);
}

void StringGrid::focusInEvent(QFocusEvent* event)
{
    QTableWidget::focusInEvent(event);
    const bool tabbed = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    const QModelIndex current = currentIndex();
    if (!tabbed || (current.isValid() && takesTyping(current.row(), current.column())))
        return;
    const QModelIndex to = tabStop(true);
    if (to.isValid())
        setCurrentIndex(to);
}

void StringGrid::keyPressEvent(QKeyEvent* event)
{
    bool next = true;
    if (leavesGrid(event, next)) {
        leaveGrid(next);
        event->accept();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

void StringGrid::leaveGrid(bool next)
{
    if (hasFocus())
        QAbstractScrollArea::focusNextPrevChild(next);
}

void StringGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Tab from the last cell that takes typing (Shift+Tab from the first)
    // ends the edit and leaves the grid.
    const bool tabbed = hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem;
    const bool leaving = tabbed && !tabStop(hint == QAbstractItemDelegate::EditNextItem).isValid();
    const bool kept = hint != QAbstractItemDelegate::RevertModelCache;
    const int col = editor ? editor->property("gridCol").toInt() : 0;
    const int row = editor ? editor->property("gridRow").toInt() : 0;
    if (!kept && editor) {
        // Escape: the cell gets back the text it had before the edit.
        const QTableWidgetItem* shown = item(row - 1, col);
        const QString before = shown ? shown->text() : QString();
        if (before != CellText(col, row)) {
            storeTyped(col, row, before);
            emit SetEditText(col, row, before);
        }
    }
    QTableWidget::closeEditor(editor, hint);
    if (kept && editor && !quietClose_)
        emit EditEnded(col, row);
    if (leaving)
        leaveGrid(hint == QAbstractItemDelegate::EditNextItem);
}

void StringGrid::editorTextEdited(int col, int row, const QString& text)
{
    storeTyped(col, row, text);
    emit SetEditText(col, row, text);
}

void StringGrid::editEnded(int col, int row, const QString& text)
{
    storeTyped(col, row, text);
    showCell(col, row);
    emit SetEditText(col, row, text);
}

void StringGrid::store(int col, int row, const std::string& text)
{
    if (int(cells_.size()) <= row)
        cells_.resize(row + 1);
    auto& cells = cells_[row];
    if (int(cells.size()) <= col)
        cells.resize(col + 1);
    cells[col] = {text, QString()};
}

void StringGrid::storeTyped(int col, int row, const QString& text)
{
    const std::string held = fromQ(text);
    store(col, row, held);
    if (toQ(held) != text)
        cells_[row][col].typed = text;
}

void StringGrid::showCell(int col, int row)
{
    if (col < 0 || col >= columnCount() || row < 0 || row >= rowCount())
        return;
    const QSignalBlocker block(this);
    const QString text = CellText(col, row);
    if (row == 0) {
        QTableWidgetItem* header = horizontalHeaderItem(col);
        if (!header) {
            header = new QTableWidgetItem;
            setHorizontalHeaderItem(col, header);
        }
        header->setText(text);
        return;
    }
    QTableWidgetItem* cell = item(row - 1, col);
    if (!cell) {
        cell = new QTableWidgetItem;
        setItem(row - 1, col, cell);
    }
    cell->setText(text);
}

void StringGrid::showAll()
{
    for (int row = 0; row < rowCount(); ++row)
        for (int col = 0; col < columnCount(); ++col)
            showCell(col, row);
}

void StringGrid::headerRowDragged(int, int oldVisual, int newVisual)
{
    // The header only shows where the row was dropped; the cells move instead,
    // so row n on screen is always row n of the store.
    {
        const QSignalBlocker block(verticalHeader());
        verticalHeader()->moveSection(newVisual, oldVisual);
    }
    MoveRow(oldVisual + 1, newVisual + 1);
    const int col = std::max(currentColumn(), 0);
    setCurrentCell(newVisual, col);
}
