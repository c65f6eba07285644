#include "data/ClientDataSet.h"

#include "data/Filter.h"
#include "data/Packet.h"
#include "data/ShortDate.h"
#include "data/TextCase.h"
#include "platform/AtomicFile.h"
#include "platform/Convert.h"
#include "platform/Errors.h"
#include "platform/Paths.h"

#include <algorithm>
#include <charconv>
#include <unordered_map>

TClientDataSet::TClientDataSet(std::string name, std::vector<FieldDef> designedColumns)
    : name_(std::move(name)), fieldList_(*this) {
    for (FieldDef& def : designedColumns) {
        Column column;
        column.packetName = packetNameOf(def.name);
        column.name = std::move(def.name);
        column.kind = def.kind;
        column.width = hasWidth(def.kind) ? std::max<int32_t>(def.width, 0) : 0;
        data_.columns.push_back(std::move(column));
    }
    bindFields();
}

TClientDataSet::~TClientDataSet() = default;

void TClientDataSet::raise(const std::string& text) const {
    throw EDatabaseError(name_ + ": " + text);
}

void TClientDataSet::checkActive() const {
    if (!Active()) raise("Cannot perform this operation on a closed dataset");
}

// ---- loading and saving ----

void TClientDataSet::close() {
    state_ = TDataSetState::dsInactive;
    data_ = TableData();
    changed();
    pending_.clear();
    pendingSet_ = false;
    current_ = NoRow;
    eof_ = true;
    filter_.reset();
    bindFields();
}

void TClientDataSet::LoadFromFile(const std::string& path) {
    close();
    // Errors name the file as the file system knows it.
    const std::string file = nativePath(path);
    const std::string bytes = readFileWhole(file, file);
    TableData loaded;
    readPacket(bytes, name_, loaded);
    openOn(std::move(loaded));
}

void TClientDataSet::loadFromBytes(std::string_view packet) {
    close();
    TableData loaded;
    readPacket(packet, name_, loaded);
    openOn(std::move(loaded));
}

void TClientDataSet::openOn(TableData&& data) {
    data_ = std::move(data);
    changed();
    state_ = TDataSetState::dsBrowse;
    logChanges_ = true;
    bindFields();
    if (filtered_) {
        // The kept expression may name a column the new packet lacks: the
        // table opens all the same, shows no record through the filter, and
        // the error tells why.
        try {
            compileFilter(filterText_, filter_);
        } catch (...) {
            moveToFirst();
            throw;
        }
    }
    moveToFirst();
}

void TClientDataSet::SaveToFile(const std::string& path, int format) {
    if (!Active()) return;
    if (format != dfXML) raise("Only the XML data packet can be written");
    const std::string bytes = saveToBytes();
    const std::string file = nativePath(path);
    writeFileAtomically(file, bytes, file);
}

std::string TClientDataSet::saveToBytes() {
    if (!Active()) return {};
    commit();
    return writePacket(data_, logChanges_);
}

// ---- fields ----

void TClientDataSet::bindFields() {
    for (const auto& field : fieldPool_) field->column_ = -1;
    fields_.clear();
    fields_.reserve(data_.columns.size());

    // Field objects of earlier columns are bound again by name, so that a
    // field reference stays good across loads of files with that column.
    std::unordered_multimap<std::string, TField*> unbound;
    for (const auto& field : fieldPool_) {
        std::string key;
        appendUpper(key, field->name_);
        unbound.emplace(std::move(key), field.get());
    }
    for (size_t c = 0; c < data_.columns.size(); ++c) {
        const Column& column = data_.columns[c];
        TField* field = nullptr;
        if (!unbound.empty()) {
            std::string key;
            appendUpper(key, column.name);
            const auto found = unbound.find(key);
            if (found != unbound.end()) {
                field = found->second;
                unbound.erase(found);
            }
        }
        if (!field) {
            fieldPool_.push_back(std::unique_ptr<TField>(new TField(this, column.name)));
            field = fieldPool_.back().get();
        }
        field->name_ = column.name;
        field->column_ = static_cast<int>(c);
        fields_.push_back(field);
    }
}

