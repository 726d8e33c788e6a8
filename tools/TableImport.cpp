/*
 * Turns CSV text into pending edits of one recordset and writes them with a single update. The
 * constructor keeps the table's live columns; Run matches the header to them, indexes the stored
 * rows by key value, then checks and converts each record and sets it into the row its key finds
 * or into a new one. New rows without a number are remembered by bookmark and numbered after the
 * last record, once the highest number given in the file is known. The header's pointers refer
 * into the column list, which must not change during a run.
 */
#include "tools/TableImport.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "engine/FileFormat.h"
#include "model/CategoriesTable.h"
#include "model/CodePage.h"
#include "model/DepartmentTable.h"
#include "model/IdentityKeysTable.h"
#include "model/InventoryTable.h"
#include "model/ScopedRecordset.h"
#include "model/SuppliersTable.h"
#include "model/TextNumbers.h"
#include "tools/CsvReader.h"

namespace varnly::tools {

namespace {

std::string Upper(std::string_view text) {
    std::string upper(text);
    // toupper is undefined for negative values, so the lambda takes its character as unsigned
    // char.
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return upper;
}

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Strips blanks only, no tabs or line ends; a text of nothing but blanks becomes empty.
std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The tables whose numbers come from an identity key, and the key.
struct NumberedTable {
    std::string_view table;
    std::string_view column;
    const char* key;
};
constexpr NumberedTable kNumberedTables[] = {
    {model::inventory::kTable, model::inventory::kIdentityItemNo, "IDENTITYITEMNO"},
    {model::department::kTable, model::department::kIdentityDeptNo, "IDENTITYDEPTNO"},
    {model::categories::kTable, model::categories::kIdentityCategoryNo, "IDENTITYCATEGORYNO"},
    {model::suppliers::kTable, model::suppliers::kIdentitySupplierNo, "IDENTITYSUPPLIERNO"},
};

// Locks the key's row, hands out `count` numbers after max(stored, floor)
// and stores the last one. The first number handed out; nothing on failure.
std::optional<long long> ReserveNumbers(dbaccess::DatabaseConnection& connection,
                                        const std::string& key, long long count, long long floor) {
    namespace identitykeys = model::identitykeys;
    // The row is locked before its value is read, so reading, raising and storing all happen while
    // it is held.
    model::ScopedRecordset keys(connection);
    if (!keys.Filter(identitykeys::kKeyName, "=", key) || !keys.Open(identitykeys::kTable) ||
        !keys.MoveFirst() || !keys.Lock()) {
        return std::nullopt;
    }
    // With 40 stored, a floor of 57 and a count of 3, last is 57, 60 is stored and 58 is returned.
    // A count of 0 just raises the key to the floor.
    const long long last = std::max(model::TextToInteger(keys.Get(identitykeys::kKeyValue)), floor);
    const bool stored =
        keys.Set(identitykeys::kKeyValue, std::to_string(last + count)) && keys.Update();
    keys.Unlock();
    if (!stored) return std::nullopt;
    return last + 1;
}

}  // namespace

TableImport::TableImport(dbaccess::DatabaseConnection& connection, std::string table,
                         const engine::TableDefinition& definition)
    : connection_(connection), table_(std::move(table)) {
    // The count comes from the stored definition and is capped before it is used as an index.
    // Dropped columns are left out, so a header that names one is refused as unknown.
    const int count =
        std::min(definition.ColumnCount(), static_cast<int>(engine::format::kMaxColumns));
    for (int j = 0; j < count; ++j) {
        if (definition.IsLiveColumn(j)) {
            columns_.push_back({std::string(definition.ColumnName(j)), definition.ColumnLength(j),
                                definition.IsKeyColumn(j)});
        }
    }
}

bool TableImport::Fail(std::string text) {
    error_ = std::move(text);
    return false;
}

bool TableImport::Run(std::string_view csv, const std::optional<std::string>& key_column) {
    error_.clear();
    // The counters rise while records are set, before anything is written, so they describe the
    // table only after Run has returned true.
    added_ = updated_ = 0;
    CsvReader reader(csv);
    CsvRecord record;
    if (!reader.Next(record)) {
        // Next also returns false on a malformed line; an empty error text means there was simply
        // no record to read.
        return Fail(reader.Error().empty() ? "line 1: no header row" : reader.Error());
    }

    // The header: each name to its column.
    std::vector<const Column*> targets;
    for (size_t f = 0; f < record.fields.size(); ++f) {
        const std::string wanted = Upper(Trimmed(record.fields[f]));
        const auto found = std::find_if(columns_.begin(), columns_.end(),
                                        [&](const Column& c) { return Upper(c.name) == wanted; });
        if (found == columns_.end()) {
            return Fail("line 1, column " + std::to_string(f + 1) + " (" + record.fields[f] +
                        "): no such column in table " + table_);
        }
        targets.push_back(&*found);
    }
    // Gives a column's position in the header, which is also its position in each record, or -1
    // when the file does not have it.
    const auto field_of = [&](const std::string& column) -> int {
        for (size_t f = 0; f < targets.size(); ++f) {
            if (Upper(targets[f]->name) == Upper(column)) return static_cast<int>(f);
        }
        return -1;
    };
    int key_field = -1;
    if (key_column) {
        key_field = field_of(*key_column);
        if (key_field < 0) return Fail("the key column " + *key_column + " is not in the header");
    }
    const NumberedTable* numbered = nullptr;
    for (const NumberedTable& candidate : kNumberedTables) {
        if (Upper(candidate.table) == Upper(table_)) numbered = &candidate;
    }
    // -1 covers two cases: a table without numbering, and a numbered table whose header leaves the
    // number column out. The pointer numbered tells them apart.
    const int number_field = numbered ? field_of(std::string(numbered->column)) : -1;
    const std::string number_column = numbered ? std::string(numbered->column) : std::string();

    model::ScopedRecordset rows(connection_);
    const int id = rows.Id();
    const auto engine_failure = [&](const std::string& otherwise) {
        std::string text;
        connection_.RecordsetGetLastError(id, text);
        return Fail(text.empty() ? otherwise : text);
    };
    if (!rows.Open(table_)) return engine_failure("cannot open table " + table_);
    // Stored rows by key value, read once.
    std::map<std::string, int> stored_keys;
    if (key_column) {
        int bookmark = 0;
        for (bool row = rows.MoveFirst(); row; row = rows.MoveNext()) {
            if (connection_.RecordsetGetBookmark(id, bookmark)) {
                // emplace keeps the first entry, so when several stored rows share a key value, a
                // matching record updates the first of them.
                stored_keys.emplace(Upper(Trimmed(rows.Get(*key_column))), bookmark);
            }
        }
    }

    // Each record is checked, converted and set into the recordset as it is
    // read. Nothing reaches the table before the one update at the end, so a
    // fault anywhere in the file leaves it as it was.
    std::vector<int> unnumbered;  // new rows that get the next numbers
    long long highest = 0;
    bool key_columns_checked = false;
    while (reader.Next(record)) {
        const std::string line = std::to_string(record.line);
        // The column named is the first one missing or in excess: under a header of 5 names, a
        // record of 3 fields reports column 4 and one of 7 fields reports column 6.
        if (record.fields.size() != targets.size()) {
            return Fail("line " + line + ", column " +
                        std::to_string(std::min(record.fields.size(), targets.size()) + 1) +
                        ": the line has " + std::to_string(record.fields.size()) +
                        " fields, the header " + std::to_string(targets.size()));
        }
        const auto where = [&](size_t f) {
            return "line " + line + ", column " + std::to_string(f + 1) + " (" +
                   targets[f]->name + ")";
        };
        for (size_t f = 0; f < targets.size(); ++f) {
            std::string& field = record.fields[f];
            // Plain ASCII is stored as it is; only other text needs converting.
            if (!IsAscii(field)) {
                std::optional<std::string> stored = model::Utf8ToStored(field);
                if (!stored) {
                    return Fail(where(f) + ": holds a character the code page cannot store");
                }
                field = std::move(*stored);
            }
            // Measured after the conversion, because the limit applies to the bytes that get
            // stored and not to their UTF-8 form.
            if (static_cast<int>(field.size()) > targets[f]->length) {
                return Fail(where(f) + ": " + std::to_string(field.size()) +
                            " characters, longer than the column's " +
                            std::to_string(targets[f]->length));
            }
        }

        // Zero means that no stored row matched and the record becomes a new row; without a key
        // column that is the case for each record.
        int bookmark = 0;
        if (key_column) {
            // The field is already in the stored code page here, so it is compared in the same
            // form as the keys read from the table.
            const auto found = stored_keys.find(Upper(Trimmed(record.fields[key_field])));
            if (found != stored_keys.end()) bookmark = found->second;
        }
        const bool update = bookmark != 0;
        bool needs_number = false;
        if (!update) {
            // Checked once, at the first new row: a file that only updates rows may leave key
            // columns out. The number column is exempt because it is filled in after the loop.
            if (!key_columns_checked) {
                for (const Column& column : columns_) {
                    if (column.key && field_of(column.name) < 0 &&
                        !(numbered && Upper(column.name) == Upper(numbered->column))) {
                        return Fail("line 1: the key column " + column.name +
                                    " is missing, and new rows cannot be added without it");
                    }
                }
                key_columns_checked = true;
            }
            // A new row needs a value in every key column the file gives (the
            // number column is filled in below).
            for (size_t f = 0; f < targets.size(); ++f) {
                if (targets[f]->key && static_cast<int>(f) != number_field &&
                    Trimmed(record.fields[f]).empty()) {
                    return Fail(where(f) + ": a key column may not be empty");
                }
            }
            const bool has_number =
                number_field >= 0 && !Trimmed(record.fields[number_field]).empty();
            needs_number = numbered && !has_number;
            if (has_number) {
                // A new row that brings its own number raises the floor, so the numbers issued
                // after the loop start above it.
                highest = std::max(highest, model::TextToInteger(record.fields[number_field]));
            }
        }

        if (update ? !connection_.RecordsetSetBookmark(id, bookmark)
                   : !connection_.RecordsetAddRow(id)) {
            return engine_failure("cannot add line " + line);
        }
        for (size_t f = 0; f < targets.size(); ++f) {
            if (!connection_.RecordsetSetFieldValue(id, targets[f]->name, record.fields[f])) {
                return engine_failure("cannot store " + where(f));
            }
        }
        if (needs_number && !connection_.RecordsetGetBookmark(id, bookmark)) {
            return engine_failure("cannot number line " + line);
        }
        if (needs_number) unnumbered.push_back(bookmark);
        ++(update ? updated_ : added_);
    }
    // The loop ends in the same way at the end of the text and at a malformed line. Without this
    // test the records before the bad line would be stored.
    if (!reader.Error().empty()) return Fail(reader.Error());

    // Also runs when no row needs a number but the file gave some, so that the key still rises to
    // the highest of them. The key is stored before the rows that use its numbers.
    if (numbered && (!unnumbered.empty() || highest > 0)) {
        const std::optional<long long> first = ReserveNumbers(
            connection_, numbered->key, static_cast<long long>(unnumbered.size()), highest);
        if (!first) return Fail(std::string("cannot issue numbers of ") + numbered->key);
        long long next_number = *first;
        for (const int bookmark : unnumbered) {
            if (!connection_.RecordsetSetBookmark(id, bookmark) ||
                !connection_.RecordsetSetFieldValue(id, number_column,
                                                    std::to_string(next_number++))) {
                return engine_failure("cannot number the new rows");
            }
        }
    }
    if (!rows.Update()) return engine_failure("cannot store the rows");
    return true;
}

}  // namespace varnly::tools
