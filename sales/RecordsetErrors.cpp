/*
 * Fetches the text of the last database failure and wraps it as a notice for the screens.
 */
#include "sales/RecordsetErrors.h"

namespace varnly::sales {

std::string LastErrorText(dbaccess::DatabaseConnection& connection,
                          const model::ScopedRecordset& rows) {
    std::string text;
    // A recordset that was never created has no id to ask with, so the connection's own error is
    // used.
    if (rows.Created()) {
        connection.RecordsetGetLastError(rows.Id(), text);
    } else {
        connection.GetLastErrorText(text);
    }
    return text;
}

Notice DatabaseErrorNotice(dbaccess::DatabaseConnection& connection,
                           const model::ScopedRecordset& rows) {
    return Notice{LastErrorText(connection, rows), "Database Error"};
}

}  // namespace varnly::sales