TField* TFieldList::FindField(std::string_view name) const {
    for (TField* field : dataSet_.fields_)
        if (sameTextIgnoringCase(field->FieldName(), name)) return field;
    return nullptr;
}

TField& TFieldList::FieldByName(std::string_view name) const {
    dataSet_.checkActive();
    TField* field = FindField(name);
    if (!field) dataSet_.raise("Field '" + std::string(name) + "' not found");
    return *field;
}

int TFieldList::Count() const { return static_cast<int>(dataSet_.fields_.size()); }

TField& TFieldList::operator[](int index) const {
    if (index < 0 || index >= Count()) dataSet_.raise("List index out of bounds (" + std::to_string(index) + ")");
    return *dataSet_.fields_[static_cast<size_t>(index)];
}

TField& TClientDataSet::FieldByName(std::string_view name) { return fieldList_.FieldByName(name); }

const Cell* TClientDataSet::currentCells() const {
    if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert) return pending_.data();
    if (current_ != NoRow) return data_.rowCells(current_);
    return nullptr;
}

Cell* TClientDataSet::pendingCells() { return pending_.data(); }

// ---- moving and visibility ----

bool TClientDataSet::passes(size_t row) const {
    if (!filtered_) return true;
    return filter_ && filter_->accepts(data_, data_.rowCells(row));
}

bool TClientDataSet::visible(size_t row) const {
    return !isHiddenState(data_.rows[row].state) && passes(row);
}

size_t TClientDataSet::firstVisibleFrom(size_t row) const {
    int32_t column = -1;
    int64_t value = 0;
    if (filtered_ && filter_ && filter_->equalityLookup(data_.columns, column, value))
        return firstWithValueFrom(row, column, value);
    for (size_t i = row; i < data_.rows.size(); ++i)
        if (visible(i)) return i;
    return NoRow;
}

size_t TClientDataSet::firstWithValueFrom(size_t row, int32_t column, int64_t value) const {
    if (keyIndexColumn_ != column || keyIndexChanges_ != changes_) {
        keyIndex_.clear();
        keyIndex_.reserve(data_.rows.size());
        for (size_t i = 0; i < data_.rows.size(); ++i) {
            const Cell& cell = data_.rowCells(i)[column];
            if (cell.number != Cell::NullNumber) keyIndex_.emplace_back(cell.number, static_cast<uint32_t>(i));
        }
        std::sort(keyIndex_.begin(), keyIndex_.end());
        keyIndexColumn_ = column;
        keyIndexChanges_ = changes_;
    }
    auto at = std::lower_bound(keyIndex_.begin(), keyIndex_.end(),
                               std::make_pair(value, static_cast<uint32_t>(std::min<size_t>(row, UINT32_MAX))));
    for (; at != keyIndex_.end() && at->first == value; ++at)
        if (!isHiddenState(data_.rows[at->second].state)) return at->second;
    return NoRow;
}

size_t TClientDataSet::lastVisibleBefore(size_t row) const {
    for (size_t i = std::min(row, data_.rows.size()); i-- > 0;)
        if (visible(i)) return i;
    return NoRow;
}

void TClientDataSet::moveToFirst() {
    current_ = firstVisibleFrom(0);
    eof_ = current_ == NoRow;
}

// The record at row left the visible ones (removed, hidden or rejected by
// the filter): the next visible one becomes current, else the one before.
void TClientDataSet::settleAfterChange(size_t row) {
    size_t next = firstVisibleFrom(row);
    if (next == NoRow) next = lastVisibleBefore(row);
    current_ = next;
    eof_ = current_ == NoRow;
}

void TClientDataSet::First() {
    checkActive();
    commit();
    moveToFirst();
}

void TClientDataSet::Next() {
    checkActive();
    commit();
    if (current_ == NoRow) {
        eof_ = true;
        return;
    }
    const size_t next = firstVisibleFrom(current_ + 1);
    if (next == NoRow) {
        eof_ = true;
    } else {
        current_ = next;
        eof_ = false;
    }
}

int TClientDataSet::GetRecordCount() {
    checkActive();
    int count = 0;
    for (size_t i = 0; i < data_.rows.size(); ++i)
        if (visible(i)) ++count;
    return count;
}

