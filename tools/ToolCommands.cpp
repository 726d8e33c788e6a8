/*
 * Carries out one parsed command; its methods return 0 on success and 1 after a message on the
 * error stream. Run sets the durability and hands the command to its method. Commands on the
 * catalogue mostly drive the engine directly, as OpenDatabase, the work, then Close. Commands on
 * rows and on the location go through the connection, local or by socket: Connect, the work, then
 * Disconnect. Row changes gather in a recordset until one Update writes them. The failure helpers
 * choose the best error text at hand and return 1, so a method can return their result directly.
 */
#include "tools/ToolCommands.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "dbaccess/DatabaseConnection.h"
#include "engine/FileFormat.h"
#include "engine/Verifier.h"
#include "model/CodePage.h"
#include "model/Schema.h"
#include "model/ScopedRecordset.h"
#include "tools/CsvWriter.h"
#include "tools/DemoCommand.h"
#include "tools/TableImport.h"
#include "tools/TableNames.h"

namespace varnly::tools {

namespace {

using Kind = ToolCommand::Kind;
using engine::format::kLocationWidths;

// Location walks these names, the pointers of LocationFields and kLocationWidths with one index,
// so all three must keep the same order.
constexpr const char* kLocationNames[engine::format::kLocationCount] = {
    "company_name", "address", "city", "state", "zip_code", "telephone", "fax", "email"};

// The length the engine stores for a column: number types fix their own.
int EffectiveLength(const ColumnSpec& column) {
    // For types 1 and 2, a precision of 8 and a scale of 2 give 11. The length in the
    // specification counts only for types not listed here.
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

// The pointers lead into the given object and are valid only as long as it lives.
std::vector<std::string*> LocationFields(engine::LocationInformation& info) {
    return {&info.company_name, &info.address,   &info.city, &info.state,
            &info.zip_code,     &info.telephone, &info.fax,  &info.email};
}

// Adds the conditions and opens the recordset on the table.
bool OpenRecordset(model::ScopedRecordset& recordset, const std::string& table,
                   const std::vector<WhereCondition>& where) {
    // The conditions must be in place before the recordset is opened on the table. An empty list
    // selects the whole table.
    for (const WhereCondition& condition : where) {
        if (!recordset.Filter(condition.column, condition.op, condition.value)) {
            return false;
        }
    }
    return recordset.Open(table);
}

}  // namespace

int ToolCommands::Run(const ToolCommand& command) {
    // Both get the setting, since some commands work through the engine and others through the
    // connection.
    engine_.SetDurability(command.durability);
    connection_.SetDurability(command.durability);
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
        case Kind::kExport:
            return Select(command);
        case Kind::kImport:
            return Import(command);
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
        case Kind::kDemo:
            return RunDemo(command, out_, err_);
    }
    // Reached only by a kind that the switch does not list.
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

int ToolCommands::ConnectionFailure(const std::string& fallback) {
    std::string text;
    // A local connection without a text falls through to the plain fallback; only a network
    // connection can fail by not answering.
    if (connection_.GetLastErrorText(text) == 0 && connection_.IsNetwork()) {
        // Not even the question for the text was answered.
        return Failure(fallback + " (no reply from the server at " + server_name_ + ")");
    }
    return Failure(text.empty() ? fallback : text);
}

// Looks for a text in the order of nearness. A recordset that was never created has no id to ask
// about, so the connection is asked instead; otherwise the recordset's own text comes first and
// the connection's only when that is empty.
int ToolCommands::RecordsetFailure(const model::ScopedRecordset& recordset,
                                   const std::string& fallback) {
    if (!recordset.Created()) {
        return ConnectionFailure(fallback);
    }
    std::string text;
    connection_.RecordsetGetLastError(recordset.Id(), text);
    return text.empty() ? ConnectionFailure(fallback) : Failure(text);
}

// The process id keeps the work names of tools running at the same time on one machine apart.
std::string ToolCommands::WorkName() { return "qdmtool-" + std::to_string(::getpid()); }

// Prints its own message on failure, so the caller just returns 1. Connect, ReadDefinition,
// FindTable and CheckColumnsOverNetwork follow the same rule; a second message from the caller
// would report one failure twice.
bool ToolCommands::OpenDatabase(const std::string& path) {
    if (engine_.OpenDatabase(path.c_str(), WorkName().c_str(), 0, 0, 0) == 0) {
        EngineFailure("cannot open " + path);
        return false;
    }
    return true;
}

int ToolCommands::Close() {
    // A failing close makes the whole command fail, even when its work and its output went well
    // before.
    return engine_.CloseDatabase() != 0 ? 0 : EngineFailure("closing the database failed");
}

bool ToolCommands::Connect(const ToolCommand& command) {
    if (command.server) {
        const ServerAddress& server = *command.server;
        // Stored before the attempt, because the message below and later ones from
        // ConnectionFailure name the server.
        server_name_ = server.host + ":" + std::to_string(server.port);
        // The path is not sent: the server serves the database it was started on.
        if (connection_.CreateSocketWindow(command.database, WorkName(), server.host,
                                           server.port) == 0) {
            Failure("cannot connect to the database server at " + server_name_);
            return false;
        }
        return true;
    }
    if (connection_.OpenDatabase(command.database, WorkName()) == 0) {
        // A connection that did not open has no error text to ask for.
        Failure("cannot open the database " + command.database);
        return false;
    }
    return true;
}

int ToolCommands::Disconnect() {
    // The status is 0 whatever happens here, so this may end a command only after the calls that
    // matter have been checked.
    connection_.Disconnect();
    return 0;
}

// Reads the file at the command's path on this machine, after Connect has opened the database.
// Select, Count, Insert and Change skip it for a network connection, where the table is on the
// server's side.
bool ToolCommands::ReadDefinition(const ToolCommand& command, engine::TableDefinition& definition) {
    switch (ReadTableDefinition(command.database, command.table, definition)) {
        case TableLookup::kFound:
            return true;
        case TableLookup::kNotFound:
            Failure("Table " + command.table + " does not exist");
            return false;
        case TableLookup::kUnreadable:
            break;
    }
    Failure("cannot read the definition of table " + command.table + " in " + command.database);
    return false;
}

bool ToolCommands::CheckColumnsOverNetwork(const ToolCommand& command) {
    // Reading the columns of a row of the whole table makes the server check
    // their names; a table without rows leaves nothing to check them against.
    model::ScopedRecordset probe(connection_);
    int rows = 0;
    // Opened without the command's conditions: they have just matched no row, and a row is needed
    // to read from.
    if (!probe.Open(command.table) || connection_.RecordsetGetRowCount(probe.Id(), rows) == 0) {
        RecordsetFailure(probe, "select failed");
        return false;
    }
    if (rows == 0) {
        return true;
    }
    std::string value;
    // The first row is enough, since only the names are being tested and the value read is thrown
    // away.
    if (connection_.RecordsetSetBookmark(probe.Id(), 1) == 0) {
        RecordsetFailure(probe, "select failed");
        return false;
    }
    for (const std::string& column : command.columns) {
        if (connection_.RecordsetGetFieldValue(probe.Id(), column, value) == 0) {
            RecordsetFailure(probe, "select failed");
            return false;
        }
    }
    return true;
}

// Asks the engine's own open database, so it needs OpenDatabase first. Commands that work through
// the connection use ReadDefinition instead.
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
    // With a schema the result is that of the second step, so the command can fail although the
    // database files have been created.
    return command.with_schema ? Schema(command) : 0;
}

int ToolCommands::Schema(const ToolCommand& command) {
    // A connection of its own, opened for this step and closed before returning; the member
    // connection_ is not touched.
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
    // The engine is opened although the names do not come from it: ReadTableNames reads the file
    // itself and expects the database to be held meanwhile.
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
    // The index also runs over dropped columns, so the number of rows printed can be smaller than
    // the count.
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
    // Only the display width gets the effective length as its default; the length itself is passed
    // on as given.
    const int width = column.width.value_or(EffectiveLength(column));
    // A missing caption goes to the engine as a null pointer, which keeps it distinct from an
    // empty caption.
    if (engine_.AppendColumn(command.table.c_str(), column.name.c_str(), column.type, width,
                             column.length, column.precision, column.scale, column.key ? 1 : 0, 0,
                             0, column.caption ? column.caption->c_str() : nullptr) == 0) {
        return EngineFailure("add-column failed");
    }
    return Close();
}

int ToolCommands::Select(const ToolCommand& command) {
    if (!Connect(command)) {
        return 1;
    }
    // A copy, because for a local database an empty list is filled with the table's live columns
    // in definition order.
    std::vector<std::string> columns = command.columns;
    if (!connection_.IsNetwork()) {
        engine::TableDefinition definition;
        if (!ReadDefinition(command, definition)) {
            return 1;
        }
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
            // A dropped column can still be found by its name, so a valid index alone does not
            // prove that the column is usable.
            if (place.index < 0 || place.dropped) {
                return Failure("Table " + command.table + " has no column " + column);
            }
        }
    }
    model::ScopedRecordset recordset(connection_);
    if (!OpenRecordset(recordset, command.table, command.where)) {
        return RecordsetFailure(recordset, "select failed");
    }
    const int id = recordset.Id();
    // RecordsetSort is given 1 for ascending and 0 for descending. It has to come before the loop
    // below, which prints the rows in bookmark order.
    if (command.sort_column &&
        connection_.RecordsetSort(id, *command.sort_column, command.descending ? 0 : 1) == 0) {
        return RecordsetFailure(recordset, "sort failed");
    }
    int rows = 0;
    if (connection_.RecordsetGetRowCount(id, rows) == 0) {
        return RecordsetFailure(recordset, "select failed");
    }
    // When there is a row, reading it makes the server refuse an unknown name. An empty result
    // involves no such read, so the names are tested separately.
    if (rows == 0 && connection_.IsNetwork() && !CheckColumnsOverNetwork(command)) {
        return 1;
    }
    // The header goes out with the first row, so that a column the server
    // refuses on reading that row is reported before anything is printed.
    CsvWriter csv(out_);
    // An empty result still prints its header, which the loop would otherwise never reach.
    if (rows == 0) {
        csv.WriteRow(columns);
    }
    std::vector<std::string> values(columns.size());
    // Bookmarks count from 1, so the last row is the one numbered rows.
    for (int row = 1; row <= rows; ++row) {
        if (connection_.RecordsetSetBookmark(id, row) == 0) {
            return RecordsetFailure(recordset, "select failed");
        }
        // The whole row is fetched before it is written, so a failed read never leaves half a
        // line; rows printed earlier stay in the output.
        for (size_t i = 0; i < columns.size(); ++i) {
            if (connection_.RecordsetGetFieldValue(id, columns[i], values[i]) == 0) {
                return RecordsetFailure(recordset, "select failed");
            }
        }
        if (row == 1) {
            csv.WriteRow(columns);
        }
        // An export is written in UTF-8, the form that an import reads; a plain select prints the
        // stored bytes unchanged.
        if (command.kind == Kind::kExport) {
            for (std::string& value : values) value = model::StoredToUtf8(value);
        }
        csv.WriteRow(values);
    }
    return Disconnect();
}

