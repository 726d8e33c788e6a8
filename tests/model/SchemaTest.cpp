/*
 * Checks what EnsureSchema leaves on disk in three situations: a new database, a second run over a
 * complete one, and an older one that lacks columns and keys. Table layouts are turned into text
 * lines and compared with an expected listing, while seeded rows are read through recordsets. The
 * helpers that look at the files themselves are used after the fixture's connection has been
 * closed. A fixture of its own builds the older database by hand.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/StorageEngine.h"
#include "model/CompanyProfile.h"
#include "model/LocationText.h"
#include "model/SchemaTables.h"
#include "tests/model/ModelTestSupport.h"

namespace varnly::model {
namespace {

using testing::RetailDatabaseTest;

// Reads in binary so that bytes are compared unchanged. A file that cannot be opened gives an
// empty string.
std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// "table,column,type,length,width,precision,scale,key" lines of every live
// column, tables in catalogue order.
std::string DescribeAll(const std::string& path) {
    // Uses a separate engine instead of the fixture's connection; the tests calling this
    // disconnect first.
    engine::StorageEngine engine;
    EXPECT_EQ(engine.OpenDatabase(path.c_str(), "DESCRIBE", 0, 0, 0), 1);
    std::ostringstream out;
    std::vector<std::string> seen;
    for (const TableDeclaration& table : SchemaDeclarations()) {
        // The declarations may name a table more than once. It is described at its first
        // appearance only, because the definition read from the database already holds all its
        // columns.
        if (std::find(seen.begin(), seen.end(), table.name) != seen.end()) {
            continue;
        }
        seen.push_back(table.name);
        engine::TableDefinition definition;
        int64_t offset = 0;
        EXPECT_EQ(engine.GetTableDef(table.name, definition, offset), 1) << table.name;
        for (int j = 0; j < definition.ColumnCount(); ++j) {
            const engine::ColumnDefinition c = definition.Column(j);
            // A dropped column still has an entry in the definition, so it has to be skipped here
            // to keep the listing to live ones.
            if (!c.dropped) {
                out << definition.Name() << ',' << c.name << ',' << c.type << ',' << c.length << ','
                    << c.display_width << ',' << c.precision << ',' << c.scale << ','
                    << (c.key ? 'Y' : 'N') << '\n';
            }
        }
    }
    return out.str();
}

std::string ExpectedSchema() {
    // The path is a macro that the build must define. Blank lines and lines starting with # are
    // left out, and each kept line ends in a newline, so the result can be compared with
    // DescribeAll as one string. The order of the lines therefore matters.
    std::ifstream in(EXPECTED_SCHEMA_PATH);
    std::string line;
    std::string out;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] != '#') {
            out += line + '\n';
        }
    }
    return out;
}

TEST_F(RetailDatabaseTest, NewDatabaseHoldsEveryDeclaredTableAndColumn) {
    connection_.Disconnect();
    EXPECT_EQ(DescribeAll(path_), ExpectedSchema());
}

TEST_F(RetailDatabaseTest, NewDatabaseIsSeeded) {
    ScopedRecordset keys(connection_);
    ASSERT_TRUE(keys.Open("identitykeys"));
    std::vector<std::string> names;
    for (bool row = keys.MoveFirst(); row; row = keys.MoveNext()) {
        names.push_back(keys.Get("keyname"));
        EXPECT_EQ(keys.Get("keyvalue"), "0") << names.back();
    }
    // The lists are compared whole: a missing, extra, repeated or reordered key fails the test.
    EXPECT_EQ(names, std::vector<std::string>(IdentityKeyNames().begin(), IdentityKeyNames().end()));

    ScopedRecordset states(connection_);
    ASSERT_TRUE(states.Open("states"));
    int count = 0;
    // The count is asked of the connection by recordset id, and comes back through the second
    // argument.
    connection_.RecordsetGetRowCount(states.Id(), count);
    EXPECT_EQ(count, 48);
    // The seeded statename holds the abbreviation itself, not a written-out name.
    EXPECT_EQ(Value("states", "abbreviation", "WY", "statename"), "WY");
    // "<missing>" is what the fixture's Value returns when no row matches, so this asserts that
    // the row is absent, not that its name is empty.
    EXPECT_EQ(Value("states", "abbreviation", "KS", "statename"), "<missing>");

    engine::LocationInformation stored;
    ASSERT_EQ(connection_.GetLocationInformation(stored), 1);
    // The stored form must equal the encoded default, while the getter on the next line gives the
    // decoded one.
    EXPECT_EQ(stored.company_name, EncodeLocationText(DefaultCompanyProfile().company_name));
    EXPECT_EQ(GetCompanyProfile(connection_)->email, DefaultCompanyProfile().email);
}

TEST_F(RetailDatabaseTest, SecondRunChangesNoByte) {
    connection_.Disconnect();
    // Joins the bytes of all three database files. It is called only while the connection is
    // closed, before and after the second run.
    const auto snapshot = [&] {
        return FileBytes(path_) + FileBytes(root_.File("varnly.qdf")) + FileBytes(root_.File("varnly.qix"));
    };
    const std::string before = snapshot();
    ASSERT_EQ(connection_.OpenDatabase(path_, "VARNLY"), 1);
    // The fixture passed true for the database it had just created; a database that already has
    // its schema is given false.
    EnsureSchema(connection_, false);
    connection_.Disconnect();
    EXPECT_EQ(snapshot(), before);
}

// A database made before some columns and keys existed.
class OlderDatabaseTest : public ::testing::Test {
protected:
    // Builds the old layout column by column without EnsureSchema: customers lacks most of its
    // columns and identitykeys holds a single key.
    void SetUp() override {
        ASSERT_EQ(connection_.Create(path_), 1);
        ASSERT_EQ(connection_.OpenDatabase(path_, "VARNLY"), 1);
        ASSERT_EQ(connection_.AppendTable("customers"), 1);
        ASSERT_EQ(connection_.AppendColumn("customers", "identitycustomerno", 3, 100, 0, 0, 0, 1, 0, 0), 1);
        ASSERT_EQ(connection_.AppendColumn("customers", "customerfname", 4, 100, 20, 0, 0, 0, 0, 0), 1);
        ASSERT_EQ(connection_.AppendTable("identitykeys"), 1);
        ASSERT_EQ(connection_.AppendColumn("identitykeys", "keyname", 4, 100, 40, 0, 0, 1, 0, 0), 1);
        ASSERT_EQ(connection_.AppendColumn("identitykeys", "keyvalue", 3, 80, 0, 0, 0, 0, 0, 0), 1);
        // Adds one row to each table. The tuple gives the table, its key column and the key value;
        // the blanks around the key name are deliberate, as the test expects it to be recognised
        // all the same.
        for (const auto& [table, column, value] :
             {std::tuple{"customers", "identitycustomerno", "7"},
              std::tuple{"identitykeys", "keyname", " identitycustomerno  "}}) {
            ScopedRecordset rows(connection_);
            ASSERT_TRUE(rows.Open(table));
            ASSERT_TRUE(rows.AddRow());
            ASSERT_TRUE(rows.Set(column, value));
            // The tuple holds plain character pointers, so the name is wrapped in a string to
            // compare its text and not its address.
            if (std::string(table) == "customers") {
                ASSERT_TRUE(rows.Set("customerfname", "Ada"));
            } else {
                ASSERT_TRUE(rows.Set("keyvalue", "57"));
            }
            ASSERT_TRUE(rows.Update());
        }
    }

    // Must stay declared before path_, whose initializer calls it. As members are destroyed in
    // reverse order, the connection also goes before the folder.
    varnly::testing::TempRoot root_;
    std::string path_ = root_.File("old.qdb");
    dbaccess::DatabaseConnection connection_;
};

TEST_F(OlderDatabaseTest, GainsMissingColumnsAndKeysAndKeepsItsValues) {
    EnsureSchema(connection_, false);
    ScopedRecordset customers(connection_);
    ASSERT_TRUE(customers.Open("customers"));
    ASSERT_TRUE(customers.MoveFirst());
    EXPECT_EQ(customers.Get("customerfname"), "Ada");
    EXPECT_EQ(customers.Get("customerlname"), "") << "appended column reads empty in the old row";
    // Writing to the appended column shows that an old row can take a value there, not merely be
    // read as empty.
    ASSERT_TRUE(customers.Set("customerlname", "Lovelace"));
    ASSERT_TRUE(customers.Update());

    ScopedRecordset keys(connection_);
    ASSERT_TRUE(keys.Open("identitykeys"));
    int count = 0;
    connection_.RecordsetGetRowCount(keys.Id(), count);
    // Were the old key taken for a missing one, a second row would be added for it and the count
    // would be 21.
    EXPECT_EQ(count, 20) << "the existing key is recognised despite blanks and case";
    ASSERT_TRUE(keys.MoveFirst());
    // The old counter must keep its 57; a freshly seeded key starts at 0, as the new database
    // shows.
    EXPECT_EQ(keys.Get("keyvalue"), "57");

    connection_.Disconnect();
    std::string described = DescribeAll(path_);
    EXPECT_NE(described.find("customers,customerlname,4,25,100,0,0,N"), std::string::npos);
}

}  // namespace
}  // namespace varnly::model
