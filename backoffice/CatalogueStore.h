#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "backoffice/ColumnValues.h"
#include "backoffice/ItemRecord.h"
#include "dbaccess/DatabaseConnection.h"

namespace varnly::backoffice {

// Stores a new inventory item as entered: issues its number from
// IDENTITYITEMNO and writes NewItemValues. The new number, or nothing when no
// number could be issued or the row could not be stored (a number issued for
// a row that was not stored is not reused).
std::optional<std::string> StoreNewItem(dbaccess::DatabaseConnection& connection,
                                        const ItemRecord& entered);

// The number of rows of `table` whose `column` equals `number` (compared as
// numbers); 0 when the table cannot be opened.
int CountReferences(dbaccess::DatabaseConnection& connection, std::string_view table,
                    std::string_view column, const std::string& number);

// Why a department, category or vendor may not be deleted: the rows that
// still refer to it (items; for a vendor also item vendors and purchase
// orders), counted in the message. Nothing when nothing refers to it.
std::optional<UserMessage> DepartmentDeleteRefusal(dbaccess::DatabaseConnection& connection,
                                                   const std::string& department);
std::optional<UserMessage> CategoryDeleteRefusal(dbaccess::DatabaseConnection& connection,
                                                 const std::string& category);
std::optional<UserMessage> VendorDeleteRefusal(dbaccess::DatabaseConnection& connection,
                                               const std::string& vendor);

}  // namespace varnly::backoffice
