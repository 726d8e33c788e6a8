/*
 * Moves the invoice note and the drawer code between a SystemDefaults value and the first row of
 * system_defaults, through a recordset that lasts only for the one call.
 */
#include "shell/SystemDefaults.h"

#include "model/ScopedRecordset.h"
#include "model/SystemDefaultsTable.h"

namespace varnly::shell {

namespace {

namespace system_defaults = model::system_defaults;

}  // namespace

std::optional<SystemDefaults> ReadSystemDefaults(dbaccess::DatabaseConnection& connection) {
    model::ScopedRecordset rows(connection);
    if (!rows.Open(system_defaults::kTable) || !rows.MoveFirst()) {
        return std::nullopt;
    }
    return SystemDefaults{rows.Get(system_defaults::kInvoiceNote),
                          rows.Get(system_defaults::kCashRegisterCode)};
}

bool WriteSystemDefaults(dbaccess::DatabaseConnection& connection, const SystemDefaults& defaults) {
    model::ScopedRecordset rows(connection);
    if (!rows.Open(system_defaults::kTable)) {
        return false;
    }
    // A failing MoveFirst is taken to mean an empty table; AddRow then supplies the row, and the
    // two Set calls below fill whichever row is current.
    if (!rows.MoveFirst() && !rows.AddRow()) {
        return false;
    }
    rows.Set(system_defaults::kInvoiceNote, defaults.invoice_note);
    rows.Set(system_defaults::kCashRegisterCode, defaults.cash_register_code);
    return rows.Update();
}

}  // namespace varnly::shell
