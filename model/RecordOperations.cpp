#include "model/RecordOperations.h"

#include <utility>
#include <vector>

#include "model/IdentityKeys.h"
#include "model/ScopedRecordset.h"
#include "model/TextNumbers.h"
#include "model/YesNo.h"

namespace varnly::model {

namespace {

// Sets currentinventory of the current, locked row and stores it.
bool StoreStock(ScopedRecordset& item, double stock) {
    const bool stored = item.Set("currentinventory", NumberToText(stock, 0)) && item.Update();
    item.Unlock();
    return stored;
}

}  // namespace

std::optional<CustomerSummary> GetCustomer(dbaccess::DatabaseConnection& connection,
                                           const std::string& customer_number) {
    ScopedRecordset customers(connection);
    if (!customers.Filter("identitycustomerno", "=", customer_number) ||
        !customers.Open("customers") || !customers.MoveFirst()) {
        return std::nullopt;
    }
    return CustomerSummary{customers.Get("customerfname"),   customers.Get("customerlname"),
                           customers.Get("customeraddress"), customers.Get("customercity"),
                           customers.Get("customerstate"),   customers.Get("customerzipcode"),
                           customers.Get("customertelephone"), customers.Get("tax_exempt")};
}

std::optional<SupplierSummary> GetSupplier(dbaccess::DatabaseConnection& connection,
                                           const std::string& supplier_number) {
    ScopedRecordset suppliers(connection);
    if (!suppliers.Filter("identitysupplierno", "=", supplier_number) ||
        !suppliers.Open("suppliers") || !suppliers.MoveFirst()) {
        return std::nullopt;
    }
    return SupplierSummary{suppliers.Get("identitysupplierno"), suppliers.Get("suppliername"),
                           suppliers.Get("supplieraddress"),    suppliers.Get("suppliercity"),
                           suppliers.Get("supplierstate"),      suppliers.Get("supplierzipcode")};
}

bool AddSupplier(dbaccess::DatabaseConnection& connection, SupplierRecord& supplier) {
    const std::optional<std::string> number = NextIdentityNumber(connection, "IDENTITYSUPPLIERNO");
    if (!number) {
        return false;
    }
    ScopedRecordset suppliers(connection);
    if (!suppliers.Filter("identitysupplierno", "=", *number) || !suppliers.Open("suppliers")) {
        return false;
    }
    supplier.supplier_number = *number;
    const std::pair<const char*, const std::string*> values[] = {
        {"identitysupplierno", &supplier.supplier_number},
        {"suppliername", &supplier.name},
        {"supplieraddress", &supplier.address},
        {"suppliercity", &supplier.city},
        {"supplierstate", &supplier.state},
        {"supplierzipcode", &supplier.zip_code},
        {"suppliertelephone", &supplier.telephone},
        {"supplierfax", &supplier.fax},
        {"contactname", &supplier.contact_name},
        {"contactphone", &supplier.contact_phone},
        {"contactextension", &supplier.contact_extension},
        {"contactemail", &supplier.contact_email},
        {"active", &supplier.active},
    };
    if (!suppliers.AddRow()) {
        return false;
    }
    for (const auto& [column, value] : values) {
        suppliers.Set(column, *value);
    }
    return suppliers.Update();
}

bool AdjustInventory(dbaccess::DatabaseConnection& connection, const std::string& item_number,
                     long long delta) {
    std::vector<std::pair<std::string, double>> components;
    {
        ScopedRecordset item(connection);
        if (!item.Filter("identityitemno", "=", item_number) || !item.Open("inventory") ||
            !item.MoveFirst()) {
            return false;
        }
        if (!IsYes(item.Get("groupitem"))) {
            if (!item.Lock()) {
                return false;
            }
            // Read under the lock, so no other user changes it in between.
            const double stock = TextToNumber(item.Get("currentinventory"));
            return StoreStock(item, stock + static_cast<double>(delta));
        }
    }
    {
        ScopedRecordset group(connection);
        if (group.Filter("identitygroupno", "=", item_number) && group.Open("inventory_groups")) {
            for (bool row = group.MoveFirst(); row; row = group.MoveNext()) {
                components.emplace_back(group.Get("identityitemno"),
                                        TextToNumber(group.Get("quantity")));
            }
        }
    }
    for (const auto& [component, quantity] : components) {
        ScopedRecordset item(connection);
        if (item.Filter("identityitemno", "=", component) && item.Open("inventory") &&
            item.MoveFirst() && item.Lock()) {
            const double stock = TextToNumber(item.Get("currentinventory"));
            StoreStock(item, quantity * static_cast<double>(delta) + stock);
        }
    }
    return true;
}

}  // namespace varnly::model
