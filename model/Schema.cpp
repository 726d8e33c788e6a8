/*
 * Brings an open database up to the built-in declarations, then adds its starting rows. Declaring
 * comes first because the seeding steps open tables that may have just been created; the
 * connection is all that the steps share.
 */
#include "model/Schema.h"

#include <set>
#include <string>

#include "engine/Fields.h"
#include "model/CompanyProfile.h"
#include "model/SchemaTables.h"
#include "model/ScopedRecordset.h"

namespace varnly::model {

namespace {

// A table listed twice, such as employee, is appended twice; results are ignored, so its later
// columns are still declared.
void DeclareTables(dbaccess::DatabaseConnection& connection) {
    for (const TableDeclaration& table : SchemaDeclarations()) {
        connection.AppendTable(table.name);
        for (const ColumnDeclaration& column : table.columns) {
            connection.AppendColumn(table.name, column.name, column.type, column.display_width,
                                    column.length, 0, 0, column.key ? 1 : 0, 0, 0);
        }
    }
}

void SeedIdentityKeys(dbaccess::DatabaseConnection& connection) {
    ScopedRecordset keys(connection);
    if (!keys.Open("identitykeys")) {
        return;
    }
    std::set<std::string> present;
    // Stored names are trimmed and uppercased to match the list; a present key keeps its keyvalue.
    for (bool row = keys.MoveFirst(); row; row = keys.MoveNext()) {
        present.insert(engine::UpperCased(std::string(engine::TrimmedView(keys.Get("keyname")))));
    }
    for (const char* key : IdentityKeyNames()) {
        if (present.count(key) == 0 && keys.AddRow() && keys.Set("keyname", key) &&
            keys.Set("keyvalue", "0")) {
            keys.Update();
        }
    }
}

// Adds rows without looking for existing ones, so it must run only on a new database.
void SeedStates(dbaccess::DatabaseConnection& connection) {
    ScopedRecordset states(connection);
    if (!states.Open("states")) {
        return;
    }
    for (const char* state : SeededStates()) {
        if (states.AddRow()) {
            states.Set("abbreviation", state);
            states.Set("statename", state);
        }
    }
    states.Update();
}

}  // namespace

void EnsureSchema(dbaccess::DatabaseConnection& connection, bool new_database) {
    DeclareTables(connection);
    SeedIdentityKeys(connection);
    if (new_database) {
        SetCompanyProfile(connection, DefaultCompanyProfile());
        SeedStates(connection);
    }
}

}  // namespace varnly::model
