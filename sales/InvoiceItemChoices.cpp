/*
 * Reads the lists of items and salespeople and resolves a choice back to stored values. Each
 * function opens its own local recordset, so nothing is cached between calls. The tax group found
 * by ProductByDescription is the key that TaxGroupPercent expects.
 */
#include "sales/InvoiceItemChoices.h"

#include "model/EmployeeTable.h"
#include "model/InventoryTable.h"
#include "model/TaxGroupTable.h"
#include "model/ScopedRecordset.h"
#include "model/YesNo.h"

namespace varnly::sales {

std::vector<std::string> ActiveItemDescriptions(dbaccess::DatabaseConnection& connection) {
    std::vector<std::string> descriptions;
    model::ScopedRecordset items(connection);
    // A failed filter or open gives the same empty list as a table without active items, so
    // callers cannot tell the two apart.
    if (!items.Filter(std::string(model::inventory::kActive), "=", "Y") || !items.Open(std::string(model::inventory::kTable))) return descriptions;
    // MoveFirst is false when there are no rows, so the body is then skipped.
    for (bool more = items.MoveFirst(); more; more = items.MoveNext()) {
        descriptions.push_back(items.Get(std::string(model::inventory::kItemDescription)));
    }
    return descriptions;
}

std::vector<Salesperson> ActiveSalespeople(dbaccess::DatabaseConnection& connection) {
    std::vector<Salesperson> people;
    model::ScopedRecordset employees(connection);
    if (!employees.Open(std::string(model::employee::kTable))) return people;
    for (bool more = employees.MoveFirst(); more; more = employees.MoveNext()) {
        // Activity is judged here by model::IsYes, row by row, not by a filter as for items; all
        // employees are therefore read.
        if (!model::IsYes(employees.Get(std::string(model::employee::kActive)))) continue;
        people.push_back(Salesperson{employees.Get(std::string(model::employee::kIdentityEmployeeNo)),
                                     employees.Get(std::string(model::employee::kFirstName)), employees.Get(std::string(model::employee::kLastName))});
    }
    return people;
}

std::optional<ProductChoice> ProductByDescription(dbaccess::DatabaseConnection& connection,
                                                  const std::string& description) {
    model::ScopedRecordset items(connection);
    // When several items share a description, the first row wins. No match and a failed query both
    // give nullopt.
    if (!items.Filter(std::string(model::inventory::kItemDescription), "=", description) || !items.Open(std::string(model::inventory::kTable)) ||
        !items.MoveFirst()) {
        return std::nullopt;
    }
    // The values are matched to the fields by position, and all are strings, so a swapped pair
    // would still compile.
    return ProductChoice{items.Get(std::string(model::inventory::kIdentityItemNo)), items.Get(std::string(model::inventory::kScanCode)),
                         items.Get(std::string(model::inventory::kUnitPrice)), items.Get(std::string(model::inventory::kIdentitySalesTaxNo))};
}

std::string SalespersonNumber(dbaccess::DatabaseConnection& connection,
                              const std::string& shown) {
    // Splits at the first slash: "Ann/Lee" gives "Ann" and "Lee". Without a slash the whole text
    // is the first name and the last name is empty; that case is separate because npos + 1 wraps
    // to 0 and would return the whole text again.
    const auto slash = shown.find('/');
    const std::string first = shown.substr(0, slash);
    const std::string last = slash == std::string::npos ? std::string() : shown.substr(slash + 1);
    // The employees are read afresh on each call, and both names must match exactly, including
    // case.
    for (const Salesperson& person : ActiveSalespeople(connection)) {
        if (person.first_name == first && person.last_name == last) return person.number;
    }
    return {};
}

std::optional<std::string> TaxGroupPercent(dbaccess::DatabaseConnection& connection,
                                           const std::string& group) {
    model::ScopedRecordset taxes(connection);
    // A failed query also ends in nullopt, just like a missing group. The percent is returned as
    // stored text, leaving conversion to the caller.
    if (!taxes.Filter(std::string(model::taxgroup::kIdentitySalesTaxNo), "=", group) || !taxes.Open(std::string(model::taxgroup::kTable)) ||
        !taxes.MoveFirst()) {
        return std::nullopt;
    }
    return taxes.Get(std::string(model::taxgroup::kPercent));
}

}  // namespace varnly::sales
