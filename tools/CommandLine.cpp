#include "tools/CommandLine.h"

#include <charconv>
#include <string_view>
#include <utility>

namespace varnly::tools {

namespace {

using Kind = ToolCommand::Kind;

struct CommandName {
    std::string_view name;
    Kind kind;
    size_t positional;  // arguments after the command word before any option
};

constexpr CommandName kCommands[] = {
    {"create", Kind::kCreate, 1},        {"tables", Kind::kTables, 1},
    {"describe", Kind::kDescribe, 2},    {"add-table", Kind::kAddTable, 2},
    {"add-column", Kind::kAddColumn, 5}, {"select", Kind::kSelect, 2},
    {"count", Kind::kCount, 2},          {"insert", Kind::kInsert, 2},
    {"update", Kind::kUpdate, 2},        {"delete", Kind::kDelete, 2},
    {"location", Kind::kLocation, 1},    {"rebuild", Kind::kRebuild, 1},
    {"verify", Kind::kVerify, 1},        {"schema", Kind::kSchema, 1},
};

// A whole argument holding a non-negative decimal integer.
std::optional<int> ParseCount(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || value < 0) {
        return std::nullopt;
    }
    return value;
}

// Walks the options of one command, one argument at a time.
class Arguments {
public:
    Arguments(const std::vector<std::string>& args, size_t first) : args_(args), next_(first) {}

    bool Done() const { return next_ >= args_.size(); }
    const std::string& Peek() const { return args_[next_]; }
    const std::string& Take() { return args_[next_++]; }
    // Takes the n arguments an option needs; false when fewer are left.
    bool Take(size_t n, std::vector<std::string>& out) {
        if (args_.size() - next_ < n) {
            return false;
        }
        out.assign(args_.begin() + static_cast<std::ptrdiff_t>(next_),
                   args_.begin() + static_cast<std::ptrdiff_t>(next_ + n));
        next_ += n;
        return true;
    }

private:
    const std::vector<std::string>& args_;
    size_t next_;
};

}  // namespace

bool CommandLine::Fail(std::string text) {
    error_ = std::move(text);
    return false;
}

std::optional<ToolCommand> CommandLine::Parse(const std::vector<std::string>& args) {
    error_.clear();
    ToolCommand command;
    if (args.empty()) {
        Fail("no command given");
        return std::nullopt;
    }
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        command.kind = Kind::kHelp;
        return command;
    }
    const CommandName* found = nullptr;
    for (const CommandName& entry : kCommands) {
        if (args[0] == entry.name) {
            found = &entry;
        }
    }
    if (found == nullptr) {
        Fail("unknown command '" + args[0] + "'");
        return std::nullopt;
    }
    const std::string name(found->name);
    if (args.size() - 1 < found->positional) {
        Fail(name + ": missing arguments");
        return std::nullopt;
    }
    command.kind = found->kind;
    command.database = args[1];
    if (found->positional >= 2) {
        command.table = args[2];
    }

    Arguments rest(args, 1 + found->positional);
    std::vector<std::string> values;
    const auto number = [&](const std::string& option, int& out) {
        if (!rest.Take(1, values)) {
            return Fail(name + ": " + option + " needs a value");
        }
        const std::optional<int> parsed = ParseCount(values[0]);
        if (!parsed) {
            return Fail(name + ": " + option + " needs a non-negative number, not '" + values[0] +
                        "'");
        }
        out = *parsed;
        return true;
    };
    const bool filters = command.kind == Kind::kSelect || command.kind == Kind::kCount ||
                         command.kind == Kind::kUpdate || command.kind == Kind::kDelete;

    if (command.kind == Kind::kAddColumn) {
        ColumnSpec& column = command.column;
        column.name = args[3];
        const std::optional<int> type = ParseCount(args[4]);
        const std::optional<int> length = ParseCount(args[5]);
        if (!type || !length) {
            Fail(name + ": TYPE and LENGTH must be non-negative numbers");
            return std::nullopt;
        }
        column.type = *type;
        column.length = *length;
    }

    while (!rest.Done()) {
        const std::string& option = rest.Take();
        bool ok = true;
        if (filters && option == "--where") {
            if (!rest.Take(3, values)) {
                ok = Fail(name + ": --where needs COLUMN OP VALUE");
            } else {
                command.where.push_back({values[0], values[1], values[2]});
            }
        } else if (command.kind == Kind::kSelect && option == "--sort") {
            ok = rest.Take(1, values) ? (command.sort_column = values[0], true)
                                      : Fail(name + ": --sort needs a column");
        } else if (command.kind == Kind::kSelect && option == "--desc") {
            command.descending = true;
        } else if (command.kind == Kind::kSelect && option == "--columns") {
            if (!rest.Take(1, values)) {
                ok = Fail(name + ": --columns needs a list of columns");
            } else {
                std::string_view list = values[0];
                while (ok) {
                    const size_t comma = list.find(',');
                    const std::string_view column = list.substr(0, comma);
                    ok = !column.empty() || Fail(name + ": empty column name in --columns");
                    command.columns.emplace_back(column);
                    if (comma == std::string_view::npos) {
                        break;
                    }
                    list.remove_prefix(comma + 1);
                }
            }
        } else if (command.kind == Kind::kAddColumn && option == "--key") {
            command.column.key = true;
        } else if (command.kind == Kind::kAddColumn && option == "--precision") {
            ok = number(option, command.column.precision);
        } else if (command.kind == Kind::kAddColumn && option == "--scale") {
            ok = number(option, command.column.scale);
        } else if (command.kind == Kind::kAddColumn && option == "--width") {
            int width = 0;
            ok = number(option, width);
            command.column.width = width;
        } else if (command.kind == Kind::kAddColumn && option == "--caption") {
            ok = rest.Take(1, values) ? (command.column.caption = values[0], true)
                                      : Fail(name + ": --caption needs a text");
        } else if (command.kind == Kind::kCreate && option == "--schema") {
            command.with_schema = true;
            command.new_database = true;
        } else if (command.kind == Kind::kSchema && option == "--new") {
            command.new_database = true;
        } else if (command.kind == Kind::kLocation && option == "--set") {
            if (!rest.Take(8, values)) {
                ok = Fail(name + ": --set needs NAME ADDRESS CITY STATE ZIP PHONE FAX EMAIL");
            } else {
                command.location.emplace();
                std::copy(values.begin(), values.end(), command.location->begin());
            }
        } else if ((command.kind == Kind::kInsert || command.kind == Kind::kUpdate) &&
                   option.rfind("--", 0) != 0) {
            const size_t equals = option.find('=');
            if (equals == std::string::npos || equals == 0) {
                ok = Fail(name + ": expected COLUMN=VALUE, not '" + option + "'");
            } else {
                command.assignments.push_back(
                    {option.substr(0, equals), option.substr(equals + 1)});
            }
        } else {
            ok = Fail(name + ": unexpected argument '" + option + "'");
        }
        if (!ok) {
            return std::nullopt;
        }
    }

    if (command.descending && !command.sort_column) {
        Fail(name + ": --desc needs --sort");
        return std::nullopt;
    }
    if ((command.kind == Kind::kInsert || command.kind == Kind::kUpdate) &&
        command.assignments.empty()) {
        Fail(name + ": give at least one COLUMN=VALUE");
        return std::nullopt;
    }
    // Changing or deleting every row of a table takes an explicit condition.
    if ((command.kind == Kind::kUpdate || command.kind == Kind::kDelete) && command.where.empty()) {
        Fail(name + ": give at least one --where condition");
        return std::nullopt;
    }
    return command;
}

