/*
 * Peels a command line from the front in three layers: Parse strips --durability, ParseWithServer
 * strips --server, and ParseCommand reads the command word, its positional arguments and its
 * options. The table kCommands ties command words to kinds and positional counts, and an Arguments
 * cursor walks what follows the positionals. The result travels back outwards, and the two outer
 * layers add to it what they stripped. A usage error leaves its message in error_ through Fail and
 * comes back as an empty optional.
 */
#include "tools/CommandLine.h"

#include <arpa/inet.h>

#include <algorithm>
#include <charconv>
#include <string_view>
#include <utility>

namespace varnly::tools {

namespace {

using Kind = ToolCommand::Kind;

// One row of the table behind ParseCommand. The database argument counts as positional, so
// `positional` is at least 1 and args[1] may be read once the count has been checked.
struct CommandName {
    std::string_view name;
    Kind kind;
    size_t positional;  // arguments after the command word before any option
};

// Holds a row for every Kind but kHelp, and ParseWithServer relies on that when it dereferences
// FindCommand's result. As an example of the counts, add-column has 5 positionals, DB TABLE COLUMN
// TYPE LENGTH, so its options begin at args[6].
constexpr CommandName kCommands[] = {
    {"create", Kind::kCreate, 1},        {"tables", Kind::kTables, 1},
    {"describe", Kind::kDescribe, 2},    {"add-table", Kind::kAddTable, 2},
    {"add-column", Kind::kAddColumn, 5}, {"select", Kind::kSelect, 2},
    {"count", Kind::kCount, 2},          {"insert", Kind::kInsert, 2},
    {"update", Kind::kUpdate, 2},        {"delete", Kind::kDelete, 2},
    {"location", Kind::kLocation, 1},    {"rebuild", Kind::kRebuild, 1},
    {"verify", Kind::kVerify, 1},        {"schema", Kind::kSchema, 1},
    {"export", Kind::kExport, 2},        {"import", Kind::kImport, 3},
    {"demo", Kind::kDemo, 1},
};

// A whole argument holding a non-negative decimal integer.
std::optional<int> ParseCount(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars is content with a numeric prefix, so the stop position must be compared with the
    // end: "12x" stops at the x and is refused. A number too large for int sets the error, and
    // "-5" parses but fails the sign test.
    if (text.empty() || error != std::errc() || stop != end || value < 0) {
        return std::nullopt;
    }
    return value;
}

// Searches by kind, where ParseCommand searches by word. Null for a kind without a row, such as
// kHelp.
const CommandName* FindCommand(Kind kind) {
    const auto found =
        std::find_if(std::begin(kCommands), std::end(kCommands),
                     [kind](const CommandName& entry) { return entry.kind == kind; });
    return found != std::end(kCommands) ? found : nullptr;
}

bool IsDottedAddress(std::string_view host) {
    in_addr address{};
    // inet_pton needs a null-terminated string, which a view does not promise, hence the copy. It
    // returns 1 only for four complete decimal parts, so 1.2.3 is refused.
    return ::inet_pton(AF_INET, std::string(host).c_str(), &address) == 1;
}

// Dot-separated labels of 1 to 63 letters, digits and hyphens, no label
// beginning or ending with a hyphen, 253 characters at most.
bool IsHostName(std::string_view host) {
    if (host.empty() || host.size() > 253) {
        return false;
    }
    while (true) {
        const size_t dot = host.find('.');
        // For the last label find() gives npos, and substr() then takes all that is left.
        const std::string_view label = host.substr(0, dot);
        // Plain range tests keep the answer independent of the locale and of whether char is
        // signed.
        const bool letters = std::all_of(label.begin(), label.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                   c == '-';
        });
        // The empty test must come first, because front() and back() need at least one character.
        // It also refuses "a..b" and a trailing dot, both of which produce an empty label.
        if (label.empty() || label.size() > 63 || !letters || label.front() == '-' ||
            label.back() == '-') {
            return false;
        }
        if (dot == std::string_view::npos) {
            return true;
        }
        host.remove_prefix(dot + 1);
    }
}

// A name that cannot go to the server: the request would not keep its fields.
bool CannotTravel(std::string_view name) {
    // One of these characters anywhere in the name is enough. CheckServerCommand applies the test
    // to names and operators, not to values.
    return name.find_first_of("~\x02\x03") != std::string_view::npos;
}

// Walks the options of one command, one argument at a time.
class Arguments {
public:
    // Keeps a reference to the list, which must outlive this object. `first` may equal the list's
    // size, when no options follow, but must not exceed it, or the unsigned subtraction in Take(n)
    // would wrap.
    Arguments(const std::vector<std::string>& args, size_t first) : args_(args), next_(first) {}

