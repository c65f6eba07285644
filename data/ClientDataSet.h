#pragma once
// The in-memory table that holds every record of the program and is stored
// in the XML data packet. Errors are EDatabaseError (EDBClient for a refused
// packet), EConvertError and the file errors of platform/Errors.h.
#include "data/Field.h"
#include "data/FieldDef.h"
#include "data/TableData.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class FilterExpression;

enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

enum TDataPacketFormat { dfBinary = 0, dfXML = 1, dfXMLUTF8 = 2 };

class TClientDataSet {
public:
    // Open and browsing, with the designed columns and no records.
    explicit TClientDataSet(std::string name, std::vector<FieldDef> designedColumns = {});
    ~TClientDataSet();
    TClientDataSet(const TClientDataSet&) = delete;
    TClientDataSet& operator=(const TClientDataSet&) = delete;

    const std::string& Name() const { return name_; }
    bool Active() const { return state_ != TDataSetState::dsInactive; }
    TDataSetState State() const { return state_; }

    // path is a program path (see nativePath); errors show it as given.
    // Closes the table first; a failed load leaves it closed.
    void LoadFromFile(const std::string& path);
    // Commits the pending record and replaces the file atomically. Only
    // dfXML is written. Does nothing on a closed table.
    void SaveToFile(const std::string& path, int format = dfXML);
    // The same two without a file: a load from packet bytes, and the packet
    // a save would write (commits the pending record; "" when closed).
    void loadFromBytes(std::string_view packet);
    std::string saveToBytes();

    // Commits, then switches. On a closed table it does nothing.
    void SetLogChanges(bool on);
    bool LogChanges() const { return logChanges_; }
    // Commits, removes every record (hidden ones too) and empties the change
    // log; the columns stay. On a closed table it does nothing.
    void EmptyDataSet();

    // Stores the text; when filtered, parses it (errors leave the filter as
    // it was), applies it and moves to the first visible record.
    void SetFilterText(const std::string& text);
    const std::string& Filter() const { return filterText_; }
    void SetFiltered(bool on);
    bool Filtered() const { return filtered_; }

    void First();
    void Next();
    bool Eof() const { return eof_; }
    // The number of records that the filter (when on) lets through.
    int GetRecordCount();
    void Append();
    void Edit();
    void Delete();

    TField& FieldByName(std::string_view name);
    TFieldList& FieldList() { return fieldList_; }
    int FieldCount() const { return static_cast<int>(fields_.size()); }
    TField& Fields(int index) { return fieldList_[index]; }

    // For tests and measurements: the stored rows (hidden ones included),
    // their states, the change log as the packet numbers it, and the bytes
    // the table holds.
    size_t rowCountWithHidden() const { return data_.rows.size(); }
    int32_t rowState(size_t row) const { return data_.rows[row].state; }
    std::vector<int32_t> changeLogNumbers() const;
    size_t memoryUsed() const;

    // For windows that keep something per record: the stored position of the
    // current record (hidden rows counted; -1 for none), good until
    // ChangeCount() moves, which it does on every change of the rows.
    long long RecordPosition() const { return current_ == NoRow ? -1 : static_cast<long long>(current_); }
    uint64_t ChangeCount() const { return changes_; }

private:
    friend class TField;
    friend class TFieldList;

    [[noreturn]] void raise(const std::string& text) const; // "<name>: text"
    void checkActive() const;
    void close();
    void openOn(TableData&& data);
    void bindFields();
    bool passes(size_t row) const;
    bool visible(size_t row) const;
    size_t firstVisibleFrom(size_t row) const;
    size_t lastVisibleBefore(size_t row) const;
    void settleAfterChange(size_t row);
    void commit();
    void commitInsert();
    void commitEdit();
    void removeRow(size_t row);
    void removeLogEntriesFor(uint32_t rowId, std::vector<uint32_t>* oldRows);
    size_t indexOfId(uint32_t id) const;
    void compileFilter(const std::string& text, std::unique_ptr<FilterExpression>& out) const;
    void moveToFirst();
    // "PlayerID = n" and the like: the first visible row from row holding the
    // value, through a sorted index of the column; NoRow when none.
    size_t firstWithValueFrom(size_t row, int32_t column, int64_t value) const;
    void changed() { ++changes_; }

    // What the fields read: the pending record while editing or inserting,
    // else the current record, else nothing.
    const Cell* currentCells() const;
    Cell* pendingCells();

    std::string name_;
    TDataSetState state_ = TDataSetState::dsBrowse;
    TableData data_;
    std::vector<std::unique_ptr<TField>> fieldPool_;
    std::vector<TField*> fields_; // by column
    TFieldList fieldList_;

    static constexpr size_t NoRow = static_cast<size_t>(-1);
    size_t current_ = NoRow;
    bool eof_ = true;

    std::vector<Cell> pending_;
    bool pendingSet_ = false;
    size_t beforeAppend_ = NoRow; // current record before an insert began

    std::string filterText_;
    bool filtered_ = false;
    std::unique_ptr<FilterExpression> filter_; // compiled while filtered
    bool logChanges_ = true;

    uint64_t changes_ = 0;
    // (value, row) of one whole-number column, sorted; rebuilt on demand when
    // the rows changed since it was made.
    mutable std::vector<std::pair<int64_t, uint32_t>> keyIndex_;
    mutable int32_t keyIndexColumn_ = -1;
    mutable uint64_t keyIndexChanges_ = 0;
};

using TDataSet = TClientDataSet;