const char* CommandLine::Usage() {
    return "usage: qdmtool COMMAND DB [ARGUMENTS]\n"
           "commands: create, tables, describe, add-table, add-column, select, count,\n"
           "          insert, update, delete, location, rebuild, verify, schema\n"
           "Run 'qdmtool --help' for the details.\n";
}

const char* CommandLine::Help() {
    return R"(qdmtool - administer a database of the point-of-sale system

usage:
  qdmtool create DB [--schema]
      Creates an empty database (DB.qdb, DB.qdf, DB.qix), replacing existing files.
      --schema then declares the retail tables and seeds them as for a new database.
  qdmtool schema DB [--new]
      Declares every table and column of the retail database that DB lacks and
      adds missing identity keys; existing tables, columns and rows are kept.
      --new also seeds a new database's company profile and states.
  qdmtool tables DB
      Prints the table names, one a line, in catalogue order.
  qdmtool describe DB TABLE
      Prints the live columns as CSV: name,type,length,width,precision,scale,key.
  qdmtool add-table DB TABLE
  qdmtool add-column DB TABLE COLUMN TYPE LENGTH [--key] [--precision N] [--scale N]
                     [--width N] [--caption TEXT]
      TYPE 1 and 2: decimal number (length = precision + scale + 1),
      3: integer (length 11), 4: text of LENGTH 1 to 255 characters.
      --key puts the column in the key index (its values may not be empty).
      The display width defaults to the column's length.
  qdmtool select DB TABLE [--where COLUMN OP VALUE]... [--sort COLUMN [--desc]]
                 [--columns C1,C2,...]
      Prints the matching rows as CSV with a header row.
  qdmtool count DB TABLE [--where COLUMN OP VALUE]...
      Prints the number of matching rows.
  qdmtool insert DB TABLE COLUMN=VALUE...
      Adds one row.
  qdmtool update DB TABLE --where COLUMN OP VALUE... COLUMN=VALUE...
      Sets the columns in every matching row; prints the number of rows changed.
  qdmtool delete DB TABLE --where COLUMN OP VALUE...
      Deletes every matching row; prints the number of rows deleted.
  qdmtool location DB [--set NAME ADDRESS CITY STATE ZIP PHONE FAX EMAIL]
      Prints the business's eight location texts as CSV, or replaces them.
  qdmtool rebuild DB
      Compacts the database: drops deleted records and builds a new index.
  qdmtool verify DB
      Checks the data, definition and index files of the closed database
      against each other and prints one line per problem found (nothing when
      they agree).

--where takes a column, one of the operators = < <= > >= <> and a value;
several conditions must all hold. Quote < and > from the shell.

DB is the path of the data file, e.g. shop.qdb or "c:\varnly\varnly.qdb".
The database is opened exclusively: it must not be open in another program.
CSV output follows RFC 4180 (CRLF line ends, fields with commas, quotes or
line breaks in double quotes).

exit status: 0 success; 1 failure (the engine's error text on standard error),
or verify found a problem; 2 usage error.
)";
}

}  // namespace varnly::tools
