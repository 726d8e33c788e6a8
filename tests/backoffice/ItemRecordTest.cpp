// What an item stores when it is added or edited, and the checks of the item
// dialog's OK.

#include <gtest/gtest.h>

#include <map>

#include "backoffice/ItemEntryCheck.h"
#include "backoffice/ItemRecord.h"
#include "tests/model/ModelTestSupport.h"

namespace varnly::backoffice {
namespace {

// Turns the column list into a map so that a test can look a value up by column name. If a column
// is listed twice the last value wins, and names are compared with case, so "Active" and "active"
// would be two keys.
std::map<std::string, std::string> AsMap(const ColumnValues& values) {
    std::map<std::string, std::string> map;
    for (const auto& [column, value] : values) {
        map[column] = value;
    }
    return map;
}

TEST(ItemRecordTest, NewItemStartsWithItsInitialStockAndPicture) {
    ItemRecord entered;
    entered.name = "WIDGET";
    entered.initial_inventory = "12";
    entered.unit_price = "3.50";
    // The number comes in as the second argument because entered.item_number is still empty for a
    // new item; both identityitemno and the picture name are built from it.
    auto values = AsMap(NewItemValues(entered, "41"));
    // operator[] gives an empty string for a column that was not written, so a forgotten column
    // shows up as a failed comparison and not as an exception.
    EXPECT_EQ(values["identityitemno"], "41");
    EXPECT_EQ(values["initialinventory"], "12");
    EXPECT_EQ(values["currentinventory"], "12");
    EXPECT_EQ(values["orderedinventory"], "0");
    EXPECT_EQ(values["picturefilename"], "item41.jpg");
    EXPECT_EQ(values["itemdescription"], "WIDGET");
    EXPECT_EQ(values["unitprice"], "3.50");
    EXPECT_EQ(values["Active"], "Y");
    EXPECT_EQ(values["groupitem"], "N");
}

TEST(ItemRecordTest, EditMovesCurrentStockByTheChangeOfTheInitialStock) {
    // New current stock is old current plus new initial minus old initial: 7 + (15 - 10) = 12, 7 +
    // (4 - 10) = 1, and -3 + 0 stays -3. Empty numbers count as zero, so 0 + (5 - 0) = 5.
    struct Case {
        const char* old_initial;
        const char* new_initial;
        const char* old_current;
        const char* current;
    } cases[] = {
        {"10", "15", "7", "12"},
        {"10", "4", "7", "1"},
        {"10", "10", "-3", "-3"},
        {"", "5", "", "5"},
    };
    for (const Case& c : cases) {
        ItemRecord entered;
        entered.item_number = "9";
        entered.initial_inventory = c.new_initial;
        auto values = AsMap(EditedItemValues(entered, c.old_initial, c.old_current));
        EXPECT_EQ(values["currentinventory"], c.current) << c.old_initial << "->" << c.new_initial;
        EXPECT_EQ(values["initialinventory"], c.new_initial);
        EXPECT_EQ(values["picturefilename"], "item9.jpg");
        // count() is used because indexing the map would insert the column being tested for.
        EXPECT_EQ(values.count("identityitemno"), 0u) << "the number is not rewritten";
    }
}

TEST(ItemRecordTest, ReadItemReadsWhatTheValuesWrite) {
    ItemRecord entered;
    entered.item_number = "3";
    entered.scan_code = "0123";
    entered.name = "BOLT";
    entered.department = "2";
    entered.category = "4";
    entered.tax_group = "1";
    entered.commissionable = "Y";
    entered.commission_rate = "5";
    entered.commission_type = "P";
    entered.initial_inventory = "8";
    entered.discount_price3 = "1.00";
    // Must equal the name NewItemValues derives from number 3, or the record read back would
    // differ from the one entered.
    entered.picture_file = "item3.jpg";
    auto values = AsMap(NewItemValues(entered, "3"));
    // ReadItem asks for its columns one by one through this callback. A column that was not
    // written reads as empty, which matches the fields left unset in entered.
    const ItemRecord read = ReadItem([&](const std::string& column) { return values[column]; });
    EXPECT_EQ(read, entered);
}

class ItemEntryCheckTest : public model::testing::RetailDatabaseTest {
protected:
    // Passes all the checks. Each case takes a fresh copy and changes only the fields it is about,
    // so no case depends on an earlier one.
    ItemEntry Valid() { return {"555", "", "BOLT", "1", "2", "3"}; }
};

TEST_F(ItemEntryCheckTest, ChecksRunInOrderAndStopAtTheFirstFailure) {
    // Owns SKU 777, the one the duplicate cases run into.
    AddRow("inventory", {{"identityitemno", "1"}, {"itemdescription", "NUT"}, {"scancode", "777"}});
    struct Case {
        const char* what;
        std::function<void(ItemEntry&)> change;
        std::optional<UserMessage> expected;
    } cases[] = {
        {"valid", [](ItemEntry&) {}, std::nullopt},
        {"sku of another item",
         [](ItemEntry& e) {
             // Both the SKU and the name are wrong here. Getting the SKU message shows that the
             // duplicate check comes before the name check.
             e.sku = "777";
             e.name = "";
         },
         UserMessage{"Another inventory item has the same SKU. Please enter another SKU.",
                     "Duplicate Scan Code"}},
        {"unchanged sku, even when another item has it",
         [](ItemEntry& e) {
             // Equal sku and original_sku mean the user did not touch the SKU, so the row that
             // already holds 777 does not block the edit.
             e.sku = "777";
             e.original_sku = "777";
         },
         std::nullopt},
        {"sku changed only in case",
         [](ItemEntry& e) {
             e.sku = "abc";
             e.original_sku = "ABC";
         },
         std::nullopt},
        {"blank name", [](ItemEntry& e) { e.name = "   "; },
         UserMessage{"Please enter the item name", "Error"}},
        {"no category",
         [](ItemEntry& e) {
             // With both cleared, the category message must win over the department one.
             e.category.clear();
             e.department.clear();
         },
         UserMessage{"Please select a category", "Error"}},
        {"no department", [](ItemEntry& e) { e.department.clear(); },
         UserMessage{"Please select a department", "Error"}},
        {"no tax group", [](ItemEntry& e) { e.tax_group.clear(); },
         UserMessage{"Please select a Tax Group", "Error"}},
    };
    for (const Case& c : cases) {
        ItemEntry entry = Valid();
        c.change(entry);
        EXPECT_EQ(CheckItemEntry(connection_, entry), c.expected) << c.what;
    }
}

}  // namespace
}  // namespace varnly::backoffice
