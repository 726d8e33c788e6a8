// CSV export and import of tables through qdmtool's commands: the reader's
// rules, a round trip into an empty database, refused files that change
// nothing, and updates by a key column.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TempRoot.h"
#include "tools/CommandLine.h"
#include "tools/CsvReader.h"
#include "tools/ToolCommands.h"

namespace varnly::tools {
namespace {

TEST(CsvReaderTest, ReadsQuotedFieldsAndNamesTheLineOfAFault) {
    CsvReader reader;
    const auto records = reader.Read("a,b\r\n\"x, \"\"y\"\"\",\"two\nlines\"\n\nlast,\r\n");
    ASSERT_TRUE(records) << reader.Error();
    ASSERT_EQ(records->size(), 3u);
    EXPECT_EQ((*records)[1].fields, (std::vector<std::string>{"x, \"y\"", "two\nlines"}));
    EXPECT_EQ((*records)[1].line, 2);
    EXPECT_EQ((*records)[2].fields, (std::vector<std::string>{"last", ""}));
    EXPECT_EQ((*records)[2].line, 5);

    const struct {
        const char* text;
        const char* error;
    } faults[] = {
        {"a,b\nx,y\"z\n", "line 2, column 2: a quote inside an unquoted field"},
        {"a,b\n\"x\"y,z\n", "line 2, column 1: text after a closing quote"},
        {"a\n\"open\nstill open\n", "line 2, column 1: a quoted field is not closed"},
    };
    // One reader takes all the texts in turn, so each failed Read has to replace the error left by
    // the one before.
    for (const auto& fault : faults) {
        EXPECT_FALSE(reader.Read(fault.text)) << fault.text;
        EXPECT_EQ(reader.Error(), fault.error);
    }
}

class CsvTransferTest : public ::testing::Test {
protected:
    struct Result {
        int status = -1;
        std::string out;
        std::string err;
    };

