#include "backoffice/ItemVendorsDialog.h"

#include "controls/DataGrid.h"
#include "controls/GridColumn.h"
#include "controls/SelectionDialog.h"

namespace varnly::backoffice {

ItemVendorsDialog::ItemVendorsDialog(dbaccess::DatabaseConnection& connection,
                                     const std::string& item, const std::string& item_name,
                                     QWidget* parent)
    : LinkedRowsDialog(connection,
                       {QStringLiteral("Item Vendors"),
                        "item_suppliers",
                        "identityitemno",
                        item,
                        {{"identityitemno", item}, {"discontinued", "N"}},
                        "identitysupplierno",
                        QStringLiteral("Are you sure you wish to delete selected supplier?")},
                       item_name, parent) {
    using namespace controls;
    grid_->SetTitle(QStringLiteral("Inventory Item Vendors"));
    grid_->AddColumn("identitysupplierno", QStringLiteral("Vendor"), 200, kAlignLeft, false,
                     kGridLookup);
    grid_->SetLookup("identitysupplierno", "suppliers", "identitysupplierno", "suppliername", 1);
    grid_->AddColumn("price", QStringLiteral("Vendor\nPrice"), 100, kAlignRight, true,
                     kGridNumber, {}, 9, 2);
    OpenRows();
}

void ItemVendorsDialog::SetUpSelection(controls::SelectionDialog& selection) {
    selection.SetTitle(QStringLiteral("Please select a supplier to add"));
    selection.SetTable("suppliers");
    selection.AddFilter("active", "=", "Y");
    selection.AddColumn(QStringLiteral("SupplierNo"), "identitysupplierno");
    selection.AddColumn(QStringLiteral("Name"), "suppliername");
    selection.AddColumn(QStringLiteral("Address"), "supplieraddress");
    selection.SetKeyColumn("identitysupplierno");
}

}  // namespace varnly::backoffice