// ---- filter ----

void TClientDataSet::compileFilter(const std::string& text, std::unique_ptr<FilterExpression>& out) const {
    out = std::make_unique<FilterExpression>(text, data_.columns);
}

void TClientDataSet::SetFilterText(const std::string& text) {
    checkActive();
    if (!filtered_) {
        filterText_ = text;
        return;
    }
    commit();
    std::unique_ptr<FilterExpression> compiled;
    compileFilter(text, compiled);
    filterText_ = text;
    filter_ = std::move(compiled);
    moveToFirst();
}

void TClientDataSet::SetFiltered(bool on) {
    checkActive();
    commit();
    if (on != filtered_) {
        if (on) {
            std::unique_ptr<FilterExpression> compiled;
            compileFilter(filterText_, compiled);
            filter_ = std::move(compiled);
        } else {
            filter_.reset();
        }
        filtered_ = on;
    }
    moveToFirst();
}

// ---- changing records ----

void TClientDataSet::SetLogChanges(bool on) {
    if (!Active()) return;
    commit();
    logChanges_ = on;
}

void TClientDataSet::EmptyDataSet() {
    if (!Active()) return;
    commit();
    data_.clearRows();
    changed();
    current_ = NoRow;
    eof_ = true;
}

void TClientDataSet::Append() {
    checkActive();
    commit();
    beforeAppend_ = current_;
    pending_.clear();
    for (size_t c = 0; c < data_.columns.size(); ++c) pending_.push_back(data_.nullCell(c));
    pendingSet_ = false;
    state_ = TDataSetState::dsInsert;
}

void TClientDataSet::Edit() {
    checkActive();
    if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert) return;
    if (current_ == NoRow) {
        // Nothing to edit: a new record is started, placed after the last.
        Append();
        return;
    }
    const Cell* cells = data_.rowCells(current_);
    pending_.assign(cells, cells + data_.columns.size());
    pendingSet_ = false;
    state_ = TDataSetState::dsEdit;
}

void TClientDataSet::commit() {
    if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert) return;
    const bool inserting = state_ == TDataSetState::dsInsert;
    state_ = TDataSetState::dsBrowse;
    if (pendingSet_) {
        if (inserting)
            commitInsert();
        else
            commitEdit();
    } else if (inserting) {
        current_ = beforeAppend_;
    }
    pending_.clear();
    pendingSet_ = false;
}

void TClientDataSet::commitInsert() {
    const uint32_t id = data_.nextId++;
    changed();
    data_.rows.push_back({id, logChanges_ ? RowInserted : 0});
    data_.cells.insert(data_.cells.end(), pending_.begin(), pending_.end());
    if (logChanges_) data_.log.push_back({id, 0, RowInserted});
    const size_t row = data_.rows.size() - 1;
    if (visible(row)) {
        current_ = row;
        eof_ = false;
    } else {
        settleAfterChange(row);
    }
}

void TClientDataSet::commitEdit() {
    size_t row = current_;
    const size_t width = data_.columns.size();
    changed();
    if (logChanges_ && data_.rows[row].state == 0) {
        // The earlier version stays as a hidden row just before the record.
        const uint32_t oldId = data_.nextId++;
        const uint32_t id = data_.rows[row].id;
        const std::vector<Cell> original(data_.rowCells(row), data_.rowCells(row) + width);
        data_.rows.insert(data_.rows.begin() + static_cast<ptrdiff_t>(row), {oldId, RowOriginal});
        data_.cells.insert(data_.cells.begin() + static_cast<ptrdiff_t>(row * width), original.begin(),
                           original.end());
        ++row;
        data_.rows[row].state = RowModified;
        data_.log.push_back({id, oldId, RowModified});
    }
    std::copy(pending_.begin(), pending_.end(), data_.rowCells(row));
    current_ = row;
    if (visible(row))
        eof_ = false;
    else
        settleAfterChange(row);
}

size_t TClientDataSet::indexOfId(uint32_t id) const {
    for (size_t i = 0; i < data_.rows.size(); ++i)
        if (data_.rows[i].id == id) return i;
    return NoRow;
}

