/*
 * Runs the stock, customer, supplier and company profile operations against a freshly created
 * retail database. Rows are seeded through the base fixture, one operation is called, and the
 * outcome is read back either through the matching getter or straight from the table. Reading the
 * table directly shows what was really stored, such as a cut stock figure or encoded text, which a
 * getter could hide.
 */
#include "model/RecordOperations.h"

#include <gtest/gtest.h>

#include "model/CompanyProfile.h"
#include "tests/model/ModelTestSupport.h"

namespace varnly::model {
namespace {

using testing::RetailDatabaseTest;

class RecordOperationsTest : public RetailDatabaseTest {
protected:
    // Stock is passed as text so that a test can seed a fraction. The group flag defaults to "N",
    // a plain item whose own stock is adjusted.
    void AddItem(const std::string& number, const std::string& stock, const char* group = "N") {
        AddRow("inventory", {{"identityitemno", number},
                             {"itemdescription", "item " + number},
                             {"currentinventory", stock},
                             {"groupitem", group}});
    }
    std::string Stock(const std::string& number) {
        return Value("inventory", "identityitemno", number, "currentinventory");
    }
};

TEST_F(RecordOperationsTest, PlainItemStockChangesAndTheFractionIsCut) {
    AddItem("5", "10.75");
    // 10.75 - 2 = 8.75, which is stored as 8.
    EXPECT_TRUE(AdjustInventory(connection_, "5", -2));
    EXPECT_EQ(Stock("5"), "8");
    EXPECT_TRUE(AdjustInventory(connection_, "5", 3));
    // The second change starts from the stored 8, not from 8.75, so the fraction lost earlier does
    // not come back: 8 + 3 = 11.
    EXPECT_EQ(Stock("5"), "11");
    EXPECT_FALSE(AdjustInventory(connection_, "6", 1)) << "no such item";
}

TEST_F(RecordOperationsTest, GroupItemScalesItsComponentsAndKeepsItsOwnStock) {
    AddItem("1", "20");
    AddItem("2", "10");
    AddItem("9", "4", "Y");
    // Each row says how many of a component one unit of group 9 holds, and the quantity may be a
    // fraction.
    AddRow("inventory_groups", {{"identitygroupno", "9"}, {"identityitemno", "1"}, {"quantity", "2"}});
    AddRow("inventory_groups", {{"identitygroupno", "9"}, {"identityitemno", "2"}, {"quantity", "0.5"}});
    // Item 77 has no inventory row. The adjustment must pass over it and still succeed for the
    // other components.
    AddRow("inventory_groups", {{"identitygroupno", "9"}, {"identityitemno", "77"}, {"quantity", "1"}});
    EXPECT_TRUE(AdjustInventory(connection_, "9", -3));
    // Three groups sold take 3 x 2 = 6 from the first component: 20 - 6 = 14.
    EXPECT_EQ(Stock("1"), "14");
    EXPECT_EQ(Stock("2"), "8") << "10 - 1.5 = 8.5, cut to 8";
    // A group's own figure stays put; only its components move.
    EXPECT_EQ(Stock("9"), "4");
}

TEST_F(RecordOperationsTest, CustomersAndSuppliersAreReadAndSuppliersAdded) {
    AddRow("customers", {{"identitycustomerno", "12"},
                         {"customerfname", "Ada"},
                         {"customerlname", "Lovelace"},
                         {"customercity", "London"},
                         {"tax_exempt", "Y"}});
    const std::optional<CustomerSummary> customer = GetCustomer(connection_, "12");
    ASSERT_TRUE(customer);
    EXPECT_EQ(customer->last_name, "Lovelace");
    EXPECT_EQ(customer->tax_exempt, "Y");
    EXPECT_FALSE(GetCustomer(connection_, "13"));

    SupplierRecord supplier;
    supplier.account_number = "ACC-1";
    supplier.name = "Acme Wholesale";
    supplier.city = "Dayton";
    supplier.contact_email = "orders@acme.example";
    supplier.active = "Y";
    ASSERT_TRUE(AddSupplier(connection_, supplier));
    // AddSupplier writes the number it assigned back into the record passed in, so the caller's
    // object changes.
    EXPECT_EQ(supplier.supplier_number, "1");
    const std::optional<SupplierSummary> read = GetSupplier(connection_, "1");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->name, "Acme Wholesale");
    EXPECT_EQ(read->city, "Dayton");
    // Read by column name from the table, which also checks where the field was stored.
    EXPECT_EQ(Value("suppliers", "identitysupplierno", "1", "contactemail"), "orders@acme.example");
    // The same record is added again, still carrying number 1. That number is replaced by a new
    // one, and the equal name and account number do not stop the insert.
    ASSERT_TRUE(AddSupplier(connection_, supplier));
    EXPECT_EQ(supplier.supplier_number, "2");
}

TEST_F(RecordOperationsTest, CompanyProfileIsStoredEncodedAndRefusedWhenTooLong) {
    CompanyProfile profile = DefaultCompanyProfile();
    profile.company_name = "O'Brien's \"Corner\" Shop";
    ASSERT_EQ(SetCompanyProfile(connection_, profile), SaveProfileResult::kSaved);
    engine::LocationInformation stored;
    ASSERT_EQ(connection_.GetLocationInformation(stored), 1);
    // The connection returns the text as stored, while GetCompanyProfile below decodes it; both
    // views are needed to show that encoding happens on the way in and is undone on the way out.
    EXPECT_EQ(stored.company_name.find('\''), std::string::npos);
    EXPECT_EQ(GetCompanyProfile(connection_)->company_name, profile.company_name);

    CompanyProfile too_long = profile;
    too_long.state = "N'Y'N'Y";  // 4 + 3 x 5 = 19 bytes fit; one more apostrophe would not
    EXPECT_EQ(SetCompanyProfile(connection_, too_long), SaveProfileResult::kSaved);
    // The city is changed together with the overlong state, so a save that wrote some fields
    // before refusing would show up in the last check.
    too_long.city = "x";
    // Four letters and four apostrophes make 4 + 4 x 5 = 24 bytes, over the 19 that fit.
    too_long.state = "N'Y'N'Y'";
    EXPECT_EQ(SetCompanyProfile(connection_, too_long), SaveProfileResult::kTooLong);
    EXPECT_EQ(GetCompanyProfile(connection_)->city, profile.city) << "nothing was written";
}

}  // namespace
}  // namespace varnly::model
