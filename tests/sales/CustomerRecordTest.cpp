/*
 * Checks the customer record helpers at two levels: validation and picture naming on plain values,
 * then reading and writing against a real customers row. The record functions reach the row
 * through callbacks taking a column name, so the last test can plug in a recordset first and a
 * failing writer later.
 */
#include <gtest/gtest.h>

#include "model/ScopedRecordset.h"
#include "platform/PathMapping.h"
#include "sales/CustomerRecord.h"
#include "tests/model/ModelTestSupport.h"

namespace varnly::sales {
namespace {

// Names made up of blanks count as missing. With both names empty the first-name notice is
// expected, so that name is tested first. Blanks around real text, as in " Ann ", are no reason to
// refuse.
TEST(CustomerRecordTest, OkIsRefusedForAMissingFirstThenLastName) {
    const Notice first{"Please enter a customer first name", "Missing information"};
    const Notice last{"Please enter a customer last name", "Missing information"};
    struct Case {
        const char* first_name;
        const char* last_name;
        std::optional<Notice> refusal;
    } cases[] = {
        {"", "", first},       {"   ", "Smith", first}, {"Ann", "", last},
        {"Ann", "  ", last},   {" Ann ", "Smith", std::nullopt},
    };
    for (const Case& c : cases) {
        CustomerRecord record;
        record.first_name = c.first_name;
        record.last_name = c.last_name;
        EXPECT_EQ(CheckCustomerRecord(record), c.refusal) << c.first_name << "|" << c.last_name;
    }
}

TEST(CustomerRecordTest, PictureIsNamedAfterTheNumberAndFoundInTheImageFolder) {
    EXPECT_EQ(CustomerPictureFileName("12"), "cust12.jpg");
    // The file name is trimmed before it is joined to the folder. The expected value goes through
    // MapPath because a drive-letter path may be spelled differently on the platform running the
    // test.
    EXPECT_EQ(PicturePath("c:\\varnly\\images", "  cust12.jpg "),
              platform::MapPath("c:\\varnly\\images\\cust12.jpg"));
    EXPECT_EQ(PicturePath("/srv/shop/images", "cust3.jpg"), "/srv/shop/images/cust3.jpg");
    // A blank file name gives no path at all, rather than the path of the folder.
    EXPECT_EQ(PicturePath("c:\\varnly\\images", "   "), std::nullopt);
}

using CustomerRowTest = model::testing::RetailDatabaseTest;

TEST_F(CustomerRowTest, RecordIsReadAndWrittenThroughTheRowsColumns) {
    AddRow("customers", {{"identitycustomerno", "5"},
                         {"customerfname", "Ann"},
                         {"customerlname", "Lee"},
                         {"customerstate", "ca"},
                         {"customertelephone", "(555) 123-4567"},
                         {"tax_exempt", "y"},
                         {"tax_exempt_reason", "Charity"},
                         {"picturefilename", "cust5.jpg"}});
    model::ScopedRecordset row(connection_);
    ASSERT_TRUE(row.Filter("identitycustomerno", "=", "5"));
    ASSERT_TRUE(row.Open("customers"));
    ASSERT_TRUE(row.MoveFirst());
    CustomerRecord record =
        ReadCustomerRecord([&](const std::string& column) { return row.Get(column); });
    EXPECT_EQ(record.first_name, "Ann");
    EXPECT_EQ(record.state, "ca");
    EXPECT_EQ(record.telephone, "(555) 123-4567");
    EXPECT_TRUE(record.tax_exempt) << "a stored y counts as exempt";
    EXPECT_EQ(record.picture_file_name, "cust5.jpg");

    record.city = "Fresno";
    ASSERT_TRUE(WriteCustomerRecord(
        [&](const std::string& column, const std::string& value) { return row.Set(column, value); },
        record));
    ASSERT_TRUE(row.Update());
    // The row started with a lowercase y, so reading and writing back normalises the flag to Y.
    EXPECT_EQ(Value("customers", "identitycustomerno", "5", "tax_exempt"), "Y");
    EXPECT_EQ(Value("customers", "identitycustomerno", "5", "customercity"), "Fresno");

    record.tax_exempt = false;
    int writes = 0;
    EXPECT_FALSE(WriteCustomerRecord(
        [&](const std::string& column, const std::string& value) {
            // Counted before the refusal, so the total of 4 is three columns written plus the
            // rejected customercity.
            ++writes;
            return column != "customercity" && row.Set(column, value);
        },
        record));
    EXPECT_EQ(writes, 4) << "the first column that cannot be written ends the writing";
}

}  // namespace
}  // namespace varnly::sales