void TClientDataSet::removeRow(size_t row) {
    const size_t width = data_.columns.size();
    changed();
    data_.rows.erase(data_.rows.begin() + static_cast<ptrdiff_t>(row));
    data_.cells.erase(data_.cells.begin() + static_cast<ptrdiff_t>(row * width),
                      data_.cells.begin() + static_cast<ptrdiff_t>((row + 1) * width));
}

void TClientDataSet::removeLogEntriesFor(uint32_t rowId, std::vector<uint32_t>* oldRows) {
    std::vector<LogEntry>& log = data_.log;
    for (LogEntry& entry : log)
        if (entry.oldRow == rowId) entry.oldRow = 0;
    log.erase(std::remove_if(log.begin(), log.end(),
                             [&](const LogEntry& entry) {
                                 if (entry.row != rowId) return false;
                                 if (oldRows && entry.oldRow) oldRows->push_back(entry.oldRow);
                                 return true;
                             }),
              log.end());
}

void TClientDataSet::Delete() {
    checkActive();
    if (state_ == TDataSetState::dsInsert) {
        state_ = TDataSetState::dsBrowse;
        pending_.clear();
        pendingSet_ = false;
        current_ = beforeAppend_;
        return;
    }
    if (state_ == TDataSetState::dsEdit) {
        state_ = TDataSetState::dsBrowse;
        pending_.clear();
        pendingSet_ = false;
    }
    if (current_ == NoRow) raise("Cannot perform this operation on an empty dataset");

    size_t row = current_;
    const uint32_t id = data_.rows[row].id;
    const int32_t state = data_.rows[row].state;

    if (!logChanges_) {
        // Gone without a trace: its log entries and earlier version go too.
        std::vector<uint32_t> oldRows;
        removeLogEntriesFor(id, &oldRows);
        removeRow(row);
        for (const uint32_t oldId : oldRows) {
            const size_t at = indexOfId(oldId);
            if (at == NoRow || data_.rows[at].state != RowOriginal) continue;
            removeLogEntriesFor(oldId, nullptr);
            removeRow(at);
            if (at < row) --row;
        }
        settleAfterChange(row);
        return;
    }

    if (state & RowInserted) {
        // A record inserted since the load leaves nothing behind.
        removeLogEntriesFor(id, nullptr);
        removeRow(row);
        settleAfterChange(row);
        return;
    }

    if (state & RowModified) {
        // The change is dropped and the record as it was loaded is deleted.
        const auto entry = std::find_if(data_.log.begin(), data_.log.end(), [&](const LogEntry& e) {
            return e.row == id && e.oldRow != 0;
        });
        if (entry != data_.log.end()) {
            const uint32_t oldId = entry->oldRow;
            const size_t at = indexOfId(oldId);
            if (at != NoRow && data_.rows[at].state == RowOriginal) {
                removeLogEntriesFor(id, nullptr);
                removeRow(row);
                const size_t oldAt = at < row ? at : at - 1;
                data_.rows[oldAt].state = RowDeleted;
                data_.log.push_back({oldId, 0, RowDeleted});
                settleAfterChange(row);
                return;
            }
        }
    }

    data_.rows[row].state = RowDeleted;
    data_.log.push_back({id, 0, RowDeleted});
    changed();
    settleAfterChange(row);
}

// ---- inspection ----

std::vector<int32_t> TClientDataSet::changeLogNumbers() const {
    std::vector<uint32_t> placeOfId(data_.nextId, 0);
    for (size_t i = 0; i < data_.rows.size(); ++i) placeOfId[data_.rows[i].id] = static_cast<uint32_t>(i + 1);
    std::vector<int32_t> numbers;
    for (const LogEntry& entry : data_.log) {
        numbers.push_back(static_cast<int32_t>(placeOfId[entry.row]));
        numbers.push_back(entry.oldRow ? static_cast<int32_t>(placeOfId[entry.oldRow]) : 0);
        numbers.push_back(entry.state);
    }
    return numbers;
}