int ToolCommands::Count(const ToolCommand& command) {
    // Filled but not used further: reading it serves to refuse an unknown table with a clear
    // message before a recordset is opened. Insert and Change do the same.
    engine::TableDefinition definition;
    if (!Connect(command) || (!connection_.IsNetwork() && !ReadDefinition(command, definition))) {
        return 1;
    }
    model::ScopedRecordset recordset(connection_);
    int rows = 0;
    if (!OpenRecordset(recordset, command.table, command.where) ||
        connection_.RecordsetGetRowCount(recordset.Id(), rows) == 0) {
        return RecordsetFailure(recordset, "count failed");
    }
    out_ << rows << '\n';
    return Disconnect();
}

int ToolCommands::Insert(const ToolCommand& command) {
    engine::TableDefinition definition;
    if (!Connect(command) || (!connection_.IsNetwork() && !ReadDefinition(command, definition))) {
        return 1;
    }
    model::ScopedRecordset recordset(connection_);
    if (!OpenRecordset(recordset, command.table, {}) || !recordset.AddRow()) {
        return RecordsetFailure(recordset, "insert failed");
    }
    // The new row exists only in the recordset until Update, so a refused value returns from here
    // with nothing stored.
    for (const Assignment& assignment : command.assignments) {
        if (!recordset.Set(assignment.column, assignment.value)) {
            return RecordsetFailure(recordset, "cannot set " + assignment.column);
        }
    }
    if (!recordset.Update()) {
        return RecordsetFailure(recordset, "insert failed");
    }
    return Disconnect();
}

