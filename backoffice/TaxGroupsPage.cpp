/*
 * Shows the tax groups in a grid and ties the three buttons and the grid's own requests to adding,
 * editing and deleting. Adding and editing go through a TaxGroupDialog, whose accepted values are
 * put into the grid's row and saved straight away. Deleting removes the group's row first and its
 * tax items after that.
 */
#include "backoffice/TaxGroupsPage.h"

#include <QPushButton>

#include "backoffice/TaxGroupDialog.h"
#include "backoffice/TaxGroups.h"
#include "controls/DataGrid.h"
#include "controls/GridColumn.h"
#include "model/IdentityKeys.h"
#include "model/TaxGroupTable.h"
#include "ui/MessageService.h"

namespace varnly::backoffice {

namespace taxgroup = model::taxgroup;

TaxGroupsPage::TaxGroupsPage(dbaccess::DatabaseConnection& connection, QWidget* parent)
    : GridSetupPage(connection, parent),
      add_(GridSetupPage::AddButton(QStringLiteral("Add Tax Group"))),
      delete_(GridSetupPage::AddButton(QStringLiteral("Delete Tax Group"))),
      edit_(GridSetupPage::AddButton(QStringLiteral("Edit Tax Group"))) {
    using namespace controls;
    grid_->SetTitle(QStringLiteral("Tax Group Setup"));
    grid_->AddColumn({.name = std::string(taxgroup::kGroupName),
                      .title = QStringLiteral("Tax Group Name"),
                      .width = 400});
    grid_->AddColumn({.name = std::string(taxgroup::kPercent),
                      .title = QStringLiteral("Percentage"),
                      .width = 60});
    OpenRows(taxgroup::kTable);

    connect(add_, &QPushButton::clicked, this, &TaxGroupsPage::AddTaxGroup);
    connect(delete_, &QPushButton::clicked, this, &TaxGroupsPage::DeleteTaxGroup);
    connect(edit_, &QPushButton::clicked, this, &TaxGroupsPage::EditTaxGroup);
    // The grid's requests end in the same methods as the buttons, so both ways run the same
    // checks.
    connect(grid_, &DataGrid::newRowRequested, this, &TaxGroupsPage::AddTaxGroup);
    connect(grid_, &DataGrid::activated, this, &TaxGroupsPage::EditTaxGroup);
}

void TaxGroupsPage::AddTaxGroup() {
    if (!RowsOpen()) {
        ShowMessage({"Not connected to database", "Error"}, this);
        return;
    }
    // The number is drawn before the dialog opens because the dialog is given it as the group's
    // key, even for a group not yet in the grid.
    const std::optional<std::string> number =
        model::NextIdentityNumber(connection_, "IDENTITYSALESTAXNO");
    if (!number) {
        ShowMessage({"Unable to add a new tax group", "Database Error"}, this);
        return;
    }
    TaxGroupDialog dialog(connection_, *number, {}, this);
    if (dialog.exec() != QDialog::Accepted || !grid_->AddRow()) {
        return;  // the number stays used
    }
    // The row is added only once the dialog is accepted, so cancelling leaves no blank row behind.
    SetValues({{taxgroup::kIdentitySalesTaxNo, *number},
               {taxgroup::kGroupName, dialog.GroupName()},
               {taxgroup::kPercent, dialog.Percent()}});
    grid_->Save();
}

void TaxGroupsPage::EditTaxGroup() {
    // A negative row means that no row is current, and there is nothing to edit.
    if (grid_->CurrentRow() < 0) {
        return;
    }
    TaxGroupDialog dialog(connection_, Current(taxgroup::kIdentitySalesTaxNo),
                          Current(taxgroup::kGroupName), this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    SetValues({{taxgroup::kPercent, dialog.Percent()}, {taxgroup::kGroupName, dialog.GroupName()}});
    grid_->Save();
}

void TaxGroupsPage::DeleteTaxGroup() {
    if (!ui::Messages().AskYesNo(QStringLiteral("Are you sure you wish to delete the selected row?"),
                                 QStringLiteral("Confirm Deletion"), this)) {
        return;
    }
    if (grid_->CurrentRow() < 0) {
        ShowMessage({"Please select the tax group you want to delete", ""}, this);
        return;
    }
    // The key has to be read while its row still exists; after the deletion Current() would no
    // longer refer to this group.
    const std::string group = Current(taxgroup::kIdentitySalesTaxNo);
    // The tax items go only after the group's deletion is saved, so a failed deletion or save
    // leaves the group with its items.
    if (grid_->DeleteCurrentRow() && grid_->Save()) {
        DeleteTaxItems(connection_, group);
    }
}

}  // namespace varnly::backoffice
