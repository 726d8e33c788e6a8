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
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return upper;
}

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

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
    model::ScopedRecordset keys(connection);
    if (!keys.Filter(identitykeys::kKeyName, "=", key) || !keys.Open(identitykeys::kTable) ||
        !keys.MoveFirst() || !keys.Lock()) {
        return std::nullopt;
    }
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
    added_ = updated_ = 0;
    CsvReader reader;
    std::optional<std::vector<CsvRecord>> records = reader.Read(csv);
    if (!records) return Fail(reader.Error());
    if (records->empty()) return Fail("line 1: no header row");

    // The header: each name to its column.
    const CsvRecord& header = records->front();
    std::vector<const Column*> targets;
    for (size_t f = 0; f < header.fields.size(); ++f) {
        const std::string wanted = Upper(Trimmed(header.fields[f]));
        const auto found = std::find_if(columns_.begin(), columns_.end(),
                                        [&](const Column& c) { return Upper(c.name) == wanted; });
        if (found == columns_.end()) {
            return Fail("line 1, column " + std::to_string(f + 1) + " (" + header.fields[f] +
                        "): no such column in table " + table_);
        }
        targets.push_back(&*found);
    }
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
    const int number_field = numbered ? field_of(std::string(numbered->column)) : -1;

    // Every value converted and checked before anything is written.
    for (size_t r = 1; r < records->size(); ++r) {
        CsvRecord& record = (*records)[r];
        if (record.fields.size() != targets.size()) {
            return Fail("line " + std::to_string(record.line) + ", column " +
                        std::to_string(std::min(record.fields.size(), targets.size()) + 1) +
                        ": the line has " + std::to_string(record.fields.size()) +
                        " fields, the header " + std::to_string(targets.size()));
        }
        for (size_t f = 0; f < targets.size(); ++f) {
            const auto where = [&] {
                return "line " + std::to_string(record.line) + ", column " +
                       std::to_string(f + 1) + " (" + targets[f]->name + ")";
            };
            std::string& field = record.fields[f];
            // Plain ASCII is stored as it is; only other text needs converting.
            if (!IsAscii(field)) {
                std::optional<std::string> stored = model::Utf8ToStored(field);
                if (!stored) {
                    return Fail(where() + ": holds a character the code page cannot store");
                }
                field = std::move(*stored);
            }
            if (static_cast<int>(field.size()) > targets[f]->length) {
                return Fail(where() + ": " + std::to_string(field.size()) +
                            " characters, longer than the column's " +
                            std::to_string(targets[f]->length));
            }
        }
    }

    model::ScopedRecordset rows(connection_);
    if (!rows.Open(table_)) {
        std::string text;
        connection_.RecordsetGetLastError(rows.Id(), text);
        return Fail(text.empty() ? "cannot open table " + table_ : text);
    }
    const int id = rows.Id();
    // Stored rows by key value, read once.
    std::map<std::string, int> stored_keys;
    if (key_column) {
        int bookmark = 0;
        for (bool row = rows.MoveFirst(); row; row = rows.MoveNext()) {
            if (connection_.RecordsetGetBookmark(id, bookmark)) {
                stored_keys.emplace(Upper(Trimmed(rows.Get(*key_column))), bookmark);
            }
        }
    }
    std::vector<int> bookmarks(records->size(), 0);  // 0: a new row
    long long unnumbered = 0;
    long long highest = 0;
    for (size_t r = 1; r < records->size(); ++r) {
        const CsvRecord& record = (*records)[r];
        if (key_column) {
            const auto found = stored_keys.find(Upper(Trimmed(record.fields[key_field])));
            if (found != stored_keys.end()) {
                bookmarks[r] = found->second;
                continue;
            }
        }
        const bool has_number =
            number_field >= 0 && !Trimmed(record.fields[number_field]).empty();
        if (numbered && !has_number) ++unnumbered;
        if (has_number) {
            highest = std::max(highest, model::TextToInteger(record.fields[number_field]));
        }
        // A new row needs a value in every key column the file gives (the
        // number column is filled in below).
        for (size_t f = 0; f < targets.size(); ++f) {
            if (targets[f]->key && static_cast<int>(f) != number_field &&
                Trimmed(record.fields[f]).empty()) {
                return Fail("line " + std::to_string(record.line) + ", column " +
                            std::to_string(f + 1) + " (" + targets[f]->name +
                            "): a key column may not be empty");
            }
        }
    }
    const bool adds = std::count(bookmarks.begin() + 1, bookmarks.end(), 0) > 0;
    for (const Column& column : columns_) {
        if (adds && column.key && field_of(column.name) < 0 &&
            !(numbered && Upper(column.name) == Upper(numbered->column))) {
            return Fail("line 1: the key column " + column.name +
                        " is missing, and new rows cannot be added without it");
        }
    }
    long long next_number = 0;
    if (numbered && (unnumbered > 0 || highest > 0)) {
        const std::optional<long long> first =
            ReserveNumbers(connection_, numbered->key, unnumbered, highest);
        if (!first) return Fail(std::string("cannot issue numbers of ") + numbered->key);
        next_number = *first;
    }

    const std::string number_column = numbered ? std::string(numbered->column) : std::string();
    for (size_t r = 1; r < records->size(); ++r) {
        CsvRecord& record = (*records)[r];
        const bool update = bookmarks[r] != 0;
        if (update ? !connection_.RecordsetSetBookmark(id, bookmarks[r])
                   : !connection_.RecordsetAddRow(id)) {
            std::string text;
            connection_.RecordsetGetLastError(id, text);
            return Fail(text);
        }
        for (size_t f = 0; f < targets.size(); ++f) {
            std::string& value = record.fields[f];
            if (!update && static_cast<int>(f) == number_field && Trimmed(value).empty()) {
                value = std::to_string(next_number++);
            }
            connection_.RecordsetSetFieldValue(id, targets[f]->name, value);
        }
        if (!update && numbered && number_field < 0) {
            connection_.RecordsetSetFieldValue(id, number_column, std::to_string(next_number++));
        }
        ++(update ? updated_ : added_);
    }
    if (!rows.Update()) {
        std::string text;
        connection_.RecordsetGetLastError(id, text);
        return Fail(text);
    }
    return true;
}

}  // namespace varnly::tools
