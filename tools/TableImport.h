#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dbaccess/DatabaseConnection.h"
#include "engine/TableDefinition.h"

namespace varnly::tools {

// Loads a CSV text (UTF-8, a header row of column names, then one record per
// row) into a table, all or nothing: each record is checked and set into one
// recordset as it is read, and all rows go in with one RecordsetUpdate at the
// end, so a fault anywhere leaves the table as it was.
//
// Header names match the table's live columns ignoring case. Refused, with
// the line and column of the first fault named and nothing written: an
// unknown column, a record whose field count differs from the header's, a
// value longer than its column, a character the stored code page cannot
// hold, a malformed line, and an empty value for a key column of a new row.
//
// With a key column, a record whose key value equals a stored row's (ignoring
// case) updates that row; every other record adds a row. New rows of the
// catalogue's numbered tables (inventory, department, categories, suppliers)
// without a number get the next ones of their identity key, and the key is
// raised past every number imported, so screens never issue them again.
class TableImport {
public:
    TableImport(dbaccess::DatabaseConnection& connection, std::string table,
                const engine::TableDefinition& definition);

    // Imports; false with Error() set when nothing was written (or, for a
    // failure while writing, the engine's text).
    bool Run(std::string_view csv, const std::optional<std::string>& key_column);
    const std::string& Error() const { return error_; }
    int Added() const { return added_; }
    int Updated() const { return updated_; }

private:
    struct Column {
        std::string name;
        int length = 0;
        bool key = false;
    };

    bool Fail(std::string text);

    dbaccess::DatabaseConnection& connection_;
    std::string table_;
    std::vector<Column> columns_;
    std::string error_;
    int added_ = 0;
    int updated_ = 0;
};

}  // namespace varnly::tools
