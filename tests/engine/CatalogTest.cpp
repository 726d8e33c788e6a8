/*
 * Checks the engine's catalogue of tables and columns, both through its calls and in the raw bytes
 * of the definition file. That file begins with a header of 8906 bytes, which holds the table
 * count, the table names and the location texts; definitions of 12441 bytes follow, so table n
 * starts at 8906 + n * 12441. The fixture opens an empty database, and tests close it after their
 * changes before they look at the bytes. Failed calls return 0, and most checks compare the error
 * text as well.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/Fields.h"
#include "engine/FileFormat.h"
#include "platform/FileSystem.h"
#include "platform/PathMapping.h"
#include "tests/engine/EngineTestSupport.h"

namespace varnly::engine {
namespace {

using testing::EngineTest;
using testing::FieldAt;
using testing::ReadFileBytes;

class CatalogTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Open(engine_, 0);
    }

    // Works on the table "stock", which the test must have appended first. The display width is
    // fixed at 10, the flags are 0 and the caption is null, so the engine falls back to the column
    // name for it.
    int AddColumn(const char* name, int type, int length, int precision = 0, int scale = 0) {
        return engine_.AppendColumn("stock", name, type, 10, length, precision, scale, 0, 0, 0,
                                    nullptr);
    }

    std::string Error() const { return LastError(engine_); }
};

TEST_F(CatalogTest, NewDatabaseHasAnEmptyHeaderAndOneEmptyRootPage) {
    engine_.CloseDatabase();
    const std::string header = ReadFileBytes(DefinitionPath());
    ASSERT_EQ(header.size(), 8906u);
    // Numbers in the definition file are decimal text in fields of 11 bytes; the table count is
    // the first of them.
    EXPECT_EQ(FieldAt(header, 0, 11), "0");
    EXPECT_EQ(ReadFileBytes(IndexPath()).size(), 2720u);
    EXPECT_EQ(ReadFileBytes(data_path_).size(), 0u);
}

TEST_F(CatalogTest, AppendTableStoresTheTrimmedNameInHeaderAndDefinition) {
    ASSERT_EQ(engine_.AppendTable("  stock  "), 1) << Error();
    ASSERT_EQ(engine_.AppendTable("orders"), 1);

    TableDefinition definition;
    int64_t offset = 0;
    // Lookups trim the name and ignore its case, so " STOCK " finds the table stored as "stock".
    ASSERT_EQ(engine_.GetTableDef(" STOCK ", definition, offset), 1);
    EXPECT_EQ(offset, 8906);
    ASSERT_EQ(engine_.GetTableDef("Orders", definition, offset), 1);
    // The second definition follows the first without a gap, at 21347.
    EXPECT_EQ(offset, 8906 + 12441);
    EXPECT_EQ(definition.Name(), "orders");

    // The duplicate check ignores case too, so a name differing only in capitals is refused.
    EXPECT_EQ(engine_.AppendTable("STOCK"), 0);
    EXPECT_EQ(Error(), "AppendTable: Table already exist");
    // This name has 33 characters, one more than fits in a 33-byte slot beside its terminator.
    EXPECT_EQ(engine_.AppendTable("a23456789012345678901234567890123"), 0);
    EXPECT_EQ(Error(), "AppendTable: Table name may not exceed 32 characters.");

    engine_.CloseDatabase();
    const std::string bytes = ReadFileBytes(DefinitionPath());
    ASSERT_EQ(bytes.size(), 8906u + 2 * 12441u);
    EXPECT_EQ(FieldAt(bytes, 0, 11), "2");
    // The name slots start right after the 11-byte count, 33 bytes apart in the order the tables
    // were appended.
    EXPECT_EQ(FieldAt(bytes, 11, 33), "stock");
    EXPECT_EQ(FieldAt(bytes, 11 + 33, 33), "orders");
    EXPECT_EQ(FieldAt(bytes, 8906, 33), "stock");
    EXPECT_EQ(FieldAt(bytes, 8906 + 33, 11), "0");
    EXPECT_EQ(FieldAt(bytes, 8906 + 44, 11), "0");
    // This is the field that SetLastRecord writes; a table without records holds -1.
    EXPECT_EQ(FieldAt(bytes, 8906 + 55, 11), "-1");
}

TEST_F(CatalogTest, TableCountLimitsAndCorruption) {
    verify_on_teardown_ = false;  // the count is damaged on purpose
    // The header has room for 255 names: 11 + 255 * 33 = 8426, which is where the location texts
    // begin.
    for (int i = 0; i < 255; ++i) {
        ASSERT_EQ(engine_.AppendTable(("t" + std::to_string(i)).c_str()), 1) << i << Error();
    }
    EXPECT_EQ(engine_.AppendTable("one_more"), 0);
    EXPECT_EQ(Error(), "AppendTable: MAX TABLES PER DATABASE ALREADY REACHED!");
    TableDefinition definition;
    int64_t offset = 0;
    ASSERT_EQ(engine_.GetTableDef("t254", definition, offset), 1);
    EXPECT_EQ(offset, 8906 + 254 * 12441);

    engine_.CloseDatabase();
    {
        std::fstream file(DefinitionPath(), std::ios::in | std::ios::out | std::ios::binary);
        // The length of 3 includes the NUL, so all three digits of the old "255" are replaced.
        // Without it the last 5 would remain and the count would read as -15.
        file.write("-1\0", 3);
    }
    Open(engine_, 0);
    // The damaged count does not stop the database from opening; it is AppendTable that refuses to
    // go on.
    EXPECT_EQ(engine_.AppendTable("fresh"), 0);
    EXPECT_EQ(Error(), "AppendTable: Database is corrupted, you must rebuild it!");
}

TEST_F(CatalogTest, ColumnLengthsFollowTheirTypes) {
    ASSERT_EQ(engine_.AppendTable("stock"), 1);
    // The stored length depends on the type. Type 3 takes 11 bytes although 0 was asked for; types
    // 1 and 2 go by precision and scale, so 7 and 2 give 10, and 5 and 0 give 6 in spite of the
    // requested 3. Types 4 and 9 keep the requested length.
    const struct {
        const char* name;
        int type, length, precision, scale;
        int stored;  // -1: refused
        const char* error;
    } cases[] = {
        {"qty", 3, 0, 0, 0, 11, nullptr},
        {"price", 1, 0, 7, 2, 10, nullptr},
        {"cost", 2, 3, 5, 0, 6, nullptr},
        {"descr", 4, 255, 0, 0, 255, nullptr},
        {"other", 9, 7, 0, 0, 7, nullptr},
        {"short", 4, 0, 0, 0, -1, "AppendColumn: Column must be between 1 and 255 character long."},
        {"long", 4, 256, 0, 0, -1, "AppendColumn: Column must be between 1 and 255 character long."},
        {"rate", 1, 5, 0, 2, -1, "AppendColumn: Column Precision not specified"},
        {"neg", 7, -3, 0, 0, -1, "AppendColumn: Column length cannot be negative"},
        {"QdmDeletedColumn", 4, 5, 0, 0, -1,
         "AppendColumn: Column name QDMDELETEDCOLUMN is reserved for internal use"},
        {" QTY ", 4, 5, 0, 0, -1, "AppendColumn: Column already exists in the table"},
        {"a23456789012345678901234567890123", 4, 5, 0, 0, -1,
         "AppendColumn: Name length exceeds the maximum allowed for a column name"},
    };
    int expected_length = 0;
    int count = 0;
    // The rows share one table and their order matters: " QTY " is refused because the first row
    // has already added "qty".
    for (const auto& c : cases) {
        const int result = AddColumn(c.name, c.type, c.length, c.precision, c.scale);
        if (c.stored < 0) {
            EXPECT_EQ(result, 0) << c.name;
            EXPECT_EQ(Error(), c.error) << c.name;
            continue;
        }
        ASSERT_EQ(result, 1) << c.name << ": " << Error();
        TableDefinition definition;
        int64_t offset = 0;
        ASSERT_EQ(engine_.GetTableDef("stock", definition, offset), 1);
        // Refused rows do not raise count, so it is the index of the column just added.
        EXPECT_EQ(definition.ColumnLength(count), c.stored) << c.name;
        // The five accepted columns add up to 11 + 10 + 6 + 255 + 7 = 289, which the table length
        // at offset 44 must show.
        expected_length += c.stored;
        ++count;
    }

    engine_.CloseDatabase();
    const std::string bytes = ReadFileBytes(DefinitionPath());
    const size_t def = 8906;
    EXPECT_EQ(FieldAt(bytes, def + 33, 11), std::to_string(count));
    EXPECT_EQ(FieldAt(bytes, def + 44, 11), std::to_string(expected_length));
    // A definition stores its columns attribute by attribute, in arrays of 99 slots. Names start
    // at 66 and captions at 66 + 99 * 33 = 3333, so adding one slot of 33 bytes reaches column 1,
    // "price".
    EXPECT_EQ(FieldAt(bytes, def + 66 + 33, 33), "price");
    EXPECT_EQ(FieldAt(bytes, def + 3333 + 33, 33), "price") << "caption defaults to the name";
    // The number arrays have slots of 11 bytes and so lie 99 * 11 = 1089 bytes apart: 6600, 7689,
    // 8778, 9867 and 10956.
    EXPECT_EQ(FieldAt(bytes, def + 6600 + 11, 11), "10");
    EXPECT_EQ(FieldAt(bytes, def + 7689 + 11, 11), "10");
    EXPECT_EQ(FieldAt(bytes, def + 8778 + 11, 11), "1");
    EXPECT_EQ(FieldAt(bytes, def + 9867 + 11, 11), "7");
    EXPECT_EQ(FieldAt(bytes, def + 10956 + 11, 11), "2");
    // The flags take one byte per column. Four arrays of 99 bytes run from 12045 to 12441, the end
    // of the definition; the first and the last are checked here.
    EXPECT_EQ(bytes[def + 12045 + 1], 'N');
    EXPECT_EQ(bytes[def + 12342 + 1], 'N');
}

TEST_F(CatalogTest, KeyAndCaptionAndFlagsAreStored) {
    ASSERT_EQ(engine_.AppendTable("stock"), 1);
    // The table and column names are trimmed on the way in. The 5 is there to show that a flag
    // need not be 1 to be stored as set.
    ASSERT_EQ(engine_.AppendColumn(" stock ", " code ", 4, 12, 8, 0, 0, 1, 5, 0, "Item Code"), 1)
        << Error();
    TableDefinition definition;
    int64_t offset = 0;
    ASSERT_EQ(engine_.GetTableDef("stock", definition, offset), 1);
    const ColumnDefinition column = definition.Column(0);
    EXPECT_EQ(column.name, "code");
    EXPECT_EQ(column.caption, "Item Code");
    EXPECT_EQ(column.display_width, 12);
    EXPECT_TRUE(column.key);
    EXPECT_TRUE(column.second_flag);
    EXPECT_FALSE(column.third_flag);
    EXPECT_FALSE(column.dropped);
}

// Uses two tables because the limits are separate: "stock" reaches the row length with few
// columns, "wide" the column count with few bytes.
TEST_F(CatalogTest, RecordLengthAndColumnCountLimits) {
    ASSERT_EQ(engine_.AppendTable("stock"), 1);
    for (int i = 0; i < 64; ++i) {
        ASSERT_EQ(AddColumn(("c" + std::to_string(i)).c_str(), 4, 255), 1) << Error();
    }
    // The 64 columns take 16320 bytes and this one 60, which makes 16380. Five more would give
    // 16385 and are refused; four give exactly 16384, which is still allowed.
    ASSERT_EQ(AddColumn("rest", 4, 16380 - 64 * 255), 1) << Error();
    EXPECT_EQ(AddColumn("five", 4, 5), 0);
    EXPECT_EQ(Error(),
              "AppendColumn: Adding the new column causes the table length to exceed the maximum "
              "allowed for a table row. (Max Allowed: 16384 bytes).");
    EXPECT_EQ(AddColumn("four", 4, 4), 1) << Error();

    ASSERT_EQ(engine_.AppendTable("wide"), 1);
    for (int i = 0; i < 99; ++i) {
        ASSERT_EQ(engine_.AppendColumn("wide", ("c" + std::to_string(i)).c_str(), 4, 1, 1, 0, 0,
                                       0, 0, 0, nullptr),
                  1);
    }
    EXPECT_EQ(engine_.AppendColumn("wide", "c99", 4, 1, 1, 0, 0, 0, 0, 0, nullptr), 0);
    EXPECT_EQ(Error(), "AppendColumn: Table reached the maximum# of columns allowed: 99.");
}

TEST_F(CatalogTest, LookupsOfUnknownTablesKeepThePreviousErrorText) {
    EXPECT_EQ(engine_.AppendColumn("nowhere", "x", 4, 1, 1, 0, 0, 0, 0, 0, nullptr), 0);
    EXPECT_EQ(Error(), "AppendColumn: Disk-Read error and/or invalid table name");
    TableDefinition definition;
    int64_t offset = 0;
    // An unknown name returns 0 without setting a text, so the message of the failed AppendColumn
    // is still there. Callers have to go by the result and not by the text. A null or overlong
    // name does set its own message.
    EXPECT_EQ(engine_.GetTableDef("nowhere", definition, offset), 0);
    EXPECT_EQ(Error(), "AppendColumn: Disk-Read error and/or invalid table name");
    EXPECT_EQ(engine_.GetTableDef(nullptr, definition, offset), 0);
    EXPECT_EQ(Error(), "GetTableDef: Table name cannot be NULL.");
    EXPECT_EQ(engine_.GetTableDef("a23456789012345678901234567890123", definition, offset), 0);
    EXPECT_EQ(Error(), "GetTableDef: Table name exceeds maximum length - "
                       "a23456789012345678901234567890123");
}

TEST_F(CatalogTest, UpdateTableDefChecksTheOffsetOfTheNamedTable) {
    verify_on_teardown_ = false;  // the chain head is set to no record on purpose
    ASSERT_EQ(engine_.AppendTable("a"), 1);
    ASSERT_EQ(engine_.AppendTable("b"), 1);
    TableDefinition definition;
    int64_t offset = 0;
    ASSERT_EQ(engine_.GetTableDef("b", definition, offset), 1);
    definition.SetLastRecord(1234);
    // 8906 is where table "a" starts, while the definition is that of "b" at 21347. The mismatch
    // is refused, so a definition cannot overwrite another table's.
    EXPECT_EQ(engine_.UpdateTableDef(definition, 8906), 0);
    EXPECT_EQ(Error(), "UpdateTableDef: Invalid table offset specified");
    ASSERT_EQ(engine_.UpdateTableDef(definition, offset), 1);
    engine_.CloseDatabase();
    // The new value has to appear in the second definition, 55 bytes from its start.
    EXPECT_EQ(FieldAt(ReadFileBytes(DefinitionPath()), 8906 + 12441 + 55, 11), "1234");
}

TEST_F(CatalogTest, LocationTextsRoundTripAndAreCutToTheirFields) {
    LocationInformation in{"Corner Shop", "1 Main St", "Springfield", "IL", "62701",
                           "555-0100",    "555-0101",  std::string(150, 'e')};
    ASSERT_EQ(engine_.SetLocationInformation(in), 1);
    // Closing and opening again makes the texts come back from the file.
    engine_.CloseDatabase();
    Open(engine_, 0);
    LocationInformation out;
    ASSERT_EQ(engine_.GetLocationInformation(out), 1);
    EXPECT_EQ(out.company_name, "Corner Shop");
    EXPECT_EQ(out.fax, "555-0101");
    // The field is 100 bytes long, so 99 of the 150 characters remain beside the terminator. It
    // starts at 8806 and ends at 8906, exactly where the first table definition begins.
    EXPECT_EQ(out.email, std::string(99, 'e'));
    const std::string bytes = ReadFileBytes(DefinitionPath());
    EXPECT_EQ(FieldAt(bytes, 8426, 100), "Corner Shop");
    EXPECT_EQ(FieldAt(bytes, 8676, 50), "Springfield");
    EXPECT_EQ(FieldAt(bytes, 8786, 20), "555-0101");
    EXPECT_EQ(bytes[8806 + 99], '\0') << "the e-mail field keeps its terminator";
}

TEST_F(CatalogTest, OpenCloseCreateStateAndTheWorkFile) {
    // The drive letter becomes a folder under the test root and the backslashes become slashes.
    // The work file exists while the database is open and is removed by CloseDatabase.
    const std::string work = platform::MapPath("c:\\qdmtrans\\VARNLY.rs");
    EXPECT_EQ(work, root_.Path() + "/c/qdmtrans/VARNLY.rs");
    EXPECT_TRUE(platform::FileExists(work));
    // While a database is open, the same object refuses to open, create or export another.
    EXPECT_EQ(engine_.OpenDatabase(data_path_.c_str(), "OTHER", 0, 0, 0), 0);
    EXPECT_EQ(Error(), "OpenDatabase: This object is already connected to a database");
    EXPECT_EQ(engine_.Create(data_path_.c_str()), 0);
    EXPECT_EQ(Error(), "Create: This object is already attached to an open database");
    EXPECT_EQ(engine_.ExportDatabase("a", "b"), 0);

    ASSERT_EQ(engine_.AppendTable("stock"), 1);
    engine_.CloseDatabase();
    EXPECT_FALSE(platform::FileExists(work));
    EXPECT_EQ(engine_.AppendTable("more"), 0);
    EXPECT_EQ(Error(), "AppendTable: No database connection has been established!");

    ASSERT_EQ(engine_.Create(data_path_.c_str()), 1) << "Create truncates an existing database";
    Open(engine_, 0);
    TableDefinition definition;
    int64_t offset = 0;
    // The table appended above is gone, which shows that Create emptied the old files.
    EXPECT_EQ(engine_.GetTableDef("stock", definition, offset), 0);
    engine_.CloseDatabase();
    EXPECT_EQ(engine_.OpenDatabase(root_.File("missing.qdb").c_str(), "W", 0, 0, 0), 0);
    EXPECT_EQ(Error(), "OpenDatabase: Could not open database file");
}

TEST_F(CatalogTest, DrivePathsAreMappedUnderTheRoot) {
    engine_.CloseDatabase();
    // Create does not make missing folders; the same call succeeds once the folder is there.
    ASSERT_EQ(engine_.Create("c:\\varnly\\varnly.qdb"), 0) << "the folder does not exist yet";
    ASSERT_TRUE(platform::MakeFolder(root_.File("c/varnly")));
    ASSERT_EQ(engine_.Create("c:\\varnly\\varnly.qdb"), 1);
    // The definition and index files sit beside the .qdb file under the same name, with the
    // endings .qdf and .qix.
    EXPECT_TRUE(platform::FileExists(root_.File("c/varnly/varnly.qdf")));
    EXPECT_TRUE(platform::FileExists(root_.File("c/varnly/varnly.qix")));
    EXPECT_EQ(engine_.OpenDatabase("c:\\varnly\\varnly.qdb", "VARNLY", 0, 0, 0), 1);
}

}  // namespace
}  // namespace varnly::engine
