#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <map>
#include <iterator>
#include <string>
#include <vector>

#include "engine/IndexFile.h"
#include "engine/StorageEngine.h"
#include "tests/support/TempRoot.h"

extern char** environ;

namespace {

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
        int status = -1;
        std::string out;
        std::string err;
    };

    // Runs qdmtool with the arguments (no shell in between) in the test's
    // root, whose VARNLY_ROOT and TMP it inherits.
    Result Run(const std::vector<std::string>& args) {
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
        std::vector<char*> argv;
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);
        Result result;
        pid_t pid = 0;
        if (posix_spawn(&pid, QDMTOOL_PATH, &actions, nullptr, argv.data(), environ) == 0) {
            int wait_status = 0;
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
        const Result result = Run(args);
        EXPECT_EQ(result.status, 0) << args[0] << ": " << result.err;
        EXPECT_EQ(result.err, "");
        return result.out;
    }

    // customers: id (integer, key), name (text 20, key), city (text 30).
    void MakeCustomers() {
        Ok({"create", db_});
        Ok({"add-table", db_, "customers"});
        Ok({"add-column", db_, "customers", "id", "3", "0", "--key"});
        Ok({"add-column", db_, "customers", "name", "4", "20", "--key"});
        Ok({"add-column", db_, "customers", "city", "4", "30"});
    }

    void InsertCustomers() {
        Ok({"insert", db_, "customers", "id=1", "name=Smith", "city=Paris, France"});
        Ok({"insert", db_, "customers", "id=2", "name=Jones", "city=Say \"hi\""});
        Ok({"insert", db_, "customers", "id=10", "name=adams", "city=Rome"});
        Ok({"insert", db_, "customers", "id=9", "name=Baker", "city=rome"});
    }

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
    EXPECT_EQ(Ok({"describe", db_, "ITEMS"}),
              Csv({"name,type,length,width,precision,scale,key", "price,1,10,12,7,2,N"}));
}

TEST_F(QdmToolTest, CreateWithSchemaDeclaresTheRetailDatabase) {
    Ok({"create", db_, "--schema"});
    // Every table's description equals the checked-in declarations.
    std::ifstream expected_file(EXPECTED_SCHEMA_PATH);
    std::map<std::string, std::vector<std::string>> expected;
    std::vector<std::string> order;
    for (std::string line; std::getline(expected_file, line);) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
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
    EXPECT_EQ(Ok({"tables", db_}), tables);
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

    EXPECT_EQ(Ok({"select", db_, "customers"}),
              Csv({"id,name,city", "1,Smith,\"Paris, France\"", "2,Jones,\"Say \"\"hi\"\"\"",
                   "10,adams,Rome", "9,Baker,rome"}));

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
    EXPECT_EQ(
        Ok({"update", db_, "customers", "--where", "city", "=", "rome", "city=Milan", "name=Zed"}),
        "2\n");
    EXPECT_EQ(Ok({"update", db_, "customers", "--where", "id", "=", "77", "city=Oslo"}), "0\n");
    // A column appended after the rows were written: filling it relocates the record.
    Ok({"add-column", db_, "customers", "zip", "4", "8"});
    EXPECT_EQ(Ok({"update", db_, "customers", "--where", "id", "=", "1", "zip=75001"}), "1\n");
    EXPECT_EQ(Ok({"delete", db_, "customers", "--where", "id", "<=", "2"}), "2\n");

    EXPECT_EQ(Ok({"select", db_, "customers", "--sort", "id"}),
              Csv({"id,name,city,zip", "9,Zed,Milan,", "10,Zed,Milan,"}));
    // The changed keys are found through the index, the old ones are gone.
    EXPECT_EQ(Ok({"count", db_, "customers", "--where", "name", "=", "zed"}), "2\n");
    EXPECT_EQ(Ok({"count", db_, "customers", "--where", "name", "=", "adams"}), "0\n");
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
    EXPECT_EQ(Ok({"location", db_}), expected);
}

TEST_F(QdmToolTest, FailuresExitOneWithTheEngineText) {
    MakeCustomers();
    InsertCustomers();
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
    ASSERT_EQ(holder.OpenDatabase(db_.c_str(), "holder", 0, 0, 0), 1);
    for (const char* command : {"tables", "verify", "rebuild"}) {
        const Result result = Run({command, db_});
        EXPECT_EQ(result.status, 1) << command;
        EXPECT_NE(result.err, "") << command;
    }
}

TEST_F(QdmToolTest, UsageErrorsExitTwo) {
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
    const Result help = Run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("qdmtool verify DB"), std::string::npos);
    EXPECT_EQ(help.err, "");
}

TEST_F(QdmToolTest, VerifyReportsARemovedIndexEntry) {
    MakeCustomers();
    InsertCustomers();
    {
        varnly::engine::IndexFile index;
        ASSERT_TRUE(index.OpenIndexFile(varnly::engine::StorageEngine::IndexPath(db_), false));
        ASSERT_TRUE(index.Remove("customersname" + std::string("Smith") + std::string(15, ' '), 0));
    }
    const Result result = Run({"verify", db_});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out,
              "table customers: live record at 0 has no index entry \"customersnameSmith\"\n");
    EXPECT_NE(result.err.find("1 problem found"), std::string::npos);
}

TEST_F(QdmToolTest, VerifyReportsADamagedRecordMarker) {
    MakeCustomers();
    InsertCustomers();
    // Record 2 starts behind record 1: 89 header bytes and 61 data bytes.
    {
        std::fstream data(db_, std::ios::in | std::ios::out | std::ios::binary);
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
    Ok({"update", db_, "customers", "--where", "id", "=", "2", "zip=10115"});
    Ok({"delete", db_, "customers", "--where", "name", "=", "smith"});
    const std::string before = Ok({"select", db_, "customers"});
    const auto size_before = ReadFile(db_).size();

    Ok({"rebuild", db_});

    EXPECT_EQ(Ok({"verify", db_}), "");
    EXPECT_EQ(Ok({"select", db_, "customers"}), before);
    EXPECT_LT(ReadFile(db_).size(), size_before);
    EXPECT_EQ(Ok({"count", db_, "customers", "--where", "id", ">", "1"}), "3\n");
}

}  // namespace
