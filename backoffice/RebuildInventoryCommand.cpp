/*
 * Runs the inventory rebuild behind a yes/no question and turns its numeric result into one of
 * three messages.
 */
#include "backoffice/RebuildInventoryCommand.h"

#include "backoffice/GridSetupPage.h"
#include "backoffice/InventoryRebuild.h"
#include "ui/MessageService.h"

namespace varnly::backoffice {

void RunRebuildInventory(dbaccess::DatabaseConnection& connection, QWidget* parent) {
    // Any answer but yes returns before the stock is touched.
    if (!ui::Messages().AskYesNo(
            QStringLiteral("All users must be logged off the software before proceeding. Proceed?"),
            QStringLiteral("Continue with rebuilding the inventory?"), parent)) {
        return;
    }
    // Negative means the inventory could not be opened, zero that every item was rebuilt, and a
    // positive number counts the items whose stock could not be changed.
    const int failed = RebuildInventory(connection);
    if (failed < 0) {
        ShowMessage({"The inventory could not be opened; no item was rebuilt.", "Error"}, parent);
    } else if (failed > 0) {
        ShowMessage({"The stock of " + std::to_string(failed) +
                         " item(s) could not be changed (in use by another user?). Run Rebuild "
                         "Inventory again once all users have logged off.",
                     "Error"},
                    parent);
    } else {
        ShowMessage({"All items have been rebuilt successfully", "Done!"}, parent);
    }
}

}  // namespace varnly::backoffice
