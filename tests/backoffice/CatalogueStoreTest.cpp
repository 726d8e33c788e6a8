// Adding categories, departments and items through the catalogue's store, the
// lists the dialogs offer, the refused deletes and the tax group sums.

#include <gtest/gtest.h>

#include "backoffice/CatalogueLists.h"
#include "backoffice/CatalogueStore.h"
#include "backoffice/TaxGroups.h"
#include "tests/model/ModelTestSupport.h"

namespace varnly::backoffice {
namespace {

// Calls the store functions directly on a test database, without any dialog, and checks both what
// they return and the rows they leave. Adding a category or department gives either the new number
// or a refusal with the message for the user. The delete checks return nothing when the row is
// free and a message with counts when other rows refer to it. New numbers are drawn from stored
// keys rather than from the rows present, so each test counts from 1.
class CatalogueStoreTest : public model::testing::RetailDatabaseTest {};

TEST_F(CatalogueStoreTest, CategoryNamesAreUniquePerType) {
    EXPECT_EQ(AddCategory(connection_, kStockCategories, "TOOLS").number, "1");
    // The name differs from the stored one only in case and is still taken as a duplicate.
    const AddOutcome again = AddCategory(connection_, kStockCategories, "tools");
    EXPECT_FALSE(again.number);
    EXPECT_EQ(again.refusal, (UserMessage{"Category already exists!", ""}));
    // The same name is allowed under another type. Both types draw from one number sequence, so
    // this category gets 2 and not 1.
    EXPECT_EQ(AddCategory(connection_, kBankCategories, "TOOLS").number, "2");
    EXPECT_EQ(CategoriesOfType(connection_, kStockCategories),
              (std::vector<Choice>{{"1", "TOOLS"}}));
    EXPECT_EQ(Value("categories", "identitycategoryno", "2", "categorytype"), "BANK");
}

TEST_F(CatalogueStoreTest, DepartmentFromTheItemDialogIsAlwaysActive) {
    // The fourth value is the active flag. It is given as "N" here to show that the add ignores it
    // and stores "Y".
    DepartmentRecord department{"HARDWARE", "ANN", "AISLE 3", "N", "NOTE"};
    EXPECT_EQ(AddDepartment(connection_, department).number, "1");
    EXPECT_EQ(Value("department", "identitydeptno", "1", "active"), "Y");
    EXPECT_EQ(Value("department", "identitydeptno", "1", "description"), "NOTE");
    EXPECT_EQ(AddDepartment(connection_, department).refusal,
              (UserMessage{"Department name already exists!", ""}));
    AddRow("department", {{"identitydeptno", "7"}, {"deptdescription", "OLD"}, {"active", "N"}});
    // The new department gets 2, not 8: the number comes from the key, which knows nothing of the
    // row 7 inserted by hand.
    EXPECT_EQ(AddDepartment(connection_, {"OLD", "", "", "Y", ""}).number, "2") << "an inactive name is free";
    // Department 7 is also called OLD but is inactive, so the name appears once, with the new
    // number.
    EXPECT_EQ(ActiveDepartments(connection_),
              (std::vector<Choice>{{"1", "HARDWARE"}, {"2", "OLD"}}));
}

TEST_F(CatalogueStoreTest, MissingIdentityKeyAddsNothing) {
    {
        // Removes the key row that item numbers are drawn from, so that the add below has no
        // number to give.
        model::ScopedRecordset keys(connection_);
        ASSERT_TRUE(keys.Filter("keyname", "=", "IDENTITYITEMNO"));
        ASSERT_TRUE(keys.Open("identitykeys"));
        int direction = 0;
        ASSERT_TRUE(keys.MoveFirst());
        ASSERT_TRUE(connection_.RecordsetDeleteCurrentRow(keys.Id(), direction));
        ASSERT_TRUE(keys.Update());
    }
    ItemRecord item;
    item.name = "BOLT";
    EXPECT_FALSE(StoreNewItem(connection_, item));
    // A failed add must leave no row behind, not even one without a number.
    EXPECT_EQ(CountReferences(connection_, "inventory", "itemdescription", "BOLT"), 0);
}

TEST_F(CatalogueStoreTest, NewItemsTakeTheNextNumbers) {
    ItemRecord item;
    item.name = "BOLT";
    item.initial_inventory = "6";
    EXPECT_EQ(StoreNewItem(connection_, item), "1");
    // The same record is stored twice without complaint: the store does not check item names for
    // duplicates, and each call draws a fresh number.
    EXPECT_EQ(StoreNewItem(connection_, item), "2");
    EXPECT_EQ(Value("inventory", "identityitemno", "2", "currentinventory"), "6");
    EXPECT_EQ(Value("inventory", "identityitemno", "2", "picturefilename"), "item2.jpg");
}

TEST_F(CatalogueStoreTest, DeleteIsRefusedWhileRowsReferToIt) {
    // None of the three numbers is referred to yet, and no refusal means the delete may go ahead.
    EXPECT_EQ(DepartmentDeleteRefusal(connection_, "4"), std::nullopt);
    EXPECT_EQ(CategoryDeleteRefusal(connection_, "5"), std::nullopt);
    EXPECT_EQ(VendorDeleteRefusal(connection_, "6"), std::nullopt);
    // All three items are in department 4, but only item 1 is in category 5; the others are in 8.
    // This gives a count of 3 and a count of 1, and so both the plural and the singular wording.
    for (const char* number : {"1", "2", "3"}) {
        AddRow("inventory", {{"identityitemno", number},
                             {"itemdescription", std::string("ITEM ") + number},
                             {"identitydeptno", "4"},
                             {"identitycategoryno", number[0] == '1' ? "5" : "8"}});
    }
    AddRow("item_suppliers", {{"identityitemno", "1"}, {"identitysupplierno", "6"}});
    AddRow("item_suppliers", {{"identityitemno", "2"}, {"identitysupplierno", "6"}});
    AddRow("purchase_order_header",
           {{"identityorderno", "1"}, {"identitysupplierno", "6"}, {"sdate", "20240101"}});
    EXPECT_EQ(DepartmentDeleteRefusal(connection_, "4"),
              (UserMessage{"This department cannot be deleted: 3 inventory items refer to it.",
                           "Cannot Delete"}));
    EXPECT_EQ(CategoryDeleteRefusal(connection_, "5"),
              (UserMessage{"This category cannot be deleted: 1 inventory item refers to it.",
                           "Cannot Delete"}));
    // References from two tables are counted separately and joined in one sentence, each with its
    // own singular or plural.
    EXPECT_EQ(VendorDeleteRefusal(connection_, "6")->text,
              "This vendor cannot be deleted: 2 item vendor entries and 1 purchase order still "
              "refer to it.");
    // Numbers are compared whole: the rows for department 4 must not hold back department 40.
    EXPECT_EQ(DepartmentDeleteRefusal(connection_, "40"), std::nullopt);
}

TEST_F(CatalogueStoreTest, TaxGroupPercentIsTheSumOfItsItems) {
    AddRow("taxitem", {{"identitysalestaxno", "3"}, {"taxname", "STATE"}, {"percent", "6.25"}});
    AddRow("taxitem", {{"identitysalestaxno", "3"}, {"taxname", "CITY"}, {"percent", "1.25"}});
    AddRow("taxitem", {{"identitysalestaxno", "4"}, {"taxname", "OTHER"}, {"percent", "2"}});
    // 6.25 + 1.25 = 7.50. The 2 percent row belongs to group 4 and must stay out of the sum.
    EXPECT_EQ(TaxPercentText(TaxItemTotal(connection_, "3")), "7.50");
    EXPECT_EQ(TaxPercentText(0.005), "0.01") << "rounded, not cut";
    EXPECT_TRUE(DeleteTaxItems(connection_, "3"));
    EXPECT_EQ(CountReferences(connection_, "taxitem", "identitysalestaxno", "3"), 0);
    // The item of the other group must survive the delete.
    EXPECT_EQ(CountReferences(connection_, "taxitem", "identitysalestaxno", "4"), 1);
    EXPECT_TRUE(DeleteTaxItems(connection_, "3")) << "nothing left to delete";
}

TEST_F(CatalogueStoreTest, IndexOfNumberComparesWholeNumbers) {
    const std::vector<Choice> choices{{"1", "A"}, {"12", "B"}};
    // The result is the position in the list counted from 0, so number 12 gives 1.
    EXPECT_EQ(IndexOfNumber(choices, "12"), 1);
    // Blanks around the number are ignored, and "1" does not match "12". An empty or unknown
    // number gives -1, which a combo box takes as no selection.
    EXPECT_EQ(IndexOfNumber(choices, " 1"), 0);
    EXPECT_EQ(IndexOfNumber(choices, ""), -1);
    EXPECT_EQ(IndexOfNumber(choices, "3"), -1);
}

}  // namespace
}  // namespace varnly::backoffice
