// The checks and arithmetic of a price adjustment, and its walk over the
// item list's recordset.

#include <gtest/gtest.h>

#include "backoffice/PriceAdjustment.h"
#include "tests/model/ModelTestSupport.h"

namespace varnly::backoffice {
namespace {

TEST(PriceAdjustmentTest, ChecksRunInOrder) {
    // The adjustment's fields are scope, department or category name, by-amount flag, increase and
    // decrease. The first two cases also have unusable amounts, none or both, so their messages
    // show that the selection is checked before the amounts. "0" and ".00" count as not entered:
    // amounts are judged as numbers, not as text.
    struct Case {
        PriceAdjustment adjustment;
        std::optional<std::string> expected;
    } cases[] = {
        {{PriceScope::kDepartment, "", false, "", ""},
         "Please select the department whose items price you wish to adjust"},
        {{PriceScope::kCategory, "", false, "5", "5"},
         "Please select the category whose items price you wish to adjust"},
        {{PriceScope::kAllItems, "", false, "5", "2"},
         "Please enter either an increase amount, or a decrease amount, but not both."},
        {{PriceScope::kAllItems, "", true, "0", ".00"},
         "You must enter either an increase amount, or a decrease amount."},
        {{PriceScope::kCategory, "TOOLS", true, "", "1.50"}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckPriceAdjustment(c.adjustment), c.expected);
    }
}

TEST(PriceAdjustmentTest, ByPercentAppliesTheIncreaseThenTheDecrease) {
    // The result is not rounded: 9.99 x 1.10 stays 10.989, and cents come in when the walk stores
    // the price. A 25 percent decrease leaves 100 x 0.75 = 75, and a fixed amount is simply
    // subtracted: 1.50 - 2.00 = -0.5.
    EXPECT_NEAR(AdjustedPrice(9.99, {PriceScope::kAllItems, "", false, "10", ""}), 10.989, 1e-9);
    EXPECT_NEAR(AdjustedPrice(100, {PriceScope::kAllItems, "", false, "", "25"}), 75, 1e-9);
    EXPECT_NEAR(AdjustedPrice(1.50, {PriceScope::kAllItems, "", true, "", "2.00"}), -0.5, 1e-9);
}

class PriceWalkTest : public model::testing::RetailDatabaseTest {
protected:
    // Sets up the odd rows the walk has to cope with: an inactive item (HAMMER), a department
    // number written "01" (SAW) and an item in an inactive department (BRUSH).
    void SetUp() override {
        RetailDatabaseTest::SetUp();
        AddRow("department", {{"identitydeptno", "1"}, {"deptdescription", "TOOLS"}, {"active", "Y"}});
        AddRow("department", {{"identitydeptno", "2"}, {"deptdescription", "PAINT"}, {"active", "N"}});
        AddRow("inventory", {{"identityitemno", "1"}, {"itemdescription", "HAMMER"},
                             {"identitydeptno", "1"}, {"unitprice", "9.99"}, {"active", "N"}});
        AddRow("inventory", {{"identityitemno", "2"}, {"itemdescription", "SAW"},
                             {"identitydeptno", "01"}, {"unitprice", "1.50"}});
        AddRow("inventory", {{"identityitemno", "3"}, {"itemdescription", "BRUSH"},
                             {"identitydeptno", "2"}, {"unitprice", "4.00"}});
    }
    // Runs an adjustment over an unfiltered inventory recordset, so picking the items of a scope
    // is left to ApplyPriceAdjustment. The result is the number of items repriced.
    std::optional<int> Apply(const PriceAdjustment& adjustment) {
        model::ScopedRecordset items(connection_);
        EXPECT_TRUE(items.Open("inventory"));
        return ApplyPriceAdjustment(connection_, items.Id(), adjustment);
    }
    std::string Price(const char* item) {
        return Value("inventory", "identityitemno", item, "unitprice");
    }
};

TEST_F(PriceWalkTest, AllItemsRoundToCentsAndMayGoBelowZero) {
    EXPECT_EQ(Apply({PriceScope::kAllItems, "", false, "10", ""}), 3);
    EXPECT_EQ(Price("1"), "10.99") << "inactive items too";
    EXPECT_EQ(Price("2"), "1.65");
    // The second pass starts from the stored, rounded prices: 1.50 became 1.65, and 1.65 - 2.00
    // gives -0.35, which is not held at zero.
    EXPECT_EQ(Apply({PriceScope::kAllItems, "", true, "", "2.00"}), 3);
    EXPECT_EQ(Price("2"), "-0.35");
}

TEST_F(PriceWalkTest, DepartmentIsFoundByNameAmongActiveOnes) {
    // "tools" finds TOOLS whatever the case. HAMMER and SAW each go up by 1.00, while BRUSH
    // belongs to department 2 and keeps its price.
    EXPECT_EQ(Apply({PriceScope::kDepartment, "tools", true, "1", ""}), 2);
    EXPECT_EQ(Price("1"), "10.99");
    EXPECT_EQ(Price("2"), "2.50") << "01 is department 1 as a number";
    EXPECT_EQ(Price("3"), "4.00");
    // An unknown department is a count of zero and not an empty result, and no price is written.
    EXPECT_EQ(Apply({PriceScope::kDepartment, "PAINT", true, "1", ""}), 0)
        << "an inactive department is not found";
    EXPECT_EQ(Price("3"), "4.00");
}

}  // namespace
}  // namespace varnly::backoffice
