#include "shell/SystemDefaults.h"

#include "model/ScopedRecordset.h"

namespace varnly::shell {

namespace {

constexpr const char* kTable = "system_defaults";

}  // namespace

std::optional<SystemDefaults> ReadSystemDefaults(dbaccess::DatabaseConnection& connection) {
    model::ScopedRecordset rows(connection);
    if (!rows.Open(kTable) || !rows.MoveFirst()) {
        return std::nullopt;
    }
    return SystemDefaults{rows.Get("invoice_note"), rows.Get("cash_register_code")};
}

bool WriteSystemDefaults(dbaccess::DatabaseConnection& connection,
                         const SystemDefaults& defaults) {
    model::ScopedRecordset rows(connection);
    if (!rows.Open(kTable)) {
        return false;
    }
    if (!rows.MoveFirst() && !rows.AddRow()) {
        return false;
    }
    rows.Set("invoice_note", defaults.invoice_note);
    rows.Set("cash_register_code", defaults.cash_register_code);
    return rows.Update();
}

}  // namespace varnly::shell
