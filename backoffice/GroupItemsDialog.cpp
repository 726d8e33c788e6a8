/*
 * Configures the shared linked-rows dialog for the components of one group item. The constructor
 * tells the base class which table and columns to work on, then lays out the grid and opens the
 * rows. SetUpSelection supplies the other half, the list from which a component is picked, and
 * takes it from the inventory table instead of the group table.
 */
#include "backoffice/GroupItemsDialog.h"

#include "controls/DataGrid.h"
#include "controls/GridColumn.h"
#include "controls/SelectionDialog.h"
#include "model/InventoryGroupsTable.h"
#include "model/InventoryTable.h"

namespace varnly::backoffice {

namespace inventory = model::inventory;
namespace inventory_groups = model::inventory_groups;

GroupItemsDialog::GroupItemsDialog(dbaccess::DatabaseConnection& connection,
                                   const std::string& group_item, const std::string& item_name,
                                   QWidget* parent)
    : LinkedRowsDialog(connection,
                       {QStringLiteral("Group Items"),
                        inventory_groups::kTable,
                        inventory_groups::kIdentityGroupNo,
                        group_item,
                        {{inventory_groups::kIdentityGroupNo, group_item}},
                        inventory_groups::kIdentityItemNo,
                        QStringLiteral("Are you sure you wish to delete selected item?")},
                       item_name, parent) {
    using namespace controls;
    // The columns and the lookup are set up before OpenRows at the end, so the grid knows its
    // layout when the rows arrive. Quantity is the one column marked editable here.
    grid_->AddColumn({.name = std::string(inventory_groups::kIdentityItemNo),
                      .title = QStringLiteral("Item#"),
                      .width = 300,
                      .kind = kGridLookup});
    grid_->SetLookup(inventory_groups::kIdentityItemNo, inventory::kTable,
                     inventory::kIdentityItemNo, inventory::kItemDescription, 1);
    grid_->AddColumn({.name = std::string(inventory_groups::kQuantity),
                      .title = QStringLiteral("Quantity"),
                      .width = 70,
                      .alignment = kAlignRight,
                      .editable = true,
                      .kind = kGridNumber});
    OpenRows();
}

void GroupItemsDialog::SetUpSelection(controls::SelectionDialog& selection) {
    selection.SetTitle(QStringLiteral("Please select the item you wish to add to the group"));
    selection.SetTable(inventory::kTable);
    selection.AddColumn(QStringLiteral("Item#"), inventory::kIdentityItemNo, 100);
    selection.AddColumn(QStringLiteral("Item Name"), inventory::kItemDescription, 300);
    // Keeps groups one level deep. RebuildInventory relies on that: it passes a group's movements
    // to its direct components and then adjusts plain items alone, so movements passed to a nested
    // group would reach no stock figure.
    selection.AddFilter(inventory::kGroupItem, "<>", "Y");
    selection.SetKeyColumn(inventory::kIdentityItemNo);
}

}  // namespace varnly::backoffice
