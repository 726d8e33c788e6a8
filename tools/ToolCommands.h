#pragma once

#include <ostream>
#include <string>

#include "engine/StorageEngine.h"
#include "engine/TableDefinition.h"
#include "tools/CommandLine.h"

namespace varnly::tools {

class ScopedRecordset;

// Carries out one qdmtool command on a database through the storage engine.
// Results go to `out`; a failure writes the engine's last error text (or the
// recordset's, whichever failed) to `err`.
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

    // The work file name of this process.
    static std::string WorkName();
    // Opens the database exclusively under a work name of this process.
    bool OpenDatabase(const std::string& path);
    // Closes the database; 0, or 1 when closing failed.
    int Close();
    // Copies the table's definition; reports a missing table.
    bool FindTable(const std::string& name, engine::TableDefinition& definition);

    int Failure(const std::string& text);
    int EngineFailure(const std::string& fallback);
    int RecordsetFailure(const ScopedRecordset& recordset, const std::string& fallback);

    std::ostream& out_;
    std::ostream& err_;
    engine::StorageEngine engine_;
};

}  // namespace varnly::tools
