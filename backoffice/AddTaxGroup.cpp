#include "backoffice/AddTaxGroup.h"

#include "model/IdentityKeys.h"
#include "model/ScopedRecordset.h"

namespace varnly::backoffice {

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
    if (!groups.Filter("identitysalestaxno", "=", "-1") || !groups.Open("taxgroup") ||
        !groups.AddRow() || !groups.Set("identitysalestaxno", entry.number) ||
        !groups.Set("groupname", entry.name) || !groups.Set("percent", entry.percent) ||
        !groups.Update()) {
        return std::nullopt;
    }
    return entry;
}

}  // namespace varnly::backoffice
