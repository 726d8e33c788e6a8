#include "backoffice/VendorsPage.h"

#include <QPushButton>

#include "backoffice/CatalogueStore.h"
#include "backoffice/VendorInformationDialog.h"
#include "controls/DataGrid.h"
#include "controls/GridColumn.h"
#include "model/IdentityKeys.h"
#include "ui/MessageService.h"

namespace varnly::backoffice {

namespace {

using Vendor = model::SupplierRecord;

// The vendor's columns without its number, in the order they are written.
constexpr std::pair<const char*, std::string Vendor::*> kVendorColumns[] = {
    {"suppliername", &Vendor::name},
    {"supplieraddress", &Vendor::address},
    {"suppliercity", &Vendor::city},
    {"supplierstate", &Vendor::state},
    {"supplierzipcode", &Vendor::zip_code},
    {"suppliertelephone", &Vendor::telephone},
    {"supplierfax", &Vendor::fax},
    {"contactname", &Vendor::contact_name},
    {"contactphone", &Vendor::contact_phone},
    {"contactextension", &Vendor::contact_extension},
    {"contactemail", &Vendor::contact_email},
    {"active", &Vendor::active},
};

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
    grid_->AddColumn("suppliername", QStringLiteral("Vendor\nName"), 200, kAlignLeft, false,
                     kGridText);
    grid_->AddColumn("suppliercity", QStringLiteral("City"), 100, kAlignLeft, false, kGridText);
    grid_->AddColumn("supplierstate", QStringLiteral("State"), 50, kAlignLeft, false, kGridText);
    grid_->AddColumn("suppliertelephone", QStringLiteral("Telephone"), 100, kAlignLeft, false,
                     kGridText);
    grid_->AddColumn("supplieraddress", QStringLiteral("Address"), 80, kAlignLeft, false,
                     kGridText);
    OpenRows("suppliers");

    connect(add_, &QPushButton::clicked, this, &VendorsPage::AddVendor);
    connect(modify_, &QPushButton::clicked, this, &VendorsPage::ModifyVendor);
    connect(delete_, &QPushButton::clicked, this, &VendorsPage::DeleteVendor);
    connect(grid_, &DataGrid::newRowRequested, this, &VendorsPage::AddVendor);
    connect(grid_, &DataGrid::activated, this, &VendorsPage::ModifyVendor);
}

void VendorsPage::AddVendor() {
    Vendor vendor;
    vendor.active = std::string("Y");
    VendorInformationDialog dialog(connection_, vendor, this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    const std::optional<std::string> number =
        model::NextIdentityNumber(connection_, "IDENTITYSUPPLIERNO");
    if (!number) {
        ShowMessage({"Error generating a new Supplier#", "Database error"}, this);
        return;
    }
    if (!grid_->AddRow()) {
        return;  // the grid has told the user
    }
    grid_->SetValue("identitysupplierno", *number);
    SetValues(VendorValues(dialog.Vendor()));
    grid_->Save();
}

void VendorsPage::ModifyVendor() {
    if (grid_->CurrentRow() < 0) {
        return;
    }
    model::SupplierRecord vendor;
    vendor.supplier_number = Current("identitysupplierno");
    for (const auto& [column, field] : kVendorColumns) {
        vendor.*field = Current(column);
    }
    VendorInformationDialog dialog(connection_, vendor, this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    SetValues(VendorValues(dialog.Vendor()));
    grid_->Save();
}

void VendorsPage::DeleteVendor() {
    if (grid_->CurrentRow() < 0) {
        return;
    }
    if (const auto refusal = VendorDeleteRefusal(connection_, Current("identitysupplierno"))) {
        ShowMessage(*refusal, this);
        return;
    }
    if (!ui::Messages().AskYesNo(
            QStringLiteral("Are you sure you wish to delete the selected vendor?"),
            QStringLiteral("Confirm Deletion"), this)) {
        return;
    }
    if (grid_->DeleteCurrentRow()) {
        grid_->Save();
    }
}

}  // namespace varnly::backoffice
