#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/WriteAheadLog.h"
#include "tools/DemoShop.h"

namespace varnly::tools {

// One --where condition, passed to the engine as given.
struct WhereCondition {
    std::string column;
    std::string op;
    std::string value;
};

// One COLUMN=VALUE argument.
struct Assignment {
    std::string column;
    std::string value;
};

// The column declared by add-column.
struct ColumnSpec {
    std::string name;
    int type = 0;
    int length = 0;
    bool key = false;
    int precision = 0;
    int scale = 0;
    std::optional<int> width;  // the effective length when not given
    std::optional<std::string> caption;
};

// The database server given with --server HOST:PORT.
struct ServerAddress {
    std::string host;  // a dotted IPv4 address or a host name
    int port = 0;      // 1 .. 65535
};

// A parsed qdmtool invocation.
struct ToolCommand {
    enum class Kind {
        kHelp,
        kCreate,
        kSchema,
        kTables,
        kDescribe,
        kAddTable,
        kAddColumn,
        kSelect,
        kCount,
        kInsert,
        kUpdate,
        kDelete,
        kLocation,
        kRebuild,
        kVerify,
        kExport,
        kImport,
        kDemo,
    };

    Kind kind = Kind::kHelp;
    std::string database;
    std::string table;
    std::vector<WhereCondition> where;
    std::optional<std::string> sort_column;
    bool descending = false;
    std::vector<std::string> columns;  // select --columns; empty means all live columns
    std::vector<Assignment> assignments;
    ColumnSpec column;
    std::optional<std::array<std::string, 8>> location;  // location --set
    bool new_database = false;  // create --schema, schema --new
    bool with_schema = false;   // create --schema
    // Set by --server: the command runs through the server instead of opening
    // `database` (which is then not used).
    std::optional<ServerAddress> server;
    // Set by --durability; full when not given.
    engine::Durability durability = engine::Durability::kFull;
    std::string csv_file;                   // import: the file to load
    std::optional<std::string> key_column;  // import --key
    DemoOptions demo;                       // demo --items, --days, --seed
};

// Turns the arguments after the program name into a ToolCommand. Only the
// shape of the command line is checked here; names, operators and values go
// to the engine, which applies its own rules.
class CommandLine {
public:
    // Nothing on a usage error; Error() then says what is wrong. A leading
    // "--server HOST:PORT" is taken only for the commands that can run through
    // the server (CanUseServer); the others refuse it.
    std::optional<ToolCommand> Parse(const std::vector<std::string>& args);
    const std::string& Error() const { return error_; }

    // Reads HOST:PORT: a port of 1 to 65535 and a host that is a dotted IPv4
    // address or a host name (letters, digits and hyphens in dot-separated
    // labels). Nothing when the text is not of that form.
    static std::optional<ServerAddress> ParseServerAddress(std::string_view text);
    // Whether the command works through recordsets and location texts only, as
    // the server offers them, rather than on the database files themselves.
    static bool CanUseServer(ToolCommand::Kind kind);

    // The short synopsis printed with a usage error.
    static const char* Usage();
    // The full help of --help.
    static const char* Help();

private:
    bool Fail(std::string text);
    std::optional<ToolCommand> ParseCommand(const std::vector<std::string>& args);
    std::optional<ToolCommand> ParseWithServer(const std::vector<std::string>& args);
    // The usage checks of a command that is to run through the server.
    bool CheckServerCommand(const std::string& name, const ToolCommand& command);

    std::string error_;
};

}  // namespace varnly::tools
