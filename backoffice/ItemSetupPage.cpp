/*
 * Shows the inventory in a grid and opens a dialog for each command. Adding and editing follow one
 * path: the dialog returns a record, the record becomes a list of column values, and those are set
 * on the current grid row and saved. Vendors and group components have dialogs of their own that
 * receive the item's number and name. A price adjustment works directly on the grid's recordset,
 * so the grid is queried again afterwards.
 */
#include "backoffice/ItemSetupPage.h"

#include <QPushButton>

#include "backoffice/GroupItemsDialog.h"
#include "backoffice/InventoryItemDialog.h"
#include "backoffice/ItemRecord.h"
#include "backoffice/ItemVendorsDialog.h"
#include "backoffice/PriceAdjustmentsDialog.h"
#include "controls/DataGrid.h"
#include "controls/GridColumn.h"
#include "model/IdentityKeys.h"
#include "model/InventoryTable.h"
#include "model/TaxGroupTable.h"
#include "model/YesNo.h"
#include "ui/MessageService.h"
#include "ui/StoredText.h"

namespace varnly::backoffice {

namespace inventory = model::inventory;
namespace taxgroup = model::taxgroup;

// The base class is built first and supplies the grid and the button factory. The factory needs
// its qualified name because this class's own AddButton, which takes no argument, hides it.
ItemSetupPage::ItemSetupPage(dbaccess::DatabaseConnection& connection, std::string image_folder,
                             QWidget* parent)
    : GridSetupPage(connection, parent),
      image_folder_(std::move(image_folder)),
      add_(GridSetupPage::AddButton(QStringLiteral("Add New Item"))),
      vendors_(GridSetupPage::AddButton(QStringLiteral("Set Item Vendors"))),
      prices_(GridSetupPage::AddButton(QStringLiteral("Adjust Price(s)"))),
      group_items_(GridSetupPage::AddButton(QStringLiteral("Set Group Items"))) {
    using namespace controls;
    grid_->SetTitle(QStringLiteral("Item Setup"));
    grid_->AddColumn({.name = std::string(inventory::kItemDescription),
                      .title = QStringLiteral("Item Name"),
                      .width = 200});
    grid_->AddColumn({.name = std::string(inventory::kCurrentInventory),
                      .title = QStringLiteral("Current\nInventory")});
    grid_->AddColumn({.name = std::string(inventory::kMinQuantity),
                      .title = QStringLiteral("Under-Stock\nLevel"),
                      .width = 80});
    grid_->AddColumn({.name = std::string(inventory::kMaxQuantity),
                      .title = QStringLiteral("Over-Stock\nLevel"),
                      .width = 80});
    grid_->AddColumn({.name = std::string(inventory::kUnitPrice),
                      .title = QStringLiteral("Unit\nPrice"),
                      .width = 70,
                      .alignment = kAlignRight,
                      .kind = kGridNumber,
                      .decimals = 2});
    grid_->AddColumn({.name = std::string(inventory::kGroupItem),
                      .title = QStringLiteral("Group\nItem"),
                      .width = 70,
                      .kind = kGridCheckBox});
    // Maps the checked and unchecked states to the texts the column stores, the same "Y" and "N"
    // that SetGroupItems tests through IsYes.
    grid_->SetCheckValues(inventory::kGroupItem, "Y", "N");
    grid_->AddColumn({.name = std::string(inventory::kIdentitySalesTaxNo),
                      .title = QStringLiteral("Tax\nCode"),
                      .kind = kGridLookup});
    // The inventory row holds just the tax group's number; the lookup shows the group's name in
    // its place.
    grid_->SetLookup(inventory::kIdentitySalesTaxNo, taxgroup::kTable,
                     inventory::kIdentitySalesTaxNo, taxgroup::kGroupName, 1);
    // Comes after the columns and the lookup are set up, so the grid is complete when its rows
    // arrive.
    OpenRows(inventory::kTable);

    connect(add_, &QPushButton::clicked, this, &ItemSetupPage::AddItem);
    connect(vendors_, &QPushButton::clicked, this, &ItemSetupPage::SetItemVendors);
    connect(prices_, &QPushButton::clicked, this, &ItemSetupPage::AdjustPrices);
    connect(group_items_, &QPushButton::clicked, this, &ItemSetupPage::SetGroupItems);
    connect(grid_, &DataGrid::newRowRequested, this, &ItemSetupPage::AddItem);
    connect(grid_, &DataGrid::activated, this, &ItemSetupPage::EditItem);
}

void ItemSetupPage::AddItem() {
    // The default record starts the dialog as an active, non-group, non-commissionable item with
    // its other texts empty.
    InventoryItemDialog dialog(connection_, image_folder_, ItemRecord{}, this);
    // Leaving here on Cancel means a number is requested only for an item the user has confirmed.
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    // The number comes first, so that no row is ever added without one.
    const std::optional<std::string> number =
        model::NextIdentityNumber(connection_, "IDENTITYITEMNO");
    if (!number || !grid_->AddRow()) {
        return;
    }
    // Must follow AddRow, because the values go to the current row and would otherwise overwrite
    // the item that was selected before.
    SetValues(NewItemValues(dialog.Item(), *number));
    grid_->Save();
}

void ItemSetupPage::EditItem() {
    if (grid_->CurrentRow() < 0) {
        return;
    }
    const ItemRecord item = ReadItem([this](const std::string& column) { return Current(column); });
    // The current inventory isn't part of ItemRecord, so it is read separately, before the dialog
    // opens.
    const std::string current = Current(inventory::kCurrentInventory);
    InventoryItemDialog dialog(connection_, image_folder_, item, this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    // Passes the initial inventory from before the edit, not the one entered, as the base for the
    // stock change. Raising it from 10 to 12 with 4 in stock stores a current inventory of 6.
    SetValues(EditedItemValues(dialog.Item(), item.initial_inventory, current));
    grid_->Save();
}

void ItemSetupPage::SetItemVendors() {
    if (grid_->CurrentRow() < 0) {
        return;
    }
    ItemVendorsDialog dialog(connection_, Current(inventory::kIdentityItemNo),
                             Current(inventory::kItemDescription), this);
    dialog.exec();
}

void ItemSetupPage::AdjustPrices() {
    PriceAdjustmentsDialog dialog(connection_, this);
    // The open-rows test guards the Rows()->Id() call below. It isn't needed to show the dialog,
    // which works without a selected item.
    if (dialog.exec() != QDialog::Accepted || !RowsOpen()) {
        return;
    }
    // The adjustment walks the same recordset the grid displays, so drawing is held back until the
    // rows have been queried again. Both redraw calls must stay paired, with no return between
    // them.
    grid_->SetRedraw(false);
    ApplyPriceAdjustment(connection_, Rows()->Id(), dialog.Adjustment());
    grid_->Requery();
    grid_->SetRedraw(true);
}

// The checks run in a fixed order: a selected row, then stored changes, then the group flag.
// Unlike SetItemVendors, a missing selection is reported to the user.
void ItemSetupPage::SetGroupItems() {
    if (!RowsOpen() || grid_->CurrentRow() < 0) {
        ShowMessage({"Please select an item first", "Nothing selected"}, this);
        return;
    }
    // Pending changes are stored before the components are edited. If that fails, the error is
    // read from the grid's own recordset and the components dialog stays closed.
    if (grid_->IsModified() && !grid_->Save()) {
        std::string reason;
        connection_.RecordsetGetLastError(Rows()->Id(), reason);
        ShowMessage({reason, "Error saving changes"}, this);
        return;
    }
    if (!model::IsYes(Current(inventory::kGroupItem))) {
        ShowMessage({"Selected item is not a group item.", "Warning"}, this);
        return;
    }
    GroupItemsDialog dialog(connection_, Current(inventory::kIdentityItemNo),
                            Current(inventory::kItemDescription), this);
    dialog.exec();
}

}  // namespace varnly::backoffice