    // Runs the command inside the test process, with string streams in place of the standard ones.
    // Arguments that do not parse give status 2 and the parser's text, which keeps a mistyped
    // command apart from the 1 that a refused import returns.
    Result Run(const std::vector<std::string>& args) {
        CommandLine line;
        const auto command = line.Parse(args);
        if (!command) return {2, "", line.Error()};
        std::ostringstream out;
        std::ostringstream err;
        const int status = ToolCommands(out, err).Run(*command);
        return {status, out.str(), err.str()};
    }
    // Creates the database with the retail tables, as the tests need inventory, department and
    // identitykeys. The check is an EXPECT because an ASSERT cannot be used in a function that
    // returns a value.
    std::string Database(const std::string& name) {
        const std::string path = root_.File(name + ".qdb");
        EXPECT_EQ(Run({"create", path, "--schema"}).status, 0);
        return path;
    }
    // Binary mode keeps the CR LF pairs as given. The unnamed stream is destroyed at the end of
    // its statement, so the text is on file before an import opens the path. A name used twice is
    // overwritten.
    std::string File(const std::string& name, const std::string& text) {
        const std::string path = root_.File(name);
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::string Export(const std::string& db, const std::string& table) {
        const Result result = Run({"export", db, table});
        EXPECT_EQ(result.status, 0) << result.err;
        return result.out;
    }
    std::string Count(const std::string& db, const std::string& table) {
        return Run({"count", db, table}).out;
    }
    // Returns the output as printed, header line included, so a counter at 2 reads "keyvalue",
    // CRLF, "2", CRLF.
    std::string KeyValue(const std::string& db, const std::string& key) {
        return Run({"select", db, "identitykeys", "--where", "keyname", "=", key, "--columns",
                    "keyvalue"})
            .out;
    }

    varnly::testing::TempRoot root_;
};

TEST_F(CsvTransferTest, ExportThenImportIntoAnEmptyDatabaseGivesTheSameRows) {
    const std::string shop = Database("shop");
    // Stored text is Windows-1252: 0xE9 is an e with an acute accent.
    ASSERT_EQ(Run({"insert", shop, "inventory", "identityitemno=1", "itemdescription=Caf\xE9 mug",
                   "scancode=100", "unitprice=3.50"})
                  .status,
              0);
    // The comma and the quotes force the export to quote this field, and the missing unitprice
    // takes an empty value through the round trip.
    ASSERT_EQ(Run({"insert", shop, "inventory", "identityitemno=2",
                   "itemdescription=Bolts, \"large\"", "scancode=200"})
                  .status,
              0);
    ASSERT_EQ(Run({"insert", shop, "department", "identitydeptno=4", "deptdescription=TOOLS",
                   "active=Y"})
                  .status,
              0);
    const std::string items = Export(shop, "inventory");
    EXPECT_NE(items.find("Caf\xC3\xA9 mug"), std::string::npos) << "exported as UTF-8";
    EXPECT_NE(items.find("\"Bolts, \"\"large\"\"\""), std::string::npos);
    const std::string departments = Export(shop, "department");

    const std::string copy = Database("copy");
    const Result imported = Run({"import", copy, "inventory", File("items.csv", items)});
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(imported.out, "2 added, 0 updated\n");
    ASSERT_EQ(Run({"import", copy, "department", File("departments.csv", departments)}).status, 0);
    EXPECT_EQ(Export(copy, "inventory"), items);
    EXPECT_EQ(Export(copy, "department"), departments);
    // Both exports are UTF-8, so their equality does not show which bytes were stored. Select
    // prints the stored bytes, and the accented letter must be the single byte 0xE9 again.
    EXPECT_EQ(Run({"select", copy, "inventory", "--where", "identityitemno", "=", "1",
                   "--columns", "itemdescription"})
                  .out,
              "itemdescription\r\nCaf\xE9 mug\r\n")
        << "stored in the code page";
    EXPECT_EQ(KeyValue(copy, "IDENTITYITEMNO"), "keyvalue\r\n2\r\n")
        << "the imported numbers are never issued again";
    // A single department numbered 4 moves the counter to 4: it follows the highest imported
    // number, not the number of rows.
    EXPECT_EQ(KeyValue(copy, "IDENTITYDEPTNO"), "keyvalue\r\n4\r\n");
}

TEST_F(CsvTransferTest, BadFileChangesNothingAndNamesLineAndColumn) {
    const std::string shop = Database("shop");
    const std::string header = "itemdescription,scancode\r\n";
    const struct {
        const char* what;
        std::string text;
        const char* error;
    } files[] = {
        {"unknown column", "itemdescription,colour\r\nA,red\r\n",
         "line 1, column 2 (colour): no such column in table inventory"},
        {"value too long", header + "A,1\r\nB,1234567890123456789012345678901\r\n",
         "line 3, column 2 (scancode): 31 characters, longer than the column's 30"},
        {"character the code page lacks", header + "A,1\r\nsnow \xE2\x98\x83,2\r\n",
         "line 3, column 1 (itemdescription): holds a character the code page cannot store"},
        {"malformed line", header + "A,1\r\nB,2\"\r\n",
         "line 3, column 2: a quote inside an unquoted field"},
        {"missing field", header + "A,1\r\nB\r\n",
         "line 3, column 2: the line has 1 fields, the header 2"},
        {"empty key", header + "A,1\r\n,2\r\n",
         "line 3, column 1 (itemdescription): a key column may not be empty"},
    };
    // The files share one database, so a row or a raised counter left by one refused import would
    // also show up in the checks after the next.
    for (const auto& file : files) {
        const Result result = Run({"import", shop, "inventory", File("bad.csv", file.text)});
        EXPECT_EQ(result.status, 1) << file.what;
        EXPECT_NE(result.err.find(file.error), std::string::npos) << file.what << ": " << result.err;
        EXPECT_EQ(Count(shop, "inventory"), "0\n") << file.what;
        EXPECT_EQ(KeyValue(shop, "IDENTITYITEMNO"), "keyvalue\r\n0\r\n") << file.what;
    }
}

TEST_F(CsvTransferTest, KeyColumnUpdatesStoredRowsAndNumbersNewOnes) {
    const std::string shop = Database("shop");
    ASSERT_EQ(Run({"insert", shop, "inventory", "identityitemno=7", "itemdescription=HAMMER",
                   "scancode=100", "unitprice=9.99"})
                  .status,
              0);
    // The insert above gave its number explicitly. Setting the counter to 7 as well makes 8 and 9
    // the numbers that the two new rows must get.
    ASSERT_EQ(Run({"update", shop, "identitykeys", "--where", "keyname", "=", "IDENTITYITEMNO",
                   "keyvalue=7"})
                  .status,
              0);
    // The header's mixed case must still match the column names. The file has no identityitemno:
    // scancode 100 is found and keeps number 7, while 300 and 400 are not found and are added.
    const Result result =
        Run({"import", shop, "inventory",
             File("prices.csv", "SCANCODE,ItemDescription,UnitPrice\r\n100,HAMMER,10.99\r\n"
                                "300,SAW,15.00\r\n400,FILE,2.50\r\n"),
             "--key", "scancode"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "2 added, 1 updated\n");
    EXPECT_EQ(Run({"select", shop, "inventory", "--sort", "identityitemno", "--columns",
                   "identityitemno,scancode,unitprice"})
                  .out,
              "identityitemno,scancode,unitprice\r\n7,100,10.99\r\n8,300,15.00\r\n9,400,2.50\r\n");
    EXPECT_EQ(KeyValue(shop, "IDENTITYITEMNO"), "keyvalue\r\n9\r\n");

    // A fault after an updated and an added row leaves both undone.
    const Result bad =
        Run({"import", shop, "inventory",
             File("bad.csv", "scancode,itemdescription,unitprice\r\n100,HAMMER,1.00\r\n"
                             "500,NAIL,0.10\r\n600,,3.00\r\n"),
             "--key", "scancode"});
    EXPECT_EQ(bad.status, 1);
    // The key given is scancode, yet the empty itemdescription is refused, so --key does not lift
    // the rule that the table's own key columns must be filled.
    EXPECT_NE(bad.err.find("line 4, column 2 (itemdescription): a key column may not be empty"),
              std::string::npos)
        << bad.err;
    // Had the first two rows of the bad file stayed, item 7 would cost 1.00 and scancode 500 would
    // be listed. The output must equal that of the earlier select.
    EXPECT_EQ(Run({"select", shop, "inventory", "--sort", "identityitemno", "--columns",
                   "identityitemno,scancode,unitprice"})
                  .out,
              "identityitemno,scancode,unitprice\r\n7,100,10.99\r\n8,300,15.00\r\n9,400,2.50\r\n");
    // The counter goes back as well: the number that the undone row for scancode 500 would have
    // taken is not used up.
    EXPECT_EQ(KeyValue(shop, "IDENTITYITEMNO"), "keyvalue\r\n9\r\n");
}

}  // namespace
}  // namespace varnly::tools