    bool Done() const { return next_ >= args_.size(); }
    const std::string& Peek() const { return args_[next_]; }
    // Makes no range check, so Done() must be false beforehand. The returned reference points into
    // the argument list and stays valid while later arguments are taken.
    const std::string& Take() { return args_[next_++]; }
    // Takes the n arguments an option needs; false when fewer are left.
    bool Take(size_t n, std::vector<std::string>& out) {
        // On a shortage nothing is consumed and `out` keeps its former content.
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

// The result is false in every case, so a caller can store the message and signal the failure in
// one expression, as in `ok = Fail(...)`.
bool CommandLine::Fail(std::string text) {
    error_ = std::move(text);
    return false;
}

std::optional<ToolCommand> CommandLine::Parse(const std::vector<std::string>& all_args) {
    error_.clear();
    // --durability MODE may stand before everything else.
    std::vector<std::string> args = all_args;
    std::optional<engine::Durability> durability;
    if (!args.empty() && args[0] == "--durability") {
        // A missing mode becomes an empty optional, just like one that ParseDurability turns down,
        // so a single check covers both.
        durability = args.size() >= 2 ? engine::ParseDurability(args[1]) : std::nullopt;
        if (!durability) {
            Fail("--durability needs full or normal");
            return std::nullopt;
        }
        // Brings --server or the command word back to args[0]. As this happens once and first, a
        // --durability placed after --server is taken for a command word and refused.
        args.erase(args.begin(), args.begin() + 2);
    }
    std::optional<ToolCommand> parsed = ParseWithServer(args);
    // Without the option the command keeps the kFull it was initialized with.
    if (parsed && durability) {
        parsed->durability = *durability;
    }
    return parsed;
}

// Parses the command as if it were local and only then asks whether the server can run it, so a
// malformed command is reported ahead of an unsuitable one.
std::optional<ToolCommand> CommandLine::ParseWithServer(const std::vector<std::string>& args) {
    if (args.empty() || args[0] != "--server") {
        return ParseCommand(args);
    }
    if (args.size() < 2) {
        Fail("--server needs HOST:PORT");
        return std::nullopt;
    }
    std::optional<ServerAddress> server = ParseServerAddress(args[1]);
    if (!server) {
        Fail("--server needs HOST:PORT (a dotted address or a host name, and a port of 1 to "
             "65535), not '" +
             args[1] + "'");
        return std::nullopt;
    }
    std::optional<ToolCommand> command =
        ParseCommand(std::vector<std::string>(args.begin() + 2, args.end()));
    // Help has no row in kCommands, so it must leave before FindCommand's result is dereferenced
    // below. It goes back without a server address.
    if (!command || command->kind == Kind::kHelp) {
        return command;
    }
    if (!CheckServerCommand(std::string(FindCommand(command->kind)->name), *command)) {
        return std::nullopt;
    }
    command->server = std::move(server);
    return command;
}

// Needs the finished ToolCommand, because it looks at the kind, the columns and the conditions
// together. When it returns false the message is already stored.
bool CommandLine::CheckServerCommand(const std::string& name, const ToolCommand& command) {
    if (!CanUseServer(command.kind)) {
        return Fail(name + ": cannot be used with --server; it works on the database files");
    }
    // Without a table definition over the network there is no column list to
    // fall back on.
    if (command.kind == Kind::kSelect && command.columns.empty()) {
        return Fail(name +
                    ": with --server give the columns to print with --columns (the server "
                    "does not send a table's column list)");
    }
    // These are views into `command`, which outlives the list, so no text is copied.
    std::vector<std::string_view> names;
    if (!command.table.empty()) {
        names.push_back(command.table);
    }
    for (const WhereCondition& condition : command.where) {
        names.push_back(condition.column);
        // The operator is tested like a name. The condition's value is left out, because a '~' in
        // a value is accepted and travels as a blank, as Help() tells the user.
        names.push_back(condition.op);
    }
    if (command.sort_column) {
        names.push_back(*command.sort_column);
    }
    names.insert(names.end(), command.columns.begin(), command.columns.end());
    for (const Assignment& assignment : command.assignments) {
        names.push_back(assignment.column);
    }
    for (const std::string_view text : names) {
        if (CannotTravel(text)) {
            return Fail(name + ": '" + std::string(text) +
                        "' cannot be sent to the server: names may not hold '~'");
        }
    }
    return true;
}

std::optional<ServerAddress> CommandLine::ParseServerAddress(std::string_view text) {
    // Splits at the last colon: "shop-server:7000" gives the host "shop-server" and port 7000. In
    // "a:b:80" the host becomes "a:b", which IsHostName refuses for its colon.
    const size_t colon = text.rfind(':');
    if (colon == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view host = text.substr(0, colon);
    const std::optional<int> port = ParseCount(text.substr(colon + 1));
    // ParseCount lets through 0 and anything up to the largest int, so both bounds are needed.
    if (!port || *port < 1 || *port > 65535) {
        return std::nullopt;
    }
    // Digits and dots only make an address, which must then be a valid one.
    const bool numeric = host.find_first_not_of("0123456789.") == std::string_view::npos;
    // Without the numeric case 1.2.3 would pass as a host name, since labels may consist of digits
    // alone. An empty host counts as numeric too, as it holds no other character, and
    // IsDottedAddress then refuses it.
    if (numeric ? !IsDottedAddress(host) : !IsHostName(host)) {
        return std::nullopt;
    }
    return ServerAddress{std::string(host), *port};
}

bool CommandLine::CanUseServer(Kind kind) {
    switch (kind) {
        case Kind::kSelect:
        case Kind::kCount:
        case Kind::kInsert:
        case Kind::kUpdate:
        case Kind::kDelete:
        case Kind::kLocation:
            return true;
        // A newly added Kind lands here and is refused with --server until it is listed above.
        default:
            return false;
    }
}

// Takes the positionals from fixed places, then the options in whatever order they come, matching
// each against the command's kind. Rules that involve several options wait until the loop has seen
// them all.
std::optional<ToolCommand> CommandLine::ParseCommand(const std::vector<std::string>& args) {
    ToolCommand command;
    if (args.empty()) {
        Fail("no command given");
        return std::nullopt;
    }
    // Tested ahead of the table because help needs no database argument. Whatever follows the word
    // is ignored.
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
    // The list is not empty here, so the subtraction cannot wrap. This check also covers the
    // direct reads of args[1] to args[5] below, as none of them uses an index above the command's
    // positional count.
    if (args.size() - 1 < found->positional) {
        Fail(name + ": missing arguments");
        return std::nullopt;
    }
    command.kind = found->kind;
    command.database = args[1];
    if (found->positional >= 2) {
        command.table = args[2];
    }
    if (command.kind == Kind::kImport) {
        command.csv_file = args[3];
    }

    // Starts behind the command word and the positionals; for import, which has 3, that is
    // args[4].
    Arguments rest(args, 1 + found->positional);
    // Shared by all options. A successful Take replaces the content, so a value has to be stored
    // before the next option is read.
    std::vector<std::string> values;
    // Reads the one number that follows an option. On failure `out` stays as it was and the
    // message is set.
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
    // The commands that accept --where. With the others the option reaches the last branch of the
    // loop and is reported as unexpected.
    const bool filters = command.kind == Kind::kSelect || command.kind == Kind::kExport ||
                         command.kind == Kind::kCount ||
                         command.kind == Kind::kUpdate || command.kind == Kind::kDelete;

    if (command.kind == Kind::kAddColumn) {
        ColumnSpec& column = command.column;
        column.name = args[3];
        // Only the form of the numbers is tested here, not whether the type exists or the length
        // suits it.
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
        // Refers to an element of args, not of `values`, so it stays intact while a branch takes
        // further arguments.
        const std::string& option = rest.Take();
        bool ok = true;
        if (filters && option == "--where") {
            // The three arguments are taken unseen, so a comparison value may itself begin with
            // "--". Each further --where adds a condition.
            if (!rest.Take(3, values)) {
                ok = Fail(name + ": --where needs COLUMN OP VALUE");
            } else {
                command.where.push_back({values[0], values[1], values[2]});
            }
        } else if (command.kind == Kind::kSelect && option == "--sort") {
            // The comma expression stores the column and yields true, matching the bool that Fail
            // returns. A second --sort replaces the first.
            ok = rest.Take(1, values) ? (command.sort_column = values[0], true)
                                      : Fail(name + ": --sort needs a column");
        } else if (command.kind == Kind::kSelect && option == "--desc") {
            command.descending = true;
        } else if (command.kind == Kind::kSelect && option == "--columns") {
            if (!rest.Take(1, values)) {
                ok = Fail(name + ": --columns needs a list of columns");
            } else {
                // A view of values[0], so nothing may be taken into `values` inside this loop.
                // "A,B" yields A, then B, where no comma is left and the loop breaks. "A,,B" and
                // "A," both run into an empty name and fail.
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
        } else if (command.kind == Kind::kImport && option == "--key") {
            ok = rest.Take(1, values) ? (command.key_column = values[0], true)
                                      : Fail(name + ": --key needs a column");
        } else if (command.kind == Kind::kDemo && option == "--items") {
            // When an option is not given, its field keeps the initial value from DemoOptions.
            ok = number(option, command.demo.items);
        } else if (command.kind == Kind::kDemo && option == "--days") {
            ok = number(option, command.demo.days);
        } else if (command.kind == Kind::kDemo && option == "--seed") {
            // The number is read as int and converted afterwards, which loses nothing because
            // ParseCount refuses negatives. After a failure the whole command is dropped, so the 0
            // stored then is not used.
            int seed = 0;
            ok = number(option, seed);
            command.demo.seed = static_cast<unsigned>(seed);
        } else if (command.kind == Kind::kAddColumn && option == "--key") {
            command.column.key = true;
        } else if (command.kind == Kind::kAddColumn && option == "--precision") {
            ok = number(option, command.column.precision);
        } else if (command.kind == Kind::kAddColumn && option == "--scale") {
            ok = number(option, command.column.scale);
        } else if (command.kind == Kind::kAddColumn && option == "--width") {
            int width = 0;
            ok = number(option, width);
            // Assigned only when the option occurs, which keeps a width of 0 distinct from no
            // width at all.
            command.column.width = width;
        } else if (command.kind == Kind::kAddColumn && option == "--caption") {
            ok = rest.Take(1, values) ? (command.column.caption = values[0], true)
                                      : Fail(name + ": --caption needs a text");
        } else if (command.kind == Kind::kCreate && option == "--schema") {
            // Creating with the schema implies a new database, so both flags are set. The schema
            // command sets only the second, and only on --new.
            command.with_schema = true;
            command.new_database = true;
        } else if (command.kind == Kind::kSchema && option == "--new") {
            command.new_database = true;
        } else if (command.kind == Kind::kLocation && option == "--set") {
            if (!rest.Take(8, values)) {
                ok = Fail(name + ": --set needs NAME ADDRESS CITY STATE ZIP PHONE FAX EMAIL");
            } else {
                // The eight strings must exist before std::copy can write to them. Take(8) has
                // made sure that `values` holds exactly as many.
                command.location.emplace();
                std::copy(values.begin(), values.end(), command.location->begin());
            }
        } else if ((command.kind == Kind::kInsert || command.kind == Kind::kUpdate) &&
                   option.rfind("--", 0) != 0) {
            // Splits at the first '=', so the value may contain more of them: NOTE=a=b sets NOTE
            // to a=b. NAME= assigns an empty text, while =x names no column and is refused.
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
        // Stopping at the first error keeps its message from being replaced by a later one.
        if (!ok) {
            return std::nullopt;
        }
    }

    // Can only be judged after the loop, because --desc may stand before --sort.
    if (command.descending && !command.sort_column) {
        Fail(name + ": --desc needs --sort");
        return std::nullopt;
    }
    // Comes before the --where check, so an update that lacks both is told about the assignments
    // first.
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

// The command words are typed out here and in Help(), separately from kCommands, so adding or
// renaming a command means changing all three.
const char* CommandLine::Usage() {
    return "usage: qdmtool [--durability full|normal] [--server HOST:PORT] COMMAND DB [ARGUMENTS]\n"
           "commands: create, tables, describe, add-table, add-column, select, count,\n"
           "          insert, update, delete, location, rebuild, verify, schema,\n"
           "          export, import, demo\n"
           "Run 'qdmtool --help' for the details.\n";
}

const char* CommandLine::Help() {
    // A raw string: backslashes, quotes and line breaks are printed as typed. A closing
    // parenthesis directly followed by a double quote would end it, so the text must not contain
    // that pair.
    return R"(qdmtool - administer a database of the point-of-sale system

usage:
  qdmtool [--durability full|normal] [--server HOST:PORT] COMMAND DB [ARGUMENTS]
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
  qdmtool export DB TABLE [--where COLUMN OP VALUE]...
      Prints the matching rows with every live column as CSV with a header row,
      the stored text converted to UTF-8.
  qdmtool import DB TABLE FILE [--key COLUMN]
      Loads a UTF-8 CSV file whose header row names columns of TABLE (ignoring
      case), all or nothing: an unknown column, a value longer than its column,
      a character the database cannot store or a malformed line is reported
      with its line and column and nothing is written. With --key, a row whose
      COLUMN value is stored already updates that row; the others are added.
      New inventory, department, category and vendor rows without a number
      get the next numbers of their identity key.
  qdmtool location DB [--set NAME ADDRESS CITY STATE ZIP PHONE FAX EMAIL]
      Prints the business's eight location texts as CSV, or replaces them.
  qdmtool rebuild DB
      Compacts the database: drops deleted records and builds a new index.
  qdmtool verify DB
      Checks the data, definition and index files of the closed database
      against each other and prints one line per problem found (nothing when
      they agree).
  qdmtool demo DB [--items N] [--days D] [--seed S]
      Creates DB afresh (replacing existing files) with the retail schema and a
      demo shop: N items (200) with vendors, prices and stock, a few group
      items, customers, employees, and D days (30) up to today of sales,
      refunds and credits stored as the register stores them. The same seed S
      (1) gives the same shop. Prints the administrator's user name and a new
      password to log in with.

--where takes a column, one of the operators = < <= > >= <> and a value;
several conditions must all hold. Quote < and > from the shell.

DB is the path of the data file, e.g. shop.qdb or "c:\varnly\varnly.qdb".
Without --server the database is opened exclusively: it must not be open in
another program (a server holds it open while it has clients).
CSV output follows RFC 4180 (CRLF line ends, fields with commas, quotes or
line breaks in double quotes).

--server HOST:PORT, given before the command, runs select, count, insert,
update, delete and location through the database server at HOST (a dotted
address or a host name) and PORT instead of opening the files. DB must still
be given but is not sent: the server serves its own database. select then
needs --columns, since the server sends no column lists. Failure texts come
from the server; texts come back trimmed of blanks, and a "~" in a value
travels as a blank. The other commands work on the files and refuse --server.

Every change is all or nothing: a command that fails or is killed leaves the
database as it was, and the next open rolls back a change cut off by a crash.
--durability full (the default) also makes each change wait until it is on the
disk, so that it survives a power cut; normal skips that wait.

exit status: 0 success; 1 failure (the engine's error text on standard error),
or verify found a problem; 2 usage error.
)";
}

}  // namespace varnly::tools
