#pragma once

#include <map>
#include <string>
#include <vector>

#include "model/ScopedRecordset.h"
#include "sales/Sale.h"
#include "tests/model/ModelTestSupport.h"

namespace varnly::sales::testing {

// A retail database holding two tax groups and four items:
//   item 7 "WIDGET"  scan SC7  19.99, group 1 (7.5 %), 10 in stock
//   item 8 "GADGET"  scan SC8  12.49, group 2 (8.25 %), 5 in stock
//   item 9 "PLAIN"   scan SC9   4.00, no group, 3 in stock
//   item 10 "OLD"    scan SC10  1.00, no group, inactive, 2 in stock
// and customer 3, "Ann Exempt", tax exempt.
class ShopTest : public model::testing::RetailDatabaseTest {
protected:
    void SetUp() override {
        RetailDatabaseTest::SetUp();
        AddRow("taxgroup", {{"identitysalestaxno", "1"}, {"groupname", "STATE"},
                            {"percent", "7.5"}});
        AddRow("taxgroup", {{"identitysalestaxno", "2"}, {"groupname", "CITY"},
                            {"percent", "8.25"}});
        AddItem("7", "SC7", "WIDGET", "19.99", "1", "10", "Y");
        AddItem("8", "SC8", "GADGET", "12.49", "2", "5", "Y");
        AddItem("9", "SC9", "PLAIN", "4.00", "", "3", "Y");
        AddItem("10", "SC10", "OLD", "1.00", "", "2", "N");
        AddRow("customers", {{"identitycustomerno", "3"}, {"customerfname", "Ann"},
                             {"customerlname", "Exempt"}, {"tax_exempt", "y"}});
    }

    void AddItem(const std::string& number, const std::string& scan, const std::string& name,
                 const std::string& price, const std::string& group, const std::string& stock,
                 const std::string& active) {
        AddRow("inventory", {{"identityitemno", number}, {"scancode", scan},
                             {"itemdescription", name}, {"unitprice", price},
                             {"identitysalestaxno", group}, {"currentinventory", stock},
                             {"Active", active}, {"groupitem", "N"}});
    }

    std::string Stock(const std::string& item) {
        return Value("inventory", "identityitemno", item, "currentinventory");
    }

    // Every row of a table, each as column -> value for the columns asked.
    std::vector<std::map<std::string, std::string>> Rows(const std::string& table,
                                                         const std::vector<std::string>& columns) {
        std::vector<std::map<std::string, std::string>> rows;
        model::ScopedRecordset set(connection_);
        if (!set.Open(table)) return rows;
        for (bool more = set.MoveFirst(); more; more = set.MoveNext()) {
            auto& row = rows.emplace_back();
            for (const std::string& column : columns) row[column] = set.Get(column);
        }
        return rows;
    }

    size_t Count(const std::string& table) { return Rows(table, {}).size(); }
};

}  // namespace varnly::sales::testing