// Update and delete share the selection, the walk over the rows and the final write, and differ
// only in what is done to each row. Without conditions the selection is the whole table.
int ToolCommands::Change(const ToolCommand& command) {
    const bool deleting = command.kind == Kind::kDelete;
    const std::string name = deleting ? "delete" : "update";
    engine::TableDefinition definition;
    if (!Connect(command) || (!connection_.IsNetwork() && !ReadDefinition(command, definition))) {
        return 1;
    }
    model::ScopedRecordset recordset(connection_);
    const int id = recordset.Id();
    int rows = 0;
    if (!OpenRecordset(recordset, command.table, command.where) ||
        connection_.RecordsetGetRowCount(id, rows) == 0) {
        return RecordsetFailure(recordset, name + " failed");
    }
    // Every row is marked or edited first; nothing reaches the files before
    // the update run, so a refused value leaves the table as it was.
    for (int row = 1; row <= rows; ++row) {
        if (connection_.RecordsetSetBookmark(id, row) == 0) {
            return RecordsetFailure(recordset, name + " failed");
        }
        if (deleting) {
            int direction = 0;
            // The walk relies on a deleted row keeping its place until the update: with three
            // rows, bookmarks 1, 2 and 3 must still name the same rows after the first has been
            // marked.
            if (connection_.RecordsetDeleteCurrentRow(id, direction) == 0) {
                return RecordsetFailure(recordset, name + " failed");
            }
            continue;
        }
        for (const Assignment& assignment : command.assignments) {
            if (!recordset.Set(assignment.column, assignment.value)) {
                return RecordsetFailure(recordset, "cannot set " + assignment.column);
            }
        }
    }
    if (!recordset.Update()) {
        return RecordsetFailure(recordset, name + " failed");
    }
    // The number of selected rows, printed only once the write has succeeded.
    out_ << rows << '\n';
    return Disconnect();
}

