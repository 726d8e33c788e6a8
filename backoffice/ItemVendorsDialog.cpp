/*
 * Configures the linked-rows dialog for the suppliers of one item. The base class does the work of
 * adding, deleting and saving; this class supplies the table, the key columns, the grid's layout
 * and the list a vendor is picked from.
 */
#include "backoffice/ItemVendorsDialog.h"

#include "controls/DataGrid.h"
#include "controls/GridColumn.h"
#include "controls/SelectionDialog.h"
#include "model/ItemSuppliersTable.h"
#include "model/SuppliersTable.h"

namespace varnly::backoffice {

namespace item_suppliers = model::item_suppliers;
namespace suppliers = model::suppliers;

// The setup ties the rows to `item`, and its stamp writes that item and a discontinued flag of "N"
// into every row shown when changes are saved, rows that existed before included.
ItemVendorsDialog::ItemVendorsDialog(dbaccess::DatabaseConnection& connection,
                                     const std::string& item, const std::string& item_name,
                                     QWidget* parent)
    : LinkedRowsDialog(
          connection,
          {QStringLiteral("Item Vendors"),
           item_suppliers::kTable,
           item_suppliers::kIdentityItemNo,
           item,
           {{item_suppliers::kIdentityItemNo, item}, {item_suppliers::kDiscontinued, "N"}},
           item_suppliers::kIdentitySupplierNo,
           QStringLiteral("Are you sure you wish to delete selected supplier?")},
          item_name, parent) {
    using namespace controls;
    grid_->SetTitle(QStringLiteral("Inventory Item Vendors"));
    grid_->AddColumn({.name = std::string(item_suppliers::kIdentitySupplierNo),
                      .title = QStringLiteral("Vendor"),
                      .width = 200,
                      .kind = kGridLookup});
    // Displays the supplier's name for the stored number. No active filter is given here, so a
    // linked vendor that has since become inactive isn't excluded from the lookup.
    grid_->SetLookup(item_suppliers::kIdentitySupplierNo, suppliers::kTable,
                     suppliers::kIdentitySupplierNo, suppliers::kSupplierName, 1);
    // The one column marked editable; the vendor of a row is set by Add through the selection
    // dialog.
    grid_->AddColumn({.name = std::string(item_suppliers::kPrice),
                      .title = QStringLiteral("Vendor\nPrice"),
                      .alignment = kAlignRight,
                      .editable = true,
                      .kind = kGridNumber,
                      .decimals = 2});
    OpenRows();
}

// Runs on a new selection dialog each time Add is used, so nothing carries over from an earlier
// choice.
void ItemVendorsDialog::SetUpSelection(controls::SelectionDialog& selection) {
    selection.SetTitle(QStringLiteral("Please select a supplier to add"));
    selection.SetTable(suppliers::kTable);
    selection.AddFilter(suppliers::kActive, "=", "Y");
    selection.AddColumn(QStringLiteral("SupplierNo"), suppliers::kIdentitySupplierNo);
    selection.AddColumn(QStringLiteral("Name"), suppliers::kSupplierName);
    selection.AddColumn(QStringLiteral("Address"), suppliers::kSupplierAddress);
    // The key picked here is what Add writes into the new row's supplier column, so it must be the
    // supplier number and not the name.
    selection.SetKeyColumn(suppliers::kIdentitySupplierNo);
}

}  // namespace varnly::backoffice
