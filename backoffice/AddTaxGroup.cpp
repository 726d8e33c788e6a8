/*
 * Draws a number, runs the dialog and then appends one row. The number comes first because the
 * dialog takes it as a constructor argument.
 */
#include "backoffice/AddTaxGroup.h"

#include "model/IdentityKeys.h"
#include "model/ScopedRecordset.h"
#include "model/TaxGroupTable.h"

namespace varnly::backoffice {

namespace taxgroup = model::taxgroup;

std::optional<TaxGroupEntry> AddTaxGroup(dbaccess::DatabaseConnection& connection,
                                         QWidget* parent) {
    const std::optional<std::string> number =
        model::NextIdentityNumber(connection, "IDENTITYSALESTAXNO");
    if (!number) {
        return std::nullopt;
    }
    TaxGroupEntry entry;
    {
        TaxGroupDialog dialog(connection, *number, {}, parent);
        if (dialog.exec() != QDialog::Accepted) {
            return std::nullopt;
        }
        entry = {*number, dialog.GroupName(), dialog.Percent()};
    }
    model::ScopedRecordset groups(connection);
    // The recordset is opened for the appended row, and rows matched by -1 are not read. The chain
    // stops at the first step that fails, so Update is not reached with a column left unset.
    if (!groups.Filter(taxgroup::kIdentitySalesTaxNo, "=", "-1") ||
        !groups.Open(taxgroup::kTable) || !groups.AddRow() ||
        !groups.Set(taxgroup::kIdentitySalesTaxNo, entry.number) ||
        !groups.Set(taxgroup::kGroupName, entry.name) ||
        !groups.Set(taxgroup::kPercent, entry.percent) || !groups.Update()) {
        return std::nullopt;
    }
    return entry;
}

}  // namespace varnly::backoffice