int ToolCommands::Location(const ToolCommand& command) {
    engine::LocationInformation info;
    const std::vector<std::string*> fields = LocationFields(info);
    // The texts are checked before connecting, so one that is too long is refused without opening
    // the database.
    if (command.location) {
        for (size_t i = 0; i < fields.size(); ++i) {
            // For a width of 41, say, a text of 40 characters passes and one of 41 is refused.
            const std::string& text = (*command.location)[i];
            // The field keeps its terminating NUL; a longer text would be cut.
            if (text.size() >= kLocationWidths[i]) {
                return Failure(std::string(kLocationNames[i]) + " may hold at most " +
                               std::to_string(kLocationWidths[i] - 1) + " characters");
            }
            *fields[i] = text;
        }
    }
    if (!Connect(command)) {
        return 1;
    }
    if (command.location) {
        if (connection_.SetLocationInformation(info) == 0) {
            return ConnectionFailure("location failed");
        }
        return Disconnect();
    }
    if (connection_.GetLocationInformation(info) == 0) {
        return ConnectionFailure("location failed");
    }
    CsvWriter csv(out_);
    csv.WriteRow(std::vector<std::string>(std::begin(kLocationNames), std::end(kLocationNames)));
    std::vector<std::string> values;
    // The pointers still lead into info, so they now yield the values just read.
    for (const std::string* field : fields) {
        values.push_back(*field);
    }
    csv.WriteRow(values);
    return Disconnect();
}

int ToolCommands::Rebuild(const ToolCommand& command) {
    // The engine is given the path directly; this command does not call OpenDatabase first.
    if (engine_.Rebuild(command.database.c_str()) == 0) {
        return EngineFailure("rebuild failed");
    }
    // A rebuild can succeed and still have left records out, so the loss has to be asked for
    // separately.
    const int lost = engine_.LastRebuildUnreadable();
    if (lost == 0) {
        return 0;
    }
    // The new files are complete, but without the rows that could not be
    // read: that is no success.
    return Failure(command.database + ": rebuilt, but " + std::to_string(lost) +
                   (lost == 1 ? " record could not be read and was"
                              : " records could not be read and were") +
                   " left out; restore a backup if they are missed");
}

int ToolCommands::Verify(const ToolCommand& command) {
    engine::DatabaseVerifier verifier;
    // There are three outcomes: no value when the check itself could not be done, an empty list
    // when it found nothing, and otherwise a list that is printed and still ends in status 1.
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

int ToolCommands::Import(const ToolCommand& command) {
    // The file is read completely before connecting, so an unreadable one is reported without
    // touching the database. Binary mode hands the bytes and line ends to the CSV reader as they
    // are.
    std::ifstream file(command.csv_file, std::ios::binary);
    if (!file) {
        return Failure("cannot read " + command.csv_file);
    }
    std::ostringstream text;
    text << file.rdbuf();
    if (!Connect(command)) {
        return 1;
    }
    engine::TableDefinition definition;
    if (!ReadDefinition(command, definition)) {
        return 1;
    }
    TableImport import(connection_, command.table, definition);
    if (!import.Run(text.str(), command.key_column)) {
        // Disconnecting before the message loses nothing, because the import keeps its error text
        // in a string of its own.
        Disconnect();
        return Failure(command.csv_file + ": " + import.Error());
    }
    out_ << import.Added() << " added, " << import.Updated() << " updated\n";
    return Disconnect();
}

}  // namespace varnly::tools
