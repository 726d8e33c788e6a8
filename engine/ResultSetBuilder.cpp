#include "engine/ResultSetBuilder.h"

#include <algorithm>

#include "engine/Fields.h"
#include "engine/StorageEngine.h"

namespace varnly::engine {

using namespace format;

namespace {

bool IsNumberType(int type) { return type == 1 || type == 2 || type == 3; }

// Applies a comparison result (<0, 0, >0) of "value OP operand" to the operator.
bool Satisfies(const std::string& op, int comparison) {
    if (op == "=") return comparison == 0;
    if (op == "<") return comparison < 0;
    if (op == "<=") return comparison <= 0;
    if (op == ">") return comparison > 0;
    if (op == ">=") return comparison >= 0;
    return comparison != 0;  // "<>"
}

int CompareNumbers(double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); }

}  // namespace

ResultSetBuilder::ResultSetBuilder(StorageEngine& engine, const TableDefinition& definition,
                                   int64_t definition_offset, std::vector<FilterColumn>& filters)
    : engine_(engine),
      definition_(definition),
      definition_offset_(definition_offset),
      filters_(filters),
      table_(definition.Name()) {}

bool ResultSetBuilder::Resolve() {
    for (FilterColumn& filter : filters_) {
        const ColumnPlace place = definition_.FindColumn(filter.column);
        if (place.index < 0 || place.dropped) {
            return false;
        }
        filter.type = place.type;
        filter.offset = place.offset;
        filter.length = place.length;
        filter.key = place.key;
        filter.number = ParseNumber(filter.value);
        filter.resolved = true;
    }
    return true;
}

const FilterColumn* ResultSetBuilder::ChooseLookup() const {
    for (const char* op : {"=", ">=", ">", "<=", "<", "<>"}) {
        for (const FilterColumn& filter : filters_) {
            if (filter.key && filter.op == op) {
                return &filter;
            }
        }
    }
    return nullptr;
}

std::unique_ptr<ResultSetFile> ResultSetBuilder::Build() {
    if (!Resolve()) {
        return nullptr;
    }
    std::unique_ptr<ResultSetFile> out = ResultSetFile::Create();
    if (!out) {
        return nullptr;
    }
    const FilterColumn* lookup = ChooseLookup();
    const bool built = lookup != nullptr && !TrimmedView(lookup->value).empty()
                           ? FromIndex(*lookup, *out)
                           : FromScan(*out);
    if (!built || !out->Flush()) {
        return nullptr;
    }
    return out;
}

bool ResultSetBuilder::AppendRow(ResultSetFile& out, int64_t record_offset) {
    return out.Append(ResultRow::Make(table_, definition_offset_, record_offset,
                                      definition_.RecordLength(), false));
}

bool ResultSetBuilder::FromIndex(const FilterColumn& lookup, ResultSetFile& out) {
    const ColumnPlace place = definition_.FindColumn(lookup.column);
    std::string prefix = table_ + std::string(definition_.ColumnName(place.index));
    const std::string_view value = TrimmedView(lookup.value);
    std::string key = prefix + (IsNumberType(lookup.type) ? PadLeft(value, lookup.length)
                                                          : PadRight(value, lookup.length));
    key.resize(std::min(key.size(), kMaxKeyLength));
    prefix.resize(std::min(prefix.size(), kMaxKeyLength));
    // Keys carry no separators, so another column's entries may share the
    // prefix; only entries of this column's full key length are its own.
    const size_t own_length = key.size();

    IndexFile& index = engine_.index_;
    IndexCursor cursor;
    const std::string& op = lookup.op;
    bool found = false;
    if (op == "=") found = index.FindEqual(key, cursor);
    else if (op == ">") found = index.FindGreater(key, cursor);
    else if (op == ">=") found = index.FindGreaterOrEqual(key, cursor);
    else if (op == "<") found = index.FindLess(key, cursor);
    else if (op == "<=") found = index.FindLessOrEqual(key, cursor);
    else found = index.FindGreaterOrEqual(prefix, cursor);
    const bool backwards = op == "<" || op == "<=";

    // When every condition is on the lookup column and its values are whole in
    // the keys, an entry's key holds all the conditions need: no record is read.
    const bool complete_values = prefix.size() + static_cast<size_t>(lookup.length) <= kMaxKeyLength;
    const bool key_decides = complete_values &&
                             std::all_of(filters_.begin(), filters_.end(), [&](const FilterColumn& f) {
                                 return f.offset == lookup.offset;
                             });

    RecordHeader header;
    std::string data;
    ErrorText ignored;
    for (; found && StartsWithIgnoringCase(cursor.key, prefix);
         found = backwards ? index.Prev(cursor) : index.Next(cursor)) {
        if (cursor.key.size() != own_length) {
            continue;
        }
        if (!Satisfies(op, CompareIgnoringCase(cursor.key, key))) {
            if (op == "<>") {
                continue;
            }
            break;
        }
        if (filters_.size() > 1 && key_decides) {
            const std::string_view value = TrimmedView(std::string_view(cursor.key).substr(prefix.size()));
            if (!std::all_of(filters_.begin(), filters_.end(),
                             [&](const FilterColumn& f) { return Meets(f, value); })) {
                continue;
            }
        } else if (filters_.size() > 1) {
            if (!engine_.records_.ReadDatabaseRecord(table_, header, data, cursor.payload,
                                                     definition_.RecordLength(), ignored) ||
                !header.IsLive() || !MeetsAllFilterCriteria(filters_, data)) {
                continue;
            }
        }
        if (!AppendRow(out, cursor.payload)) {
            return false;
        }
    }
    return true;
}

bool ResultSetBuilder::FromScan(ResultSetFile& out) {
    std::vector<int64_t> matches;
    RecordStore& records = engine_.records_;
    records.BeginScan();
    RecordHeader header;
    std::string_view data;
    for (int64_t offset = definition_.LastRecord(); offset >= 0;) {
        const RecordStore::ScanResult result = records.ScanRecord(offset, header, data);
        if (result == RecordStore::ScanResult::kUnreadable) {
            break;
        }
        if (result == RecordStore::ScanResult::kOk && header.IsLive() &&
            EqualsIgnoringCase(header.TableName(), table_) &&
            MeetsAllFilterCriteria(filters_, data)) {
            matches.push_back(offset);
        }
        const int64_t previous = header.Previous();
        if (previous >= offset) {
            break;  // a chain only ever points back into the file
        }
        offset = previous;
    }
    for (auto it = matches.rbegin(); it != matches.rend(); ++it) {
        if (!AppendRow(out, *it)) {
            return false;
        }
    }
    return true;
}

bool ResultSetBuilder::Meets(const FilterColumn& filter, std::string_view value) {
    const int comparison = IsNumberType(filter.type)
                               ? CompareNumbers(ParseNumber(value), filter.number)
                               : CompareIgnoringCase(value, filter.value);
    return Satisfies(filter.op, comparison);
}

bool ResultSetBuilder::MeetsAllFilterCriteria(const std::vector<FilterColumn>& filters,
                                              std::string_view data) {
    for (const FilterColumn& filter : filters) {
        if (!filter.resolved || filter.offset < 0 ||
            static_cast<size_t>(filter.offset) + static_cast<size_t>(filter.length) > data.size()) {
            continue;
        }
        const std::string_view value = TrimmedView(
            data.substr(static_cast<size_t>(filter.offset), static_cast<size_t>(filter.length)));
        if (!Meets(filter, value)) {
            return false;
        }
    }
    return true;
}

}  // namespace varnly::engine
