/*
 * Lists the vendors in a grid and adds, modifies and deletes them. Between grid and dialog a
 * vendor travels as a SupplierRecord, and kVendorColumns is the single table that maps its fields
 * to columns in both directions. Adding and modifying save only after the dialog is accepted;
 * deleting first asks whether other data still needs the vendor.
 */
#include "backoffice/VendorsPage.h"

#include <QPushButton>

#include "backoffice/CatalogueStore.h"
#include "backoffice/VendorInformationDialog.h"
#include "controls/DataGrid.h"
#include "controls/GridColumn.h"
#include "model/IdentityKeys.h"
#include "model/SuppliersTable.h"
#include "ui/MessageService.h"

namespace varnly::backoffice {

namespace {

namespace suppliers = model::suppliers;

using Vendor = model::SupplierRecord;

// The vendor's columns without its number, in the order they are written.
constexpr std::pair<std::string_view, std::string Vendor::*> kVendorColumns[] = {
    {suppliers::kSupplierName, &Vendor::name},
    {suppliers::kSupplierAddress, &Vendor::address},
    {suppliers::kSupplierCity, &Vendor::city},
    {suppliers::kSupplierState, &Vendor::state},
    {suppliers::kSupplierZipCode, &Vendor::zip_code},
    {suppliers::kSupplierTelephone, &Vendor::telephone},
    {suppliers::kSupplierFax, &Vendor::fax},
    {suppliers::kContactName, &Vendor::contact_name},
    {suppliers::kContactPhone, &Vendor::contact_phone},
    {suppliers::kContactExtension, &Vendor::contact_extension},
    {suppliers::kContactEmail, &Vendor::contact_email},
    {suppliers::kActive, &Vendor::active},
};

// Reads each field through its member pointer and pairs it with its column. The supplier number is
// not in kVendorColumns, so writing these values cannot change a vendor's key; AddVendor() sets it
// separately.
ColumnValues VendorValues(const Vendor& vendor) {
    ColumnValues values;
    for (const auto& [column, field] : kVendorColumns) {
        values.emplace_back(column, vendor.*field);
    }
    return values;
}

}  // namespace

VendorsPage::VendorsPage(dbaccess::DatabaseConnection& connection, QWidget* parent)
    : GridSetupPage(connection, parent),
      add_(GridSetupPage::AddButton(QStringLiteral("Add New Vendor"))),
      modify_(GridSetupPage::AddButton(QStringLiteral("Modify Vendor"))),
      delete_(GridSetupPage::AddButton(QStringLiteral("Delete Selected Vendor"))) {
    using namespace controls;
    grid_->SetTitle(QStringLiteral("Vendors List"));
    grid_->AddColumn({.name = std::string(suppliers::kSupplierName),
                      .title = QStringLiteral("Vendor\nName"),
                      .width = 200});
    grid_->AddColumn(
        {.name = std::string(suppliers::kSupplierCity), .title = QStringLiteral("City")});
    grid_->AddColumn({.name = std::string(suppliers::kSupplierState),
                      .title = QStringLiteral("State"),
                      .width = 50});
    grid_->AddColumn(
        {.name = std::string(suppliers::kSupplierTelephone), .title = QStringLiteral("Telephone")});
    grid_->AddColumn({.name = std::string(suppliers::kSupplierAddress),
                      .title = QStringLiteral("Address"),
                      .width = 80});
    // The grid shows five columns, yet ModifyVendor() reads all twelve of kVendorColumns from the
    // current row by name, so a column need not be visible to be edited.
    OpenRows(suppliers::kTable);

    connect(add_, &QPushButton::clicked, this, &VendorsPage::AddVendor);
    connect(modify_, &QPushButton::clicked, this, &VendorsPage::ModifyVendor);
    connect(delete_, &QPushButton::clicked, this, &VendorsPage::DeleteVendor);
    connect(grid_, &DataGrid::newRowRequested, this, &VendorsPage::AddVendor);
    connect(grid_, &DataGrid::activated, this, &VendorsPage::ModifyVendor);
}

void VendorsPage::AddVendor() {
    Vendor vendor;
    // A new vendor starts out active, which ticks the dialog's check box.
    vendor.active = std::string("Y");
    VendorInformationDialog dialog(connection_, vendor, this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    // The number is drawn only after the dialog is accepted, so cancelling uses none up.
    const std::optional<std::string> number =
        model::NextIdentityNumber(connection_, "IDENTITYSUPPLIERNO");
    if (!number) {
        ShowMessage({"Error generating a new Supplier#", "Database error"}, this);
        return;
    }
    if (!grid_->AddRow()) {
        return;  // the grid has told the user
    }
    // VendorValues() leaves the key out, so a new row needs it set here before the save.
    grid_->SetValue(suppliers::kIdentitySupplierNo, *number);
    SetValues(VendorValues(dialog.Vendor()));
    grid_->Save();
}

void VendorsPage::ModifyVendor() {
    if (grid_->CurrentRow() < 0) {
        return;
    }
    model::SupplierRecord vendor;
    vendor.supplier_number = Current(suppliers::kIdentitySupplierNo);
    // Filling the record through the same table that VendorValues() uses means a column added
    // there is both read and written. The dialog needs a widget for it as well before users can
    // change it.
    for (const auto& [column, field] : kVendorColumns) {
        vendor.*field = Current(column);
    }
    VendorInformationDialog dialog(connection_, vendor, this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    // The dialog's record is written back whole, changed or not; the supplier number stays as it
    // is in the row.
    SetValues(VendorValues(dialog.Vendor()));
    grid_->Save();
}

void VendorsPage::DeleteVendor() {
    if (grid_->CurrentRow() < 0) {
        return;
    }
    // An empty result means the vendor may go. Asking this before the confirmation spares the user
    // a question about a deletion that would be refused.
    if (const auto refusal =
            VendorDeleteRefusal(connection_, Current(suppliers::kIdentitySupplierNo))) {
        ShowMessage(*refusal, this);
        return;
    }
    if (!ui::Messages().AskYesNo(
            QStringLiteral("Are you sure you wish to delete the selected vendor?"),
            QStringLiteral("Confirm Deletion"), this)) {
        return;
    }
    // The save runs only when the grid reports the row deleted.
    if (grid_->DeleteCurrentRow()) {
        grid_->Save();
    }
}

}  // namespace varnly::backoffice
