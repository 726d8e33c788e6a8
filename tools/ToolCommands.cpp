#include "tools/ToolCommands.h"

#include <unistd.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "dbaccess/DatabaseConnection.h"
#include "engine/FileFormat.h"
#include "engine/Verifier.h"
#include "model/Schema.h"
#include "tools/CsvWriter.h"
#include "tools/ScopedRecordset.h"
#include "tools/TableNames.h"

namespace varnly::tools {

namespace {

using Kind = ToolCommand::Kind;
using engine::format::kLocationWidths;

constexpr const char* kLocationNames[engine::format::kLocationCount] = {
    "company_name", "address", "city", "state", "zip_code", "telephone", "fax", "email"};

// The length the engine stores for a column: number types fix their own.
int EffectiveLength(const ColumnSpec& column) {
    switch (column.type) {
        case 1:
        case 2:
            return column.precision + column.scale + 1;
        case 3:
            return engine::format::kIntegerLength;
        default:
            return column.length;
    }
}

std::vector<std::string*> LocationFields(engine::LocationInformation& info) {
    return {&info.company_name, &info.address,   &info.city, &info.state,
            &info.zip_code,     &info.telephone, &info.fax,  &info.email};
}

}  // namespace

int ToolCommands::Run(const ToolCommand& command) {
    switch (command.kind) {
        case Kind::kHelp:
            return 0;
        case Kind::kCreate:
            return Create(command);
        case Kind::kSchema:
            return Schema(command);
        case Kind::kTables:
            return Tables(command);
        case Kind::kDescribe:
            return Describe(command);
        case Kind::kAddTable:
            return AddTable(command);
        case Kind::kAddColumn:
            return AddColumn(command);
        case Kind::kSelect:
            return Select(command);
        case Kind::kCount:
            return Count(command);
        case Kind::kInsert:
            return Insert(command);
        case Kind::kUpdate:
        case Kind::kDelete:
            return Change(command);
        case Kind::kLocation:
            return Location(command);
        case Kind::kRebuild:
            return Rebuild(command);
        case Kind::kVerify:
            return Verify(command);
    }
    return Failure("unknown command");
}

int ToolCommands::Failure(const std::string& text) {
    err_ << "qdmtool: " << text << '\n';
    return 1;
}

int ToolCommands::EngineFailure(const std::string& fallback) {
    std::string text;
    engine_.GetLastErrorText(text);
    return Failure(text.empty() ? fallback : text);
}

int ToolCommands::RecordsetFailure(const ScopedRecordset& recordset, const std::string& fallback) {
    if (!recordset.Created()) {
        return EngineFailure(fallback);
    }
    const std::string text = recordset.LastError();
    return text.empty() ? EngineFailure(fallback) : Failure(text);
}

std::string ToolCommands::WorkName() { return "qdmtool-" + std::to_string(::getpid()); }

bool ToolCommands::OpenDatabase(const std::string& path) {
    if (engine_.OpenDatabase(path.c_str(), WorkName().c_str(), 0, 0, 0) == 0) {
        EngineFailure("cannot open " + path);
        return false;
    }
    return true;
}

int ToolCommands::Close() {
    return engine_.CloseDatabase() != 0 ? 0 : EngineFailure("closing the database failed");
}

bool ToolCommands::FindTable(const std::string& name, engine::TableDefinition& definition) {
    int64_t offset = 0;
    if (engine_.GetTableDef(name.c_str(), definition, offset) == 0) {
        // An unknown name leaves no text of the engine's; a failed read does.
        std::string text;
        engine_.GetLastErrorText(text);
        Failure(text.empty() ? "Table " + name + " does not exist" : text);
        return false;
    }
    return true;
}

int ToolCommands::Create(const ToolCommand& command) {
    if (engine_.Create(command.database.c_str()) == 0) {
        return EngineFailure("create failed");
    }
    return command.with_schema ? Schema(command) : 0;
}

int ToolCommands::Schema(const ToolCommand& command) {
    dbaccess::DatabaseConnection connection;
    if (connection.OpenDatabase(command.database, WorkName()) == 0) {
        std::string text;
        connection.GetLastErrorText(text);
        return Failure(text.empty() ? "cannot open " + command.database : text);
    }
    model::EnsureSchema(connection, command.new_database);
    connection.Disconnect();
    return 0;
}

int ToolCommands::Tables(const ToolCommand& command) {
    if (!OpenDatabase(command.database)) {
        return 1;
    }
    const auto names = ReadTableNames(command.database);
    if (!names) {
        return Failure("cannot read the table list of " + command.database);
    }
    for (const std::string& name : *names) {
        out_ << name << '\n';
    }
    return Close();
}

int ToolCommands::Describe(const ToolCommand& command) {
    engine::TableDefinition definition;
    if (!OpenDatabase(command.database) || !FindTable(command.table, definition)) {
        return 1;
    }
    CsvWriter csv(out_);
    csv.WriteRow({"name", "type", "length", "width", "precision", "scale", "key"});
    const int count =
        std::min(definition.ColumnCount(), static_cast<int>(engine::format::kMaxColumns));
    for (int j = 0; j < count; ++j) {
        if (!definition.IsLiveColumn(j)) {
            continue;
        }
        const engine::ColumnDefinition column = definition.Column(j);
        csv.WriteRow({column.name, std::to_string(column.type), std::to_string(column.length),
                      std::to_string(column.display_width), std::to_string(column.precision),
                      std::to_string(column.scale), column.key ? "Y" : "N"});
    }
    return Close();
}

int ToolCommands::AddTable(const ToolCommand& command) {
    if (!OpenDatabase(command.database)) {
        return 1;
    }
    if (engine_.AppendTable(command.table.c_str()) == 0) {
        return EngineFailure("add-table failed");
    }
    return Close();
}

int ToolCommands::AddColumn(const ToolCommand& command) {
    if (!OpenDatabase(command.database)) {
        return 1;
    }
    const ColumnSpec& column = command.column;
    const int width = column.width.value_or(EffectiveLength(column));
    if (engine_.AppendColumn(command.table.c_str(), column.name.c_str(), column.type, width,
                             column.length, column.precision, column.scale, column.key ? 1 : 0, 0,
                             0, column.caption ? column.caption->c_str() : nullptr) == 0) {
        return EngineFailure("add-column failed");
    }
    return Close();
}

int ToolCommands::Select(const ToolCommand& command) {
    engine::TableDefinition definition;
    if (!OpenDatabase(command.database) || !FindTable(command.table, definition)) {
        return 1;
    }
    std::vector<std::string> columns = command.columns;
    if (columns.empty()) {
        const int count =
            std::min(definition.ColumnCount(), static_cast<int>(engine::format::kMaxColumns));
        for (int j = 0; j < count; ++j) {
            if (definition.IsLiveColumn(j)) {
                columns.emplace_back(definition.ColumnName(j));
            }
        }
    }
    for (const std::string& column : columns) {
        // Checked before any row is read, so an empty result still refuses it.
        const engine::ColumnPlace place = definition.FindColumn(column);
        if (place.index < 0 || place.dropped) {
            return Failure("Table " + command.table + " has no column " + column);
        }
    }
    ScopedRecordset recordset(engine_);
    if (!recordset.Open(command.table, command.where)) {
        return RecordsetFailure(recordset, "select failed");
    }
    const int id = recordset.Id();
    if (command.sort_column &&
        engine_.RecordsetSort(id, command.sort_column->c_str(), command.descending ? 0 : 1) == 0) {
        return RecordsetFailure(recordset, "sort failed");
    }
    int rows = 0;
    if (engine_.RecordsetGetRowCount(id, rows) == 0) {
        return RecordsetFailure(recordset, "select failed");
    }
    CsvWriter csv(out_);
    csv.WriteRow(columns);
    std::vector<std::string> values(columns.size());
    for (int row = 1; row <= rows; ++row) {
        if (engine_.RecordsetSetBookmark(id, row) == 0) {
            return RecordsetFailure(recordset, "select failed");
        }
        for (size_t i = 0; i < columns.size(); ++i) {
            if (engine_.RecordsetGetFieldValue(id, columns[i].c_str(), values[i]) == 0) {
                return RecordsetFailure(recordset, "select failed");
            }
        }
        csv.WriteRow(values);
    }
    return Close();
}

int ToolCommands::Count(const ToolCommand& command) {
    engine::TableDefinition definition;
    if (!OpenDatabase(command.database) || !FindTable(command.table, definition)) {
        return 1;
    }
    ScopedRecordset recordset(engine_);
    int rows = 0;
    if (!recordset.Open(command.table, command.where) ||
        engine_.RecordsetGetRowCount(recordset.Id(), rows) == 0) {
        return RecordsetFailure(recordset, "count failed");
    }
    out_ << rows << '\n';
    return Close();
}

int ToolCommands::Insert(const ToolCommand& command) {
    engine::TableDefinition definition;
    if (!OpenDatabase(command.database) || !FindTable(command.table, definition)) {
        return 1;
    }
    ScopedRecordset recordset(engine_);
    if (!recordset.Open(command.table, {}) || engine_.RecordsetAddRow(recordset.Id()) == 0) {
        return RecordsetFailure(recordset, "insert failed");
    }
    for (const Assignment& assignment : command.assignments) {
        if (engine_.RecordsetSetFieldValue(recordset.Id(), assignment.column.c_str(),
                                           assignment.value.c_str()) == 0) {
            return RecordsetFailure(recordset, "cannot set " + assignment.column);
        }
    }
    if (engine_.RecordsetUpdate(recordset.Id()) == 0) {
        return RecordsetFailure(recordset, "insert failed");
    }
    return Close();
}

int ToolCommands::Change(const ToolCommand& command) {
    const bool deleting = command.kind == Kind::kDelete;
    const std::string name = deleting ? "delete" : "update";
    engine::TableDefinition definition;
    if (!OpenDatabase(command.database) || !FindTable(command.table, definition)) {
        return 1;
    }
    ScopedRecordset recordset(engine_);
    int rows = 0;
    if (!recordset.Open(command.table, command.where) ||
        engine_.RecordsetGetRowCount(recordset.Id(), rows) == 0) {
        return RecordsetFailure(recordset, name + " failed");
    }
    // Every row is marked or edited first; nothing reaches the files before
    // the update run, so a refused value leaves the table as it was.
    for (int row = 1; row <= rows; ++row) {
        if (engine_.RecordsetSetBookmark(recordset.Id(), row) == 0) {
            return RecordsetFailure(recordset, name + " failed");
        }
        if (deleting) {
            int direction = 0;
            if (engine_.RecordsetDeleteCurrentRow(recordset.Id(), direction) == 0) {
                return RecordsetFailure(recordset, name + " failed");
            }
            continue;
        }
        for (const Assignment& assignment : command.assignments) {
            if (engine_.RecordsetSetFieldValue(recordset.Id(), assignment.column.c_str(),
                                               assignment.value.c_str()) == 0) {
                return RecordsetFailure(recordset, "cannot set " + assignment.column);
            }
        }
    }
    if (engine_.RecordsetUpdate(recordset.Id()) == 0) {
        return RecordsetFailure(recordset, name + " failed");
    }
    out_ << rows << '\n';
    return Close();
}

int ToolCommands::Location(const ToolCommand& command) {
    if (!OpenDatabase(command.database)) {
        return 1;
    }
    engine::LocationInformation info;
    const std::vector<std::string*> fields = LocationFields(info);
    if (command.location) {
        for (size_t i = 0; i < fields.size(); ++i) {
            const std::string& text = (*command.location)[i];
            // The field keeps its terminating NUL; a longer text would be cut.
            if (text.size() >= kLocationWidths[i]) {
                return Failure(std::string(kLocationNames[i]) + " may hold at most " +
                               std::to_string(kLocationWidths[i] - 1) + " characters");
            }
            *fields[i] = text;
        }
        if (engine_.SetLocationInformation(info) == 0) {
            return EngineFailure("location failed");
        }
        return Close();
    }
    if (engine_.GetLocationInformation(info) == 0) {
        return EngineFailure("location failed");
    }
    CsvWriter csv(out_);
    csv.WriteRow(std::vector<std::string>(std::begin(kLocationNames), std::end(kLocationNames)));
    std::vector<std::string> values;
    for (const std::string* field : fields) {
        values.push_back(*field);
    }
    csv.WriteRow(values);
    return Close();
}

int ToolCommands::Rebuild(const ToolCommand& command) {
    return engine_.Rebuild(command.database.c_str()) != 0 ? 0 : EngineFailure("rebuild failed");
}

int ToolCommands::Verify(const ToolCommand& command) {
    engine::DatabaseVerifier verifier;
    const auto findings = verifier.Verify(command.database);
    if (!findings) {
        return Failure(verifier.Error());
    }
    for (const std::string& finding : *findings) {
        out_ << finding << '\n';
    }
    if (findings->empty()) {
        return 0;
    }
    return Failure(command.database + ": " + std::to_string(findings->size()) +
                   (findings->size() == 1 ? " problem" : " problems") + " found");
}

}  // namespace varnly::tools
