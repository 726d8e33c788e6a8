#include "sales/InvoiceItemChoices.h"

#include "model/ScopedRecordset.h"
#include "model/YesNo.h"

namespace varnly::sales {

std::vector<std::string> ActiveItemDescriptions(dbaccess::DatabaseConnection& connection) {
    std::vector<std::string> descriptions;
    model::ScopedRecordset items(connection);
    if (!items.Filter("Active", "=", "Y") || !items.Open("inventory")) return descriptions;
    for (bool more = items.MoveFirst(); more; more = items.MoveNext()) {
        descriptions.push_back(items.Get("itemdescription"));
    }
    return descriptions;
}

std::vector<Salesperson> ActiveSalespeople(dbaccess::DatabaseConnection& connection) {
    std::vector<Salesperson> people;
    model::ScopedRecordset employees(connection);
    if (!employees.Open("employee")) return people;
    for (bool more = employees.MoveFirst(); more; more = employees.MoveNext()) {
        if (!model::IsYes(employees.Get("Active"))) continue;
        people.push_back(Salesperson{employees.Get("identityemployeeno"),
                                     employees.Get("firstname"), employees.Get("lastname")});
    }
    return people;
}

std::optional<ProductChoice> ProductByDescription(dbaccess::DatabaseConnection& connection,
                                                  const std::string& description) {
    model::ScopedRecordset items(connection);
    if (!items.Filter("itemdescription", "=", description) || !items.Open("inventory") ||
        !items.MoveFirst()) {
        return std::nullopt;
    }
    return ProductChoice{items.Get("identityitemno"), items.Get("scancode"),
                         items.Get("unitprice"), items.Get("identitysalestaxno")};
}

std::string SalespersonNumber(dbaccess::DatabaseConnection& connection,
                              const std::string& shown) {
    const auto slash = shown.find('/');
    const std::string first = shown.substr(0, slash);
    const std::string last = slash == std::string::npos ? std::string() : shown.substr(slash + 1);
    for (const Salesperson& person : ActiveSalespeople(connection)) {
        if (person.first_name == first && person.last_name == last) return person.number;
    }
    return {};
}

std::optional<std::string> TaxGroupPercent(dbaccess::DatabaseConnection& connection,
                                           const std::string& group) {
    model::ScopedRecordset taxes(connection);
    if (!taxes.Filter("identitysalestaxno", "=", group) || !taxes.Open("taxgroup") ||
        !taxes.MoveFirst()) {
        return std::nullopt;
    }
    return taxes.Get("percent");
}

}  // namespace varnly::sales
