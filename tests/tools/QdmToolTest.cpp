/*
 * Runs the built qdmtool as a child process and checks its exit status, output and error text,
 * from declaring tables to rebuilding damaged files. Tests go through Run, or through Ok where the
 * command must succeed, and use one database path in the fixture's temporary root, which
 * MakeCustomers has to set up before InsertCustomers fills it. Some tests open or overwrite the
 * database files themselves between two commands. A derived fixture copies the filled database
 * before a real server starts on the copy, so that the same commands can be replayed locally and
 * over the network and their results compared.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <iterator>
#include <string>
#include <vector>

#include "engine/IndexFile.h"
#include "engine/StorageEngine.h"
#include "tests/server/ServerProcess.h"
#include "tests/support/TempRoot.h"

// POSIX leaves it to the program to declare this variable. It is handed to posix_spawn so that the
// child gets the test's environment.
extern char** environ;

namespace {

// Binary mode keeps CRLF visible to the comparisons. A file that cannot be opened reads as an
// empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Rows as qdmtool prints CSV: every line ends with CRLF.
std::string Csv(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) {
        out += line + "\r\n";
    }
    return out;
}

class QdmToolTest : public ::testing::Test {
protected:
    struct Result {
        // Stays -1 when the tool could not be started or was ended by a signal, so a crash cannot
        // pass for one of the expected statuses 0, 1 and 2.
        int status = -1;
        std::string out;
        std::string err;
    };

    // Runs qdmtool with the arguments (no shell in between) in the test's
    // root, whose VARNLY_ROOT and TMP it inherits.
    Result Run(const std::vector<std::string>& args) {
        // Each run truncates and reuses the same two files, so the texts are read back before Run
        // returns and runs must not overlap. Files also take output of any length without a reader
        // at the other end, which a pipe would need.
        const std::string out_path = root_.File("stdout");
        const std::string err_path = root_.File("stderr");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<std::string> words{QDMTOOL_PATH};
        words.insert(words.end(), args.begin(), args.end());
        // Pointers into words are taken only once the list is complete, because a later insertion
        // could move the strings and leave them dangling. The array has to end with a null
        // pointer.
        std::vector<char*> argv;
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);
        Result result;
        pid_t pid = 0;
        if (posix_spawn(&pid, QDMTOOL_PATH, &actions, nullptr, argv.data(), environ) == 0) {
            int wait_status = 0;
            // Waits for the child to end, so both output files are complete when they are read
            // below.
            if (waitpid(pid, &wait_status, 0) == pid && WIFEXITED(wait_status)) {
                result.status = WEXITSTATUS(wait_status);
            }
        }
        posix_spawn_file_actions_destroy(&actions);
        result.out = ReadFile(out_path);
        result.err = ReadFile(err_path);
        return result;
    }

    // Runs a command that must succeed and returns its output.
    std::string Ok(const std::vector<std::string>& args) {
        // Needs at least one argument, as the failure message names args[0]. A warning on the
        // error stream counts as a failure even when the status is 0. Both checks are EXPECTs, so
        // the test goes on with whatever output there was.
        const Result result = Run(args);
        EXPECT_EQ(result.status, 0) << args[0] << ": " << result.err;
        EXPECT_EQ(result.err, "");
        return result.out;
    }

    // customers: id (integer, key), name (text 20, key), city (text 30).
    void MakeCustomers() {
        // The columns are appended in this order, which is the order describe and select print
        // them in. The --key flag on id and name makes them index columns that may not be empty,
        // while city is neither.
        Ok({"create", db_});
        Ok({"add-table", db_, "customers"});
        Ok({"add-column", db_, "customers", "id", "3", "0", "--key"});
        Ok({"add-column", db_, "customers", "name", "4", "20", "--key"});
        Ok({"add-column", db_, "customers", "city", "4", "30"});
    }

    void InsertCustomers() {
        // The values are chosen for the cases tested later: a comma and quotes that CSV must
        // quote, 10 stored before 9 so that storage order and numeric order differ, and adams,
        // Rome and rome for comparisons that ignore case.
        Ok({"insert", db_, "customers", "id=1", "name=Smith", "city=Paris, France"});
        Ok({"insert", db_, "customers", "id=2", "name=Jones", "city=Say \"hi\""});
        Ok({"insert", db_, "customers", "id=10", "name=adams", "city=Rome"});
        Ok({"insert", db_, "customers", "id=9", "name=Baker", "city=rome"});
    }

    // Must stay declared before db_, whose path is taken from it.
    varnly::testing::TempRoot root_;
    std::string db_ = root_.File("shop.qdb");
};

TEST_F(QdmToolTest, SchemaCommandsDeclareTablesAndColumns) {
    MakeCustomers();
    Ok({"add-table", db_, "items"});
    Ok({"add-column", db_, "items", "price", "1", "0", "--precision", "7", "--scale", "2",
        "--width", "12", "--caption", "Price"});

    EXPECT_EQ(Ok({"tables", db_}), "customers\nitems\n");
    EXPECT_EQ(Ok({"describe", db_, "customers"}),
              Csv({"name,type,length,width,precision,scale,key", "id,3,11,11,0,0,Y",
                   "name,4,20,20,0,0,Y", "city,4,30,30,0,0,N"}));
    // The lengths given as 0 come back as 11 for id and 10 for price. A width that was not given
    // equals the length, as in 20,20 for name, while price keeps its own 12. The upper-case ITEMS
    // must find the table items.
    EXPECT_EQ(Ok({"describe", db_, "ITEMS"}),
              Csv({"name,type,length,width,precision,scale,key", "price,1,10,12,7,2,N"}));
}

TEST_F(QdmToolTest, CreateWithSchemaDeclaresTheRetailDatabase) {
    Ok({"create", db_, "--schema"});
    // Every table's description equals the checked-in declarations.
    std::ifstream expected_file(EXPECTED_SCHEMA_PATH);
    std::map<std::string, std::vector<std::string>> expected;
    // Keeps the tables in the order of the file, since the map sorts them by name and the tables
    // command is compared in declaration order.
    std::vector<std::string> order;
    for (std::string line; std::getline(expected_file, line);) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        // The first field is the table and the rest is the line describe should print: "t,id,3"
        // splits into "t" and "id,3". A line without a comma would make the second substr throw.
        const std::string table = line.substr(0, line.find(','));
        if (expected.find(table) == expected.end()) {
            order.push_back(table);
        }
        expected[table].push_back(line.substr(table.size() + 1));
    }
    std::string tables;
    for (const std::string& table : order) {
        tables += table + "\n";
        std::vector<std::string> lines{"name,type,length,width,precision,scale,key"};
        lines.insert(lines.end(), expected[table].begin(), expected[table].end());
        EXPECT_EQ(Ok({"describe", db_, table}), Csv(lines)) << table;
    }
    // Compares the whole list, so a table missing from the file or from the database is noticed.
    // An expectation file that could not be read fails here too, as its list would be empty.
    EXPECT_EQ(Ok({"tables", db_}), tables);
    // All 20 counters of a new database stand at 0: the count without a filter below is 20 as
    // well.
    EXPECT_EQ(Ok({"count", db_, "identitykeys", "--where", "keyvalue", "=", "0"}), "20\n");
    EXPECT_EQ(Ok({"count", db_, "states"}), "48\n");

    // Running the schema again adds nothing; --new is what seeds the states.
    Ok({"schema", db_});
    EXPECT_EQ(Ok({"count", db_, "identitykeys"}), "20\n");
    EXPECT_EQ(Ok({"count", db_, "states"}), "48\n");
}

TEST_F(QdmToolTest, SelectFiltersSortsAndPicksColumns) {
    MakeCustomers();
    InsertCustomers();

    // Without a filter or a sort the rows come in the order they were inserted, 10 before 9.
    EXPECT_EQ(Ok({"select", db_, "customers"}),
              Csv({"id,name,city", "1,Smith,\"Paris, France\"", "2,Jones,\"Say \"\"hi\"\"\"",
                   "10,adams,Rome", "9,Baker,rome"}));

    // A filter without --sort need not keep the insertion order: the case with two filters expects
    // 2 before 1. Sorting by name ignores case, as adams would come after Baker by byte value. A
    // filter that matches nothing still prints the header line and exits with 0.
    const struct {
        std::vector<std::string> options;
        std::vector<std::string> expected;
    } cases[] = {
        // Key column: an index lookup, numbers compared right-justified.
        {{"--where", "id", ">", "2", "--columns", "id"}, {"id", "9", "10"}},
        {{"--where", "name", "=", "JONES", "--columns", "id"}, {"id", "2"}},
        // Non-key column: a scan, text compared ignoring case.
        {{"--where", "city", "=", "ROME", "--columns", "name"}, {"name", "adams", "Baker"}},
        {{"--where", "city", "<>", "rome", "--where", "id", "<", "10", "--columns", "id,city"},
         {"id,city", "2,\"Say \"\"hi\"\"\"", "1,\"Paris, France\""}},
        {{"--sort", "name", "--columns", "name"}, {"name", "adams", "Baker", "Jones", "Smith"}},
        {{"--sort", "id", "--desc", "--columns", "id,name"},
         {"id,name", "10,adams", "9,Baker", "2,Jones", "1,Smith"}},
        {{"--where", "id", ">=", "100"}, {"id,name,city"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"select", db_, "customers"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        EXPECT_EQ(Ok(args), Csv(c.expected)) << ::testing::PrintToString(c.options);
    }
}

TEST_F(QdmToolTest, CountUpdateAndDeleteReportTheRowsTheyTouched) {
    MakeCustomers();
    InsertCustomers();

    EXPECT_EQ(Ok({"count", db_, "customers"}), "4\n");
    EXPECT_EQ(Ok({"count", db_, "customers", "--where", "city", "=", "rome"}), "2\n");
    // City is both the filter and one of the changed columns, and still both rows are updated.
    // They end up with the same name, so a key column may hold duplicates.
    EXPECT_EQ(
        Ok({"update", db_, "customers", "--where", "city", "=", "rome", "city=Milan", "name=Zed"}),
        "2\n");
    // An update that matches no row is a success that reports 0.
    EXPECT_EQ(Ok({"update", db_, "customers", "--where", "id", "=", "77", "city=Oslo"}), "0\n");
    // A column appended after the rows were written: filling it relocates the record.
    Ok({"add-column", db_, "customers", "zip", "4", "8"});
    EXPECT_EQ(Ok({"update", db_, "customers", "--where", "id", "=", "1", "zip=75001"}), "1\n");
    // Deletes record 1 after its relocation, so neither the old place nor the new one may show up
    // in the select below.
    EXPECT_EQ(Ok({"delete", db_, "customers", "--where", "id", "<=", "2"}), "2\n");

    // Rows written before zip was added, and not filled since, print it as an empty last field.
    EXPECT_EQ(Ok({"select", db_, "customers", "--sort", "id"}),
              Csv({"id,name,city,zip", "9,Zed,Milan,", "10,Zed,Milan,"}));
    // The changed keys are found through the index, the old ones are gone.
    EXPECT_EQ(Ok({"count", db_, "customers", "--where", "name", "=", "zed"}), "2\n");
    EXPECT_EQ(Ok({"count", db_, "customers", "--where", "name", "=", "adams"}), "0\n");
    // No output means that verify found the index and the record chains in agreement after the key
    // changes, the relocation and the deletes.
    EXPECT_EQ(Ok({"verify", db_}), "");
}

TEST_F(QdmToolTest, LocationIsSetAndReadAsCsv) {
    MakeCustomers();
    Ok({"location", db_, "--set", "Acme, Inc", "1 Main St", "Springfield", "IL", "62701",
        "555-0100", "555-0101", "shop@example.com"});
    const std::string expected =
        Csv({"company_name,address,city,state,zip_code,telephone,fax,email",
             "\"Acme, Inc\",1 Main St,Springfield,IL,62701,555-0100,555-0101,shop@example.com"});
    EXPECT_EQ(Ok({"location", db_}), expected);

    // A state of 20 characters does not fit its 20-byte field with the NUL.
    const Result refused =
        Run({"location", db_, "--set", "A", "B", "C", std::string(20, 'S'), "Z", "T", "F", "E"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("state may hold at most 19 characters"), std::string::npos);
    // The refusal covers the whole set: the other seven texts would have fitted, yet none of them
    // was stored.
    EXPECT_EQ(Ok({"location", db_}), expected);
}

TEST_F(QdmToolTest, FailuresExitOneWithTheEngineText) {
    MakeCustomers();
    InsertCustomers();
    // Some cases mark a boundary: "=<" is no spelling of "<=", a key set to a single blank counts
    // as NULL, and 256 is the first text length beyond the limit of 255. An unknown column is
    // named by --sort and --columns, but in --where it only makes the opening fail with a general
    // text.
    const struct {
        std::vector<std::string> args;
        std::string text;
    } cases[] = {
        {{"select", db_, "nope"}, "Table nope does not exist"},
        {{"select", db_, "customers", "--where", "id", "=<", "1"},
         "RecordsetAddFilterColumn: Invalid comparison operator - valid operators are "
         "[=,<,<=,>,>=,<>]"},
        {{"select", db_, "customers", "--where", "id", "=", ""},
         "RecordsetAddFilterColumn: Column value cannot be null"},
        {{"select", db_, "customers", "--where", "zip", "=", "1"},
         "RecordsetOpen: Error generating result set"},
        {{"select", db_, "customers", "--sort", "zip"}, "RecordsetSort: Invalid column name: zip"},
        {{"select", db_, "customers", "--columns", "id,zip"}, "Table customers has no column zip"},
        {{"insert", db_, "customers", "name=Kim"},
         "RecordsetAreAllKeysPopulated: id cannot be NULL"},
        {{"insert", db_, "customers", "id=5", "name=Kim", "zip=1"},
         "RecordsetSetFieldValue: Invalid column name: zip"},
        {{"update", db_, "customers", "--where", "id", "=", "1", "name= "},
         "RecordsetAreAllKeysPopulated: name cannot be NULL"},
        {{"add-table", db_, "customers"}, "AppendTable: Table already exist"},
        {{"add-column", db_, "customers", "note", "4", "256"},
         "AppendColumn: Column must be between 1 and 255 character long."},
        {{"describe", root_.File("missing.qdb"), "customers"},
         "OpenDatabase: Could not open database file"},
    };
    for (const auto& c : cases) {
        const Result result = Run(c.args);
        EXPECT_EQ(result.status, 1) << c.text;
        // The whole error output is compared, so a second message or a usage text after the
        // engine's own would fail the test.
        EXPECT_EQ(result.err, "qdmtool: " + c.text + "\n");
    }
    // Nothing of the refused changes reached the table.
    EXPECT_EQ(Ok({"count", db_, "customers"}), "4\n");
    EXPECT_EQ(Ok({"select", db_, "customers", "--where", "id", "=", "1", "--columns", "name"}),
              Csv({"name", "Smith"}));
}

TEST_F(QdmToolTest, ADatabaseOpenElsewhereIsRefused) {
    MakeCustomers();
    varnly::engine::StorageEngine holder;
    // The test process holds the database, and holder stays in scope to the end, so each child
    // below meets files that are already open. A return value of 1 means the open succeeded.
    ASSERT_EQ(holder.OpenDatabase(db_.c_str(), "holder", 0, 0, 0), 1);
    for (const char* command : {"tables", "verify", "rebuild"}) {
        const Result result = Run({command, db_});
        EXPECT_EQ(result.status, 1) << command;
        EXPECT_NE(result.err, "") << command;
    }
    // The recordset commands open it through a connection, which keeps no
    // reason for an open that failed.
    const Result count = Run({"count", db_, "customers"});
    EXPECT_EQ(count.status, 1);
    EXPECT_EQ(count.err, "qdmtool: cannot open the database " + db_ + "\n");
}

TEST_F(QdmToolTest, UsageErrorsExitTwo) {
    // The database is not created here. The faults must therefore be found in the arguments alone,
    // because a command that got as far as opening the file would exit with 1. Update and delete
    // without --where are among them, so a forgotten filter does not change the whole table.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"bogus"},
        {"select", db_},
        {"select", db_, "customers", "--where", "id", "="},
        {"select", db_, "customers", "--desc"},
        {"select", db_, "customers", "--columns", "id,,name"},
        {"count", db_, "customers", "--sort", "id"},
        {"insert", db_, "customers"},
        {"insert", db_, "customers", "id"},
        {"update", db_, "customers", "city=Oslo"},
        {"update", db_, "customers", "--where", "id", "=", "1"},
        {"delete", db_, "customers"},
        {"add-column", db_, "customers", "id", "integer", "0"},
        {"add-column", db_, "customers", "id", "3", "-1"},
        {"add-column", db_, "customers", "id", "3", "0", "--scale"},
        {"location", db_, "--set", "only", "three", "texts"},
        {"verify", db_, "extra"},
    };
    for (const auto& args : cases) {
        const Result result = Run(args);
        EXPECT_EQ(result.status, 2) << ::testing::PrintToString(args);
        EXPECT_NE(result.err.find("usage: qdmtool"), std::string::npos);
        EXPECT_EQ(result.out, "");
    }
    // Help that was asked for goes to the output with status 0, while the usage text after an
    // error goes to the error stream.
    const Result help = Run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("qdmtool verify DB"), std::string::npos);
    EXPECT_EQ(help.err, "");
}

// Both settings commit every change (full also waits for the disk); any
// other word, or none, is a usage error that touches nothing.
TEST_F(QdmToolTest, DurabilityChoosesFullOrNormalAndRefusesAnythingElse) {
    MakeCustomers();
    Ok({"--durability", "full", "insert", db_, "customers", "id=1", "name=Smith"});
    // The word is accepted in upper case too. The option stands before the command word in all
    // these runs.
    Ok({"--durability", "NORMAL", "insert", db_, "customers", "id=2", "name=Jones"});
    Ok({"--durability", "normal", "update", db_, "customers", "--where", "id", "=", "1", "city=Rome"});
    EXPECT_EQ(Ok({"--durability", "full", "select", db_, "customers", "--sort", "id"}),
              Csv({"id,name,city", "1,Smith,Rome", "2,Jones,"}));
    EXPECT_FALSE(std::filesystem::exists(root_.File("shop.qjl"))) << "no journal is left behind";

    // The second case ends right after the option, and the third passes an empty word, which must
    // not be taken for a default.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--durability", "fast", "insert", db_, "customers", "id=3", "name=Lee"},
          std::vector<std::string>{"--durability"},
          std::vector<std::string>{"--durability", "", "count", db_, "customers"}}) {
        const Result result = Run(args);
        EXPECT_EQ(result.status, 2) << ::testing::PrintToString(args);
        EXPECT_NE(result.err.find("--durability needs full or normal"), std::string::npos) << result.err;
    }
    // Still 2: the insert of id 3 with the unknown setting was refused before it changed anything.
    EXPECT_EQ(Ok({"count", db_, "customers"}), "2\n");
    EXPECT_EQ(Ok({"verify", db_}), "");
}

TEST_F(QdmToolTest, VerifyReportsARemovedIndexEntry) {
    MakeCustomers();
    InsertCustomers();
    {
        // The inner block closes the index file before qdmtool needs it.
        varnly::engine::IndexFile index;
        ASSERT_TRUE(index.OpenIndexFile(varnly::engine::StorageEngine::IndexPath(db_), false));
        // An index key is the table name, the column name and the value filled with blanks to the
        // column's length, so Smith takes 15 blanks to reach 20. The 0 is the offset of the record
        // it belongs to, here the first in the file.
        ASSERT_TRUE(index.Remove("customersname" + std::string("Smith") + std::string(15, ' '), 0));
    }
    const Result result = Run({"verify", db_});
    EXPECT_EQ(result.status, 1);
    // The findings go to the output and their number to the error stream. The key is printed
    // without its trailing blanks.
    EXPECT_EQ(result.out,
              "table customers: live record at 0 has no index entry \"customersnameSmith\"\n");
    EXPECT_NE(result.err.find("1 problem found"), std::string::npos);
}

TEST_F(QdmToolTest, VerifyReportsADamagedRecordMarker) {
    MakeCustomers();
    InsertCustomers();
    // Record 2 starts behind record 1: 89 header bytes and 61 data bytes.
    {
        // Opening for reading and writing keeps the contents, while writing alone would empty the
        // file. The block ends before verify runs, so the changed byte has been written by then.
        std::fstream data(db_, std::ios::in | std::ios::out | std::ios::binary);
        // The data bytes are the column lengths 11 + 20 + 30 = 61, and 89 + 61 = 150. Rows have a
        // fixed size, so record 3 starts at 300, the offset named in the second finding.
        data.seekp(150);
        data.put('X');
    }
    const Result result = Run({"verify", db_});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.out.find("data file: no record marker at offset 150"), std::string::npos)
        << result.out;
    // The chain of customers runs through the damaged record.
    EXPECT_NE(result.out.find("table customers: the record at 300 points at 150, which is not a "
                              "record header"),
              std::string::npos)
        << result.out;
}

TEST_F(QdmToolTest, RebuildKeepsTheLiveRowsAndVerifiesClean) {
    MakeCustomers();
    InsertCustomers();
    Ok({"add-column", db_, "customers", "zip", "4", "8"});
    // Filling the new column moves row 2 and leaves its old place unused, and the delete below
    // leaves a dead record. This is the space the rebuild must win back for the file to shrink.
    Ok({"update", db_, "customers", "--where", "id", "=", "2", "zip=10115"});
    Ok({"delete", db_, "customers", "--where", "name", "=", "smith"});
    const std::string before = Ok({"select", db_, "customers"});
    const auto size_before = ReadFile(db_).size();

    Ok({"rebuild", db_});

    EXPECT_EQ(Ok({"verify", db_}), "");
    // Content and order of the rows must both survive, as the two outputs are compared as a whole.
    EXPECT_EQ(Ok({"select", db_, "customers"}), before);
    EXPECT_LT(ReadFile(db_).size(), size_before);
    // Looks up a key column, so the rebuilt index has to find ids 2, 9 and 10.
    EXPECT_EQ(Ok({"count", db_, "customers", "--where", "id", ">", "1"}), "3\n");
}

TEST_F(QdmToolTest, RebuildOfADamagedRecordSaysHowManyRecordsItLeftOut) {
    MakeCustomers();
    InsertCustomers();
    // Record 2's table name, behind its 8-byte marker and 2 more bytes.
    {
        std::fstream data(db_, std::ios::in | std::ios::out | std::ios::binary);
        // Offset 163 is the fourth letter of the name, which turns customers into cusXomers. The
        // marker at 150 stays intact, so unlike the damage in the verify test this record is still
        // recognised but belongs to no known table.
        data.seekp(150 + 10 + 3);
        data.put('X');
    }
    const Result result = Run({"rebuild", db_});
    EXPECT_EQ(result.status, 1) << "a loss is no success";
    EXPECT_NE(result.err.find(": rebuilt, but 1 record could not be read and was left out"),
              std::string::npos)
        << result.err;
    // The status was 1 because a row was lost, but the database itself is rebuilt: verify finds
    // nothing and the other three rows are there.
    EXPECT_EQ(Ok({"verify", db_}), "");
    EXPECT_EQ(Ok({"count", db_, "customers"}), "3\n");
}

// A loopback port that nothing listens on: bound, read and released again.
int UnusedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address leaves the port at 0, which asks the system to pick a free one.
    // getsockname then tells which port it was.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    // Stays 0 when bind or getsockname fails.
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    ::close(fd);
    return port;
}

// The arguments with DB placed after the command word.
std::vector<std::string> WithDatabase(std::vector<std::string> args, const std::string& db) {
    // Needs a command word in front: "count", "customers" becomes "count", DB, "customers". The
    // list is taken by value, so the caller's script stays usable for the second run.
    args.insert(args.begin() + 1, db);
    return args;
}

TEST_F(QdmToolTest, ServerOptionUsageErrorsExitTwo) {
    // No server is started in this test. The refusals must come before a connection is tried,
    // since a failed connection exits with 1 and not with 2.
    const struct {
        std::vector<std::string> args;
        std::string text;  // a part of the message
    } cases[] = {
        // Commands that need the files themselves.
        {{"create", db_}, "create: cannot be used with --server"},
        {{"schema", db_}, "schema: cannot be used with --server"},
        {{"tables", db_}, "tables: cannot be used with --server"},
        {{"describe", db_, "customers"}, "describe: cannot be used with --server"},
        {{"add-table", db_, "t"}, "add-table: cannot be used with --server"},
        {{"add-column", db_, "t", "c", "3", "0"}, "add-column: cannot be used with --server"},
        {{"rebuild", db_}, "rebuild: cannot be used with --server"},
        {{"verify", db_}, "verify: cannot be used with --server"},
        // No column list comes over the network.
        {{"select", db_, "customers"}, "with --server give the columns to print with --columns"},
        // A "~" would split the request's fields.
        {{"select", db_, "customers", "--columns", "id,a~b"}, "'a~b' cannot be sent"},
        {{"count", db_, "cus~tomers"}, "'cus~tomers' cannot be sent"},
        // The command's own usage errors still come first.
        {{"describe", db_}, "describe: missing arguments"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"--server", "127.0.0.1:5001"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Result result = Run(args);
        EXPECT_EQ(result.status, 2) << c.text;
        EXPECT_NE(result.err.find(c.text), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("usage: qdmtool"), std::string::npos);
        EXPECT_EQ(result.out, "");
    }

    const std::vector<std::string> bad_addresses = {
        // Missing or malformed parts.
        "", "localhost", ":5001", "localhost:",
        // Ports outside 1 .. 65535 or not a plain number.
        "localhost:0", "localhost:65536", "localhost:http", "localhost:-1", "localhost:+80",
        // Addresses that are not dotted IPv4 addresses, names that are not host names.
        "256.1.1.1:5001", "1.2.3:5001", "1.2.3.4.5:5001", "[::1]:5001", "bad_host:5001",
        "-shop:5001", "shop..lan:5001", "shop.:5001",
    };
    for (const std::string& address : bad_addresses) {
        const Result result = Run({"--server", address, "count", db_, "customers"});
        EXPECT_EQ(result.status, 2) << address;
        EXPECT_NE(result.err.find("--server needs HOST:PORT"), std::string::npos) << address;
    }
    // The option needs a value and has to stand before the command word. Behind it, even a valid
    // address is a usage error.
    const std::vector<std::vector<std::string>> misplaced = {
        {"--server"},
        {"count", db_, "customers", "--server", "127.0.0.1:5001"},
    };
    for (const auto& args : misplaced) {
        EXPECT_EQ(Run(args).status, 2) << ::testing::PrintToString(args);
    }
}

TEST_F(QdmToolTest, AnUnreachableServerExitsOneWithAMessage) {
    const std::string address = "127.0.0.1:" + std::to_string(UnusedPort());
    for (const char* host_name : {"127.0.0.1", "localhost"}) {
        // Puts the host in front of the colon and the port, so with port 4000 the second round
        // uses localhost:4000. Both rounds aim at the same closed port, once by number and once by
        // name.
        const std::string target = host_name + address.substr(address.find(':'));
        const Result result = Run({"--server", target, "count", db_, "customers"});
        EXPECT_EQ(result.status, 1) << target;
        EXPECT_EQ(result.err, "qdmtool: cannot connect to the database server at " + target + "\n");
        EXPECT_EQ(result.out, "");
    }
}

// The customers database served by a real qdmserver on loopback.
class QdmToolServerTest : public QdmToolTest {
protected:
    // Runs before each test body and leaves the server stopped, so the copies are taken while
    // nothing holds the files and a test can work locally first.
    void SetUp() override {
        MakeCustomers();
        InsertCustomers();
        // The server gets its own copy, so that both modes start from the same data.
        for (const char* extension : {".qdb", ".qdf", ".qix"}) {
            // The three files make up one database and have to be copied together, since the index
            // and the definitions belong to exactly this data file.
            std::filesystem::copy_file(root_.File(std::string("shop") + extension),
                                       root_.File(std::string("served") + extension));
        }
    }

    void StartServer() {
        // Port 0 lets the server pick a free port, which is read back for address_. Until then
        // address_ is empty, so RunOnServer must come later. A failed ASSERT leaves only this
        // helper, not the calling test.
        ASSERT_TRUE(server_.Start({"--database", served_, "--port", "0"})) << server_.Log();
        address_ = "127.0.0.1:" + std::to_string(server_.Port());
    }

    // The server holds the files shared while a client is connected; local
    // mode wants them exclusively, so it runs once the server has stopped.
    void StopServer() {
        // The server must react to SIGTERM by ending in order, with status 0 and within five
        // seconds.
        server_.Signal(SIGTERM);
        EXPECT_EQ(server_.WaitForExit(std::chrono::seconds(5)), 0) << server_.Log();
    }

    Result RunOnServer(const std::vector<std::string>& args) {
        std::vector<std::string> words{"--server", address_};
        // Gives --server, the address, the command word, DB and then the rest, as the option has
        // to come first and DB belongs behind the command.
        const std::vector<std::string> with_db = WithDatabase(args, served_);
        words.insert(words.end(), with_db.begin(), with_db.end());
        return Run(words);
    }

    std::string served_ = root_.File("served.qdb");
    varnly::server::testing::ServerProcess server_;
    std::string address_;
};

TEST_F(QdmToolServerTest, EveryCommandGivesTheLocalResultsThroughTheServer) {
    // Reads and changes in order, failures included; each must give the same
    // output, error text and status both ways.
    const std::vector<std::vector<std::string>> script = {
        {"select", "customers", "--columns", "id,name,city"},
        {"select", "customers", "--where", "id", ">", "2", "--columns", "id"},
        {"select", "customers", "--where", "city", "=", "ROME", "--columns", "name"},
        {"select", "customers", "--where", "city", "<>", "rome", "--where", "id", "<", "10",
         "--columns", "id,city"},
        {"select", "customers", "--sort", "name", "--desc", "--columns", "name,id"},
        {"select", "customers", "--where", "id", ">=", "100", "--columns", "id,name"},
        {"count", "customers"},
        {"count", "customers", "--where", "name", "=", "JONES"},
        {"insert", "customers", "id=20", "name=Lee", "city=Oslo, \"Norway\""},
        {"insert", "customers", "name=Kim"},
        {"insert", "customers", "id=5", "name=Kim", "zip=1"},
        {"update", "customers", "--where", "city", "=", "rome", "city=Milan", "name=Zed"},
        {"update", "customers", "--where", "id", "=", "77", "city=Oslo"},
        {"update", "customers", "--where", "id", "=", "1", "name= "},
        {"delete", "customers", "--where", "id", "<=", "2"},
        {"select", "customers", "--sort", "id", "--columns", "id,name,city"},
        {"count", "customers", "--where", "name", "=", "zed"},
        {"select", "customers", "--sort", "zip", "--columns", "id"},
        {"select", "customers", "--where", "id", "=<", "1", "--columns", "id"},
        {"select", "customers", "--where", "id", "=", "", "--columns", "id"},
        {"location", "--set", "Acme, Inc", "1 Main St", "Springfield", "IL", "62701", "555-0100",
         "555-0101", "shop@example.com"},
        {"location", "--set", "A", "B", "C", std::string(20, 'S'), "Z", "T", "F", "E"},
        {"location"},
    };
    // The whole script runs locally on db_ first and the results are kept. Each step works on what
    // the earlier ones left, so the order must be the same in both runs, and the copy must not
    // have been changed before.
    std::vector<Result> local;
    for (const auto& args : script) {
        local.push_back(Run(WithDatabase(args, db_)));
    }
    StartServer();
    for (size_t i = 0; i < script.size(); ++i) {
        const Result remote = RunOnServer(script[i]);
        const std::string step = ::testing::PrintToString(script[i]);
        // The error text joins the status message to show why a step failed only on the server.
        EXPECT_EQ(remote.status, local[i].status) << step << remote.err;
        EXPECT_EQ(remote.out, local[i].out) << step;
        EXPECT_EQ(remote.err, local[i].err) << step;
    }
    // The script covers successes and failures alike.
    EXPECT_EQ(local[11].out, "2\n");
    EXPECT_EQ(local[15].out, Csv({"id,name,city", "9,Zed,Milan", "10,Zed,Milan",
                                  "20,Lee,\"Oslo, \"\"Norway\"\"\""}));
    EXPECT_EQ(local[9].status, 1);
    EXPECT_EQ(local[9].err, "qdmtool: RecordsetAreAllKeysPopulated: id cannot be NULL\n");
    // Must come before the local commands below, which need the served files for themselves.
    StopServer();

    // Both databases now hold the same rows, and the served one is sound.
    EXPECT_EQ(Ok({"select", served_, "customers"}), Ok({"select", db_, "customers"}));
    EXPECT_EQ(Ok({"location", served_}), Ok({"location", db_}));
    EXPECT_EQ(Ok({"verify", served_}), "");
}

TEST_F(QdmToolServerTest, FailuresThroughTheServerCarryItsText) {
    StartServer();
    // Local mode words these faults differently, as "Table nope does not exist" and "Table
    // customers has no column zip". They are therefore kept out of the script that compares both
    // modes.
    const struct {
        std::vector<std::string> args;
        std::string text;
    } cases[] = {
        // No table definitions travel: the server's engine names the fault.
        {{"select", "nope", "--columns", "id"}, "RecordsetOpen: Error reading the table header"},
        {{"count", "nope"}, "RecordsetOpen: Error reading the table header"},
        {{"select", "customers", "--columns", "id,zip"},
         "RecordsetGetFieldValue: Invalid column name: zip"},
        // No matching row: the names are checked against a row of the table.
        {{"select", "customers", "--where", "id", ">", "100", "--columns", "id,zip"},
         "RecordsetGetFieldValue: Invalid column name: zip"},
    };
    for (const auto& c : cases) {
        const Result result = RunOnServer(c.args);
        EXPECT_EQ(result.status, 1) << c.text;
        EXPECT_EQ(result.err, "qdmtool: " + c.text + "\n");
        EXPECT_EQ(result.out, "");
    }
    // A host name is resolved; DB is not sent, so any path names the served database.
    const Result by_name = Run({"--server", "localhost:" + std::to_string(server_.Port()), "count",
                                root_.File("not-there.qdb"), "customers"});
    // The path given does not exist, so a tool that tried to open it locally would exit with 1.
    // The count of 4 comes from the served copy, which the failed commands above left unchanged.
    EXPECT_EQ(by_name.status, 0) << by_name.err;
    EXPECT_EQ(by_name.out, "4\n");
}

}  // namespace
