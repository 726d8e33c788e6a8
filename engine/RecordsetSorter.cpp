#include "engine/RecordsetSorter.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/Fields.h"
#include "engine/Recordset.h"
#include "engine/StorageEngine.h"

namespace varnly::engine {

namespace {

bool IsNumberType(int type) { return type == 1 || type == 2 || type == 3; }

// A row to sort: its key as the index would hold it and the row itself.
struct SortEntry {
    std::string key;
    ResultRow row;
};

// The key a value sorts by: padded to the column length (right-justified for
// number types), an empty value as "!", cut like index keys to 100 characters.
std::string SortKey(std::string value, int type, size_t width) {
    if (value.empty()) {
        value.assign(1, '!');
    }
    std::string key = IsNumberType(type) ? PadLeft(value, width) : PadRight(value, width);
    key.resize(std::min({key.size(), key.find('\0'), format::kMaxKeyLength}));
    return key;
}

}  // namespace

bool Recordset::RowValue(const ResultRow& row, int offset, int length, std::string& value) {
    std::string_view data;
    std::string copy;
    RecordHeader header;
    const bool use_copy = row.IsNew() || (!row.IsDeleted() && row.WorkCopy() >= 0);
    if (use_copy) {
        if (row.WorkCopy() < 0) {
            return false;
        }
        copy.resize(static_cast<size_t>(record_length_));
        if (!engine_.work_file_.ReadAt(row.WorkCopy(), copy.data(), copy.size())) {
            return false;
        }
        data = copy;
    } else {
        if (row.RecordOffset() < 0) {
            return false;
        }
        const RecordStore::ScanResult read = engine_.records_.ScanRecord(row.RecordOffset(), header, data, true);
        if (read == RecordStore::ScanResult::kUnreadable || !header.IsOfTable(table_)) {
            return false;
        }
        if (read == RecordStore::ScanResult::kNoData) {
            // Another engine is editing the record: its value cannot be read
            // now, but the row stays in the set, sorting as an empty value.
            if (!engine_.records_.IsRecordLockedByOther(row.RecordOffset())) {
                return false;
            }
            data = std::string_view();
        }
    }
    value.clear();
    if (static_cast<size_t>(offset) + static_cast<size_t>(length) <= data.size()) {
        value = std::string(TrimmedView(data.substr(static_cast<size_t>(offset), static_cast<size_t>(length))));
    }
    return true;
}

int RecordsetSorter::Sort(const char* column, bool ascending) {
    Recordset& rs = recordset_;
    if (column == nullptr) {
        return 0;
    }
    if (!rs.CheckOpen({"RecordsetSort: Database not open", "RecordsetSort: Recordset not open"})) {
        return 0;
    }
    const TableDefinition* definition = nullptr;
    int64_t definition_offset = 0;
    if (rs.engine_.catalog_.Find(rs.table_, &definition, &definition_offset, rs.engine_.error_) !=
        Catalog::Lookup::kFound) {
        return rs.Fail("RecordsetSort: Disk-Read error");
    }
    const ColumnPlace place = definition->FindColumn(TrimmedView(column));
    if (place.index < 0 || place.dropped) {
        return rs.Fail(std::string("RecordsetSort: Invalid column name: ") + column);
    }
    const std::string column_name(definition->ColumnName(place.index));

    // The rows are ordered in memory, stable, exactly as a walk of a B+-tree
    // of their keys would give them: equal keys keep their order ascending and
    // come reversed descending.
    const auto width = static_cast<size_t>(place.length);
    std::vector<SortEntry> entries;
    entries.reserve(static_cast<size_t>(rs.rows_->RowCount()));
    ResultRow row;
    std::string value;
    rs.engine_.records_.BeginScan();
    for (int n = 1; n <= rs.rows_->RowCount(); ++n) {
        if (rs.ReadRow(n, row) && rs.RowValue(row, place.offset, place.length, value)) {
            entries.push_back({SortKey(value, place.type, width), row});
        }
    }
    std::stable_sort(entries.begin(), entries.end(), [](const SortEntry& a, const SortEntry& b) {
        return CompareIgnoringCase(a.key, b.key) < 0;
    });
    if (!ascending) {
        std::reverse(entries.begin(), entries.end());
    }
    if (!entries.empty()) {
        std::unique_ptr<ResultSetFile> sorted = ResultSetFile::Create();
        bool ok = true;
        int selected = 0;
        for (const SortEntry& entry : entries) {
            ok = ok && sorted->Append(entry.row);
            selected += entry.row.IsSelected() ? 1 : 0;
        }
        if (!ok || !sorted->Flush()) {
            return rs.Fail("RecordsetSort: Disk-Write error");
        }
        rs.rows_ = std::move(sorted);
        rs.pending_known_ = false;  // rows have new numbers
        rs.current_ = 1;
        // Rows that could not be sorted are left behind, marks and all: the
        // count must cover only the rows that remain.
        rs.selected_count_ = selected;
    }
    rs.sort_column_ = column_name;
    return 1;
}

int RecordsetSorter::FindRow(const char* column, const char* text) {
    Recordset& rs = recordset_;
    if (column == nullptr || text == nullptr) {
        return 0;
    }
    if (!rs.CheckOpen({"RecordsetFindRow: Database not open", "RecordsetFindRow: Recordset not open"})) {
        return 0;
    }
    const TableDefinition* definition = nullptr;
    int64_t definition_offset = 0;
    if (rs.engine_.catalog_.Find(rs.table_, &definition, &definition_offset, rs.engine_.error_) !=
        Catalog::Lookup::kFound) {
        return rs.Fail("RecordsetFindRow: Disk-Read error");
    }
    const ColumnPlace place = definition->FindColumn(TrimmedView(column));
    if (place.index < 0 || place.dropped) {
        return rs.Fail(std::string("RecordsetFindRow: Invalid column name: ") + column);
    }
    if (!EqualsIgnoringCase(definition->ColumnName(place.index), rs.sort_column_) &&
        !Sort(column, true)) {
        return 0;
    }
    const std::string_view wanted(text);
    ResultRow row;
    std::string value;
    rs.engine_.records_.BeginScan();
    for (int n = 1; n <= rs.rows_->RowCount(); ++n) {
        if (!rs.ReadRow(n, row) || !row.IsReachable() ||
            !rs.RowValue(row, place.offset, place.length, value)) {
            continue;
        }
        if (StartsWithIgnoringCase(value, wanted)) {
            rs.current_ = n;
            return 1;
        }
    }
    return rs.Fail("No match Found");
}

}  // namespace varnly::engine