size_t TClientDataSet::memoryUsed() const {
    size_t bytes = sizeof(*this) + data_.memoryUsed() - sizeof(data_) + pending_.capacity() * sizeof(Cell) +
                   fields_.capacity() * sizeof(TField*) + fieldPool_.capacity() * sizeof(void*);
    for (const auto& field : fieldPool_) bytes += sizeof(TField) + field->name_.capacity();
    return bytes;
}

// ---- TField ----

namespace {

std::string numberText(int64_t value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, static_cast<size_t>(result.ptr - buffer));
}

} // namespace

FieldKind TField::Kind() const {
    return column_ >= 0 ? dataSet_->data_.columns[static_cast<size_t>(column_)].kind : FieldKind::Text;
}

int32_t TField::Size() const {
    return column_ >= 0 ? dataSet_->data_.columns[static_cast<size_t>(column_)].width : 0;
}

bool TField::IsNull() const {
    dataSet_->checkActive();
    if (column_ < 0) dataSet_->raise("Field '" + name_ + "' not found");
    const Cell* cells = dataSet_->currentCells();
    return !cells || dataSet_->data_.isNull(static_cast<size_t>(column_), cells[column_]);
}

std::string TField::GetAsString() const {
    if (IsNull()) return {};
    const TableData& data = dataSet_->data_;
    const Cell& cell = dataSet_->currentCells()[column_];
    const FieldKind kind = Kind();
    if (kind == FieldKind::Boolean) return cell.number ? "True" : "False";
    if (isNumberStored(kind)) return numberText(cell.number);
    const std::string_view text = data.textOf(cell);
    if (kind == FieldKind::Date) {
        std::string shown;
        if (formatPacketDate(text, shown)) return shown;
    }
    return std::string(text);
}

int32_t TField::GetAsInteger() const {
    if (IsNull()) return 0;
    const Cell& cell = dataSet_->currentCells()[column_];
    if (isNumberStored(Kind())) return static_cast<int32_t>(cell.number);
    const std::string text = GetAsString();
    return text.empty() ? 0 : StrToInt(text);
}

void TField::SetAsString(std::string_view text) {
    TClientDataSet& ds = *dataSet_;
    ds.checkActive();
    if (column_ < 0) ds.raise("Field '" + name_ + "' not found");
    if (ds.state_ != TDataSetState::dsEdit && ds.state_ != TDataSetState::dsInsert)
        ds.raise("Dataset not in edit or insert mode");

    const size_t column = static_cast<size_t>(column_);
    const Column& def = ds.data_.columns[column];
    Cell value = ds.data_.nullCell(column);
    if (isWholeNumberKind(def.kind)) {
        if (!text.empty()) {
            int32_t number = 0;
            int64_t low, high;
            wholeNumberRange(def.kind, low, high);
            if (!TryStrToInt(text, number) || number < low || number > high)
                throw EDatabaseError("'" + std::string(text) + "' is not a valid integer value for field '" +
                                     def.name + "'");
            value = Cell::ofNumber(number);
        }
    } else if (def.kind == FieldKind::Boolean) {
        if (!text.empty()) {
            bool flag = false;
            if (!readBooleanText(text, flag))
                throw EDatabaseError("'" + std::string(text) + "' is not a valid boolean value for field '" +
                                     def.name + "'");
            value = Cell::ofNumber(flag ? 1 : 0);
        }
    } else if (isTextKind(def.kind)) {
        std::string_view kept = text;
        if (def.width > 0 && kept.size() > static_cast<size_t>(def.width)) kept = kept.substr(0, static_cast<size_t>(def.width));
        while (!kept.empty() && kept.back() == ' ') kept.remove_suffix(1);
        value = ds.data_.storeText(kept);
    } else if (def.kind == FieldKind::Date) {
        if (!text.empty()) {
            std::string packetText;
            if (!parseShortDate(text, packetText))
                throw EConvertError("'" + std::string(text) + "' is not a valid date");
            value = ds.data_.storeText(packetText);
        }
    } else if (!text.empty()) {
        value = ds.data_.storeText(text); // kinds the program never designs keep the text given
    }
    ds.pending_[column] = value;
    ds.pendingSet_ = true;
}
