#include "platform/LineListBox.h"

#include <QAbstractListModel>
#include <QItemSelectionModel>

#include "platform/QtText.h"

class LineListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(lines.size());
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= int(lines.size()))
            return {};
        if (role == Qt::DisplayRole)
            return lines[size_t(index.row())].text;
        if (role == Qt::UserRole)
            return lines[size_t(index.row())].data;
        return {};
    }

    void replace(std::vector<LineListBox::Line> next)
    {
        beginResetModel();
        lines = std::move(next);
        endResetModel();
    }

    void append(LineListBox::Line line)
    {
        const int row = int(lines.size());
        beginInsertRows(QModelIndex(), row, row);
        lines.push_back(std::move(line));
        endInsertRows();
    }

    std::vector<LineListBox::Line> lines;
};

LineListBox::LineListBox(QWidget* parent)
    : QListView(parent), model_(new LineListModel(this))
{
    setModel(model_);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setLayoutMode(QListView::SinglePass);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        if (!settingSelection_ && !signalsBlocked())
            emit selectionChangedByOperator();
    });
}

void LineListBox::keyboardSearch(const QString&)
{
    // A name typed while the list has the keys must not pick another member.
}

void LineListBox::Clear()
{
    model_->replace({});
}

int LineListBox::AddLine(const std::string& text, int data)
{
    model_->append(Line{toQ(text), data});
    return Count() - 1;
}

void LineListBox::setLines(std::vector<Line> lines)
{
    model_->replace(std::move(lines));
}

int LineListBox::Count() const
{
    return int(model_->lines.size());
}

std::string LineListBox::Text(int index) const
{
    return index >= 0 && index < Count() ? fromQ(model_->lines[size_t(index)].text) : std::string();
}

int LineListBox::Data(int index) const
{
    return index >= 0 && index < Count() ? model_->lines[size_t(index)].data : 0;
}

int LineListBox::ItemIndex() const
{
    const QModelIndexList chosen = selectionModel()->selectedIndexes();
    return chosen.isEmpty() ? -1 : chosen.first().row();
}

void LineListBox::SetItemIndex(int index)
{
    settingSelection_ = true;
    if (index < 0 || index >= Count()) {
        selectionModel()->clear();
    } else {
        const QModelIndex at = model_->index(index);
        selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect);
        scrollTo(at);
    }
    settingSelection_ = false;
}
