#pragma once

#include <ostream>
#include <string>

#include "dbaccess/DatabaseConnection.h"
#include "engine/StorageEngine.h"
#include "engine/TableDefinition.h"
#include "tools/CommandLine.h"

namespace varnly::model {
class ScopedRecordset;
}

namespace varnly::tools {

// Carries out one qdmtool command. The commands that work on the files
// (create, schema, tables, describe, add-table, add-column, rebuild, verify)
// use the storage engine directly. select, count, insert, update, delete and
// location go through a DatabaseConnection: opened on the file exclusively,
// or connected to the server the command names, so both ways run the same
// recordset calls. Results go to `out`; a failure writes the last error text
// of the engine, the server or the recordset, whichever failed, to `err`.
class ToolCommands {
public:
    ToolCommands(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}

    // The exit status: 0 on success, 1 on failure or when verify finds problems.
    int Run(const ToolCommand& command);

private:
    int Create(const ToolCommand& command);
    int Schema(const ToolCommand& command);
    int Tables(const ToolCommand& command);
    int Describe(const ToolCommand& command);
    int AddTable(const ToolCommand& command);
    int AddColumn(const ToolCommand& command);
    int Select(const ToolCommand& command);
    int Count(const ToolCommand& command);
    int Insert(const ToolCommand& command);
    int Change(const ToolCommand& command);  // update and delete
    int Location(const ToolCommand& command);
    int Rebuild(const ToolCommand& command);
    int Verify(const ToolCommand& command);
    int Import(const ToolCommand& command);

    // The work file name of this process.
    static std::string WorkName();
    // Opens the database exclusively under a work name of this process.
    bool OpenDatabase(const std::string& path);
    // Closes the database; 0, or 1 when closing failed.
    int Close();
    // Copies the table's definition; reports a missing table.
    bool FindTable(const std::string& name, engine::TableDefinition& definition);

    // Connects connection_ as the command says: to its server, or to its
    // database opened exclusively. Reports a failure.
    bool Connect(const ToolCommand& command);
    // Local mode only: the table's definition, read while connection_ holds
    // the database. Reports a missing or unreadable table.
    bool ReadDefinition(const ToolCommand& command, engine::TableDefinition& definition);
    // Network mode, when a select found no rows: checks the column names
    // against a row of the table, as reading them from a result row would.
    bool CheckColumnsOverNetwork(const ToolCommand& command);
    int Disconnect();

    int Failure(const std::string& text);
    int EngineFailure(const std::string& fallback);
    // The connection's last error text; the fallback when there is none.
    int ConnectionFailure(const std::string& fallback);
    int RecordsetFailure(const model::ScopedRecordset& recordset, const std::string& fallback);

    std::ostream& out_;
    std::ostream& err_;
    engine::StorageEngine engine_;
    dbaccess::DatabaseConnection connection_;
    std::string server_name_;  // HOST:PORT while connected to a server
};

}  // namespace varnly::tools
