#include "engine/ResultSetBuilder.h"

#include <algorithm>
#include <cstring>

#include "engine/Fields.h"
#include "engine/IndexFile.h"
#include "engine/StorageEngine.h"

namespace varnly::engine {

using namespace format;

namespace {

bool IsNumberType(int type) { return type == 1 || type == 2 || type == 3; }

using Op = FilterColumn::Op;

Op Decode(const std::string& op) {
    if (op == "=") return Op::kEqual;
    if (op == "<") return Op::kLess;
    if (op == "<=") return Op::kLessOrEqual;
    if (op == ">") return Op::kGreater;
    if (op == ">=") return Op::kGreaterOrEqual;
    return Op::kNotEqual;  // "<>"
}

// Applies a comparison result (<0, 0, >0) of "value OP operand" to the operator.
bool Satisfies(Op op, int comparison) {
    switch (op) {
        case Op::kEqual: return comparison == 0;
        case Op::kLess: return comparison < 0;
        case Op::kLessOrEqual: return comparison <= 0;
        case Op::kGreater: return comparison > 0;
        case Op::kGreaterOrEqual: return comparison >= 0;
        case Op::kNotEqual: break;
    }
    return comparison != 0;
}

int CompareNumbers(double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); }

// Whether a key begins with the prefix (table and column name) ignoring case:
// keys carry the names as the definition spells them, so their bytes are
// compared first.
bool StartsWithPrefix(std::string_view key, std::string_view prefix) {
    return (key.size() >= prefix.size() && std::memcmp(key.data(), prefix.data(), prefix.size()) == 0) ||
           StartsWithIgnoringCase(key, prefix);
}

// Whether a column's bytes, trimmed, equal the text ignoring case. Values are
// stored left-aligned, so when the text has no blanks at its ends it must
// stand at the very start, followed only by blanks: most records fail on the
// first byte, without any trimming.
bool TrimmedEquals(std::string_view field, std::string_view text) {
    if (text.empty() || text.front() == ' ' || text.back() == ' ' || field.empty() || field[0] == ' ') {
        return EqualsIgnoringCase(TrimmedView(field), text);
    }
    // Bytes equal ignoring case are equal once bit 5 is set in both.
    if ((field[0] | 0x20) != (text[0] | 0x20) || text.size() > field.size()) {
        return false;
    }
    return EqualsIgnoringCase(field.substr(0, text.size()), text) &&
           TrimmedView(field.substr(text.size())).empty();
}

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
        filter.code = Decode(filter.op);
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

const ResultRow& ResultSetBuilder::RowTemplate() {
    // Rows differ only in their record offset: the rest is made once.
    if (!row_template_) {
        row_template_ = ResultRow::Make(table_, definition_offset_, -1, definition_.RecordLength(), false);
    }
    return *row_template_;
}

bool ResultSetBuilder::AppendRow(ResultSetFile& out, int64_t record_offset) {
    return out.Append(RowTemplate(), record_offset);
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

    // Every key of the walk begins with the prefix (checked first), so the
    // comparisons with the sought key look only at what follows it.
    const std::string_view sought = std::string_view(key).substr(prefix.size());
    const bool numbers = IsNumberType(lookup.type) &&
                         std::all_of(filters_.begin(), filters_.end(),
                                     [&](const FilterColumn& f) { return IsNumberType(f.type); });
    // A condition "<" or "<=" on a text lookup column walked forwards (sdate
    // >= a AND sdate <= b) ends the walk at the first key past its bound: the
    // keys come in order, so none after it can match, and a range reads only
    // its own entries. (A ">" or ">=" condition would itself be the lookup, so
    // a backwards walk has no such bound.)
    const FilterColumn* far_bound = nullptr;
    std::string far_key;
    if (complete_values && !backwards && !IsNumberType(lookup.type)) {
        for (const FilterColumn& f : filters_) {
            const bool upper = f.code == Op::kLess || f.code == Op::kLessOrEqual;
            if (&f != &lookup && upper && f.offset == lookup.offset && !IsNumberType(f.type)) {
                far_bound = &f;
                far_key = PadRight(TrimmedView(f.value), lookup.length);
                break;
            }
        }
    }
    RecordHeader header;
    std::string data;
    ErrorText error;
    bool appended = true;
    const auto visit = [&](std::string_view entry, int64_t payload) {
        if (!StartsWithPrefix(entry, prefix)) {
            return false;
        }
        if (entry.size() != own_length) {
            return true;
        }
        const std::string_view rest = entry.substr(prefix.size());
        if (far_bound != nullptr && !Satisfies(far_bound->code, CompareIgnoringCase(rest, far_key))) {
            return false;
        }
        if (!Satisfies(lookup.code, CompareIgnoringCase(rest, sought))) {
            return lookup.code == Op::kNotEqual;
        }
        if (filters_.size() > 1 && key_decides) {
            if (numbers) {
                // The conditions are all on this column: one conversion serves them all.
                const double number = ParseTrimmedNumber(rest);
                for (const FilterColumn& f : filters_) {
                    if (!Satisfies(f.code, CompareNumbers(number, f.number))) {
                        return true;
                    }
                }
            } else if (!std::all_of(filters_.begin(), filters_.end(), [&](const FilterColumn& f) {
                           return Meets(f, TrimmedView(rest));
                       })) {
                return true;
            }
        } else if (filters_.size() > 1) {
            if (!engine_.records_.ReadNamedRecord(table_, header, data, payload,
                                                  definition_.RecordLength(), error)) {
                failure_ = error.Text();
                appended = false;
                return false;
            }
            if (!header.IsLive() || !MeetsAllFilterCriteria(filters_, data)) {
                return true;
            }
        }
        appended = AppendRow(out, payload);
        return appended;
    };
    // An entry that cannot be read ends the walk; the rows found so far stand.
    if (!found) {
        return appended;
    }
    if (const auto range = NumberRange(lookup, complete_values && !backwards)) {
        WalkNumberRange(*range, prefix, own_length, cursor, visit);
    } else {
        index.Walk(cursor, !backwards, visit);
    }
    return appended;
}

std::optional<NumberKeyRange> ResultSetBuilder::NumberRange(const FilterColumn& lookup,
                                                            bool forward_on_whole_values) const {
    if (!forward_on_whole_values || !IsNumberType(lookup.type) ||
        (lookup.code != Op::kGreater && lookup.code != Op::kGreaterOrEqual)) {
        return std::nullopt;
    }
    // Every entry of the walk is tested against every condition, so the
    // conditions on the lookup column together bound the values it yields.
    double low = lookup.number;
    std::optional<double> high;
    for (const FilterColumn& f : filters_) {
        if (f.offset != lookup.offset || !IsNumberType(f.type)) {
            continue;
        }
        if (f.code == Op::kGreater || f.code == Op::kGreaterOrEqual) {
            low = std::max(low, f.number);
        } else if (f.code == Op::kLess || f.code == Op::kLessOrEqual) {
            high = std::min(high.value_or(f.number), f.number);
        }
    }
    if (!high) {
        return std::nullopt;
    }
    return NumberKeyRange::Make(static_cast<size_t>(lookup.length), low, *high);
}

void ResultSetBuilder::WalkNumberRange(const NumberKeyRange& range, const std::string& prefix,
                                       size_t own_length, IndexCursor cursor,
                                       const IndexFile::Visitor& visit) {
    // Jumping costs a descent from the root: keys just ahead are passed over
    // in the walk instead.
    constexpr int kPassedBeforeJump = 16;
    IndexFile& index = engine_.index_;
    std::string later;  // the first key value after the last one passed over that may match
    while (true) {
        int passed = 0;
        bool jump = false;
        const bool read = index.Walk(cursor, true, [&](std::string_view entry, int64_t payload) {
            if (entry.size() != own_length || !StartsWithPrefix(entry, prefix)) {
                return visit(entry, payload);  // other columns' keys, or past the column
            }
            const std::string_view value = entry.substr(prefix.size());
            if (!later.empty() && CompareIgnoringCase(value, later) < 0) {
                jump = ++passed >= kPassedBeforeJump;
                return !jump;
            }
            passed = 0;
            switch (range.Find(value, later)) {
                case NumberKeyRange::Step::kThis:
                    later.clear();
                    return visit(entry, payload);
                case NumberKeyRange::Step::kLater:
                    return true;
                case NumberKeyRange::Step::kNone:
                    break;
            }
            return false;
        });
        // An unreadable page ends the walk, as does the last key that may match.
        if (!read || !jump || !index.FindGreaterOrEqual(prefix + later, cursor)) {
            return;
        }
    }
}

bool ResultSetBuilder::FromScan(ResultSetFile& out) {
    engine_.ApplyBeforeWalk();
    platform::LargeVector<int64_t> matches;
    RecordStore& records = engine_.records_;
    // Only the columns of the conditions are looked at.
    int first = format::kMaxRecordLength;
    int last = 0;
    for (const FilterColumn& filter : filters_) {
        first = std::min(first, filter.offset);
        last = std::max(last, filter.offset + filter.length);
    }
    records.BeginScan(std::min(first, last), last);
    RecordHeader header;
    std::string_view data;
    // Every link of the chain must lead back to a whole record of this table,
    // live or deleted; anything else is a damaged file, never a shorter table.
    const auto damaged = [&] {
        failure_ = records.DamagedText("RecordsetOpen");
        return false;
    };
    // "-1" ends the chain; any other offset must hold a record.
    for (int64_t offset = definition_.LastRecord(); offset != -1;) {
        if (records.ScanRecord(offset, header, data) != RecordStore::ScanResult::kOk ||
            !header.IsOfTable(table_)) {
            return damaged();
        }
        if (header.IsLive()) {
            if (MeetsAllFilterCriteria(filters_, data)) {
                matches.push_back(offset);
            }
        } else if (!header.HasDeletedFlag()) {
            return damaged();
        }
        const int64_t previous = header.Previous();
        if (previous >= offset) {
            return damaged();  // a chain only ever points back into the file
        }
        offset = previous;
    }
    // The chain runs newest first; the result set holds the oldest first.
    std::reverse(matches.begin(), matches.end());
    return out.Append(RowTemplate(), std::move(matches));
}

bool ResultSetBuilder::Meets(const FilterColumn& filter, std::string_view value) {
    if (IsNumberType(filter.type)) {
        return Satisfies(filter.code, CompareNumbers(ParseNumber(value), filter.number));
    }
    if (filter.code == Op::kEqual || filter.code == Op::kNotEqual) {
        return EqualsIgnoringCase(value, filter.value) == (filter.code == Op::kEqual);
    }
    return Satisfies(filter.code, CompareIgnoringCase(value, filter.value));
}

bool ResultSetBuilder::MeetsAllFilterCriteria(const std::vector<FilterColumn>& filters,
                                              std::string_view data) {
    for (const FilterColumn& filter : filters) {
        if (!filter.resolved || filter.offset < 0 ||
            static_cast<size_t>(filter.offset) + static_cast<size_t>(filter.length) > data.size()) {
            continue;
        }
        const std::string_view field =
            data.substr(static_cast<size_t>(filter.offset), static_cast<size_t>(filter.length));
        if (!IsNumberType(filter.type) && (filter.code == Op::kEqual || filter.code == Op::kNotEqual)) {
            if (TrimmedEquals(field, filter.value) != (filter.code == Op::kEqual)) {
                return false;
            }
        } else if (!Meets(filter, TrimmedView(field))) {
            return false;
        }
    }
    return true;
}

}  // namespace varnly::engine
