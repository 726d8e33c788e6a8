#pragma once

#include <string>

#include "dbaccess/DatabaseConnection.h"
#include "model/ScopedRecordset.h"
#include "sales/Notice.h"

namespace varnly::sales {

// The last error text of `rows`, or of the connection when the recordset
// could not even be created.
std::string LastErrorText(dbaccess::DatabaseConnection& connection,
                          const model::ScopedRecordset& rows);

// That text captioned "Database Error", as the screens show a failed open,
// add or commit.
Notice DatabaseErrorNotice(dbaccess::DatabaseConnection& connection,
                           const model::ScopedRecordset& rows);

}  // namespace varnly::sales
