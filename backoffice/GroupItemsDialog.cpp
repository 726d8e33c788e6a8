#include "backoffice/GroupItemsDialog.h"

#include "controls/DataGrid.h"
#include "controls/GridColumn.h"
#include "controls/SelectionDialog.h"

namespace varnly::backoffice {

GroupItemsDialog::GroupItemsDialog(dbaccess::DatabaseConnection& connection,
                                   const std::string& group_item, const std::string& item_name,
                                   QWidget* parent)
    : LinkedRowsDialog(connection,
                       {QStringLiteral("Group Items"),
                        "inventory_groups",
                        "identitygroupno",
                        group_item,
                        {{"identitygroupno", group_item}},
                        "identityitemno",
                        QStringLiteral("Are you sure you wish to delete selected item?")},
                       item_name, parent) {
    using namespace controls;
    grid_->AddColumn("identityitemno", QStringLiteral("Item#"), 300, kAlignLeft, false,
                     kGridLookup);
    grid_->SetLookup("identityitemno", "inventory", "identityitemno", "itemdescription", 1);
    grid_->AddColumn("quantity", QStringLiteral("Quantity"), 70, kAlignRight, true, kGridNumber,
                     {}, 9, 0);
    OpenRows();
}

void GroupItemsDialog::SetUpSelection(controls::SelectionDialog& selection) {
    selection.SetTitle(QStringLiteral("Please select the item you wish to add to the group"));
    selection.SetTable("inventory");
    selection.AddColumn(QStringLiteral("Item#"), "identityitemno", 100);
    selection.AddColumn(QStringLiteral("Item Name"), "itemdescription", 300);
    selection.AddFilter("groupitem", "<>", "Y");
    selection.SetKeyColumn("identityitemno");
}

}  // namespace varnly::backoffice
