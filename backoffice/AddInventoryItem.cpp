/*
 * Carries three preset texts through a modal dialog and hands the result to StoreNewItem, so no
 * item number is drawn until the user has accepted.
 */
#include "backoffice/AddInventoryItem.h"

#include "backoffice/CatalogueStore.h"
#include "backoffice/InventoryItemDialog.h"

namespace varnly::backoffice {

std::optional<std::string> AddInventoryItem(shell::ScreenContext& context,
                                            const std::string& scan_code,
                                            const std::string& description,
                                            const std::string& unit_price, QWidget* parent) {
    ItemRecord item;
    item.scan_code = scan_code;
    item.name = description;
    item.unit_price = unit_price;
    ItemRecord entered;
    {
        InventoryItemDialog dialog(context.connection, context.image_folder, item, parent);
        if (dialog.exec() != QDialog::Accepted) {
            return std::nullopt;
        }
        // The copy outlives the dialog, which is destroyed at the closing brace, before the
        // database write starts.
        entered = dialog.Item();
    }
    return StoreNewItem(context.connection, entered);
}

}  // namespace varnly::backoffice
