/*
 * Shows the customers table in a grid and turns the page's buttons and grid signals into changes
 * to its current row or into credit and refund entries. The constructor binds one recordset to the
 * grid, and adding or modifying goes through that grid: a dialog collects a CustomerRecord, its
 * fields are written to the current row, and SaveGrid commits them. Credits and refunds bypass the
 * grid: CurrentCustomer supplies number and name, a dialog builds the entry, and a function of the
 * sales namespace stores it over the shared connection. The connection is held by reference, so it
 * must outlive the page.
 */
#include "sales/CustomersPage.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

#include "controls/DataGrid.h"
#include "controls/GridColumn.h"
#include "model/CustomersTable.h"
#include "model/IdentityKeys.h"
#include "model/ScopedRecordset.h"
#include "model/TextNumbers.h"
#include "sales/CreditsAndRefunds.h"
#include "sales/CustomerInformationDialog.h"
#include "sales/IssueCreditDialog.h"
#include "sales/NoticeDisplay.h"
#include "sales/RecordsetErrors.h"
#include "sales/RefundInformationDialog.h"

namespace varnly::sales {

namespace {

namespace customers = model::customers;

// The column and table constants are string views, which do not convert implicitly to the
// std::string wanted by the grid and the recordset. Table names pass through here as well.
std::string Column(std::string_view name) { return std::string(name); }

}  // namespace

CustomersPage::CustomersPage(dbaccess::DatabaseConnection& connection, std::string image_folder,
                             QWidget* parent)
    : SetupPage(parent),
      connection_(connection),
      image_folder_(std::move(image_folder)),
      grid_(new controls::DataGrid(this)),
      add_(new QPushButton(QStringLiteral("Add New Customer"), this)),
      modify_(new QPushButton(QStringLiteral("Modify Customer"), this)),
      credit_(new QPushButton(QStringLiteral("Issue Credit"), this)),
      refund_(new QPushButton(QStringLiteral("Issue Refund"), this)) {
    grid_->SetTitle(QStringLiteral("Customers List"));
    // The order of this table is the order of the grid's columns; a "\n" in a title breaks the
    // heading over two lines, which suits narrow columns.
    const struct {
        std::string_view column;
        const char* title;
        int width;
    } columns[] = {
        {customers::kCustomerFname, "First\nName", 150},
        {customers::kCustomerLname, "Last\nName", 150},
        {customers::kCustomerCity, "City", 100},
        {customers::kCustomerState, "State", 50},
        {customers::kCustomerTelephone, "Telephone", 100},
        {customers::kCustomerAddress, "Address", 80},
    };
    for (const auto& c : columns) {
        grid_->AddColumn(
            {.name = Column(c.column), .title = QString::fromLatin1(c.title), .width = c.width});
    }
    // This local shares its name with the namespace alias. A name before "::" is looked up only
    // among namespaces, types and templates, so customers::kTable below still reaches the alias.
    auto customers = std::make_unique<model::ScopedRecordset>(connection);
    // Ownership moves to the grid only after a successful open. Otherwise the recordset is
    // destroyed at the end of the constructor and the grid stays unbound, which is why SaveGrid
    // tests Recordset() before using it.
    if (customers->Open(Column(customers::kTable))) {
        grid_->Bind(std::move(customers));
    }

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add_);
    buttons->addWidget(modify_);
    buttons->addWidget(credit_);
    buttons->addWidget(refund_);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_, 1);
    layout->addLayout(buttons);

    // The command methods take no arguments, so Qt drops the checked flag that clicked carries.
    // Button and grid signal share one method, so both routes behave alike.
    connect(add_, &QPushButton::clicked, this, &CustomersPage::AddNewCustomer);
    connect(modify_, &QPushButton::clicked, this, &CustomersPage::ModifyCustomer);
    connect(credit_, &QPushButton::clicked, this, &CustomersPage::IssueCredit);
    connect(refund_, &QPushButton::clicked, this, &CustomersPage::IssueRefund);
    connect(grid_, &controls::DataGrid::activated, this, &CustomersPage::ModifyCustomer);
    connect(grid_, &controls::DataGrid::newRowRequested, this, &CustomersPage::AddNewCustomer);
}

void CustomersPage::Save() {
    // An unmodified grid is not asked to commit anything.
    if (grid_->IsModified()) {
        grid_->Save();
    }
}

void CustomersPage::AddNewCustomer() {
    // The empty record opens the dialog as a new customer. Nothing is touched until it is
    // accepted, so Cancel needs no undoing.
    CustomerInformationDialog dialog(connection_, image_folder_, {}, this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    if (!grid_->AddRow()) {
        return;
    }
    // The number is requested only once a row exists, so neither a cancelled dialog nor a refused
    // row asks for one.
    const std::optional<std::string> number =
        model::NextIdentityNumber(connection_, "IDENTITYCUSTOMERNO");
    if (!number) {
        // The empty row would only fail the next commit: it goes again.
        grid_->DeleteCurrentRow();
        ShowNotice({"Error generating a new customer#", "Database error"}, this,
                   ui::MessageIcon::Error);
        return;
    }
    const auto write = [this](const std::string& column, const std::string& value) {
        return grid_->SetValue(column, value);
    };
    // The new row is the current one, so every write lands in it. The picture name is computed
    // from the number instead of being taken from the dialog, which keeps file and customer tied
    // together.
    write(Column(customers::kIdentityCustomerNo), *number);
    WriteCustomerRecord(write, dialog.Record());
    write(Column(customers::kPictureFileName), CustomerPictureFileName(*number));
    SaveGrid();
}

void CustomersPage::ModifyCustomer() {
    std::string number;
    // A negative row means that none is current; testing it first keeps GetValue from being asked
    // without a row. The number read here is also needed after the dialog, for the picture name.
    if (grid_->CurrentRow() < 0 || !grid_->GetValue(Column(customers::kIdentityCustomerNo), number)) {
        return;
    }
    // ReadCustomerRecord pulls each column through this callback. The value starts as a new empty
    // string on every call, so text from one column cannot leak into the next.
    const CustomerRecord stored = ReadCustomerRecord([this](const std::string& column) {
        std::string value;
        grid_->GetValue(column, value);
        return value;
    });
    CustomerInformationDialog dialog(connection_, image_folder_, stored, this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    const auto write = [this](const std::string& column, const std::string& value) {
        return grid_->SetValue(column, value);
    };
    WriteCustomerRecord(write, dialog.Record());
    write(Column(customers::kPictureFileName), CustomerPictureFileName(number));
    SaveGrid();
}

// On false, `name` is left as the caller passed it. The parts are joined by one space, so "Ann"
// and "Lee" give "Ann Lee", while an empty first name gives " Lee" with its leading space.
bool CustomersPage::CurrentCustomer(std::string& number, std::string& name) {
    std::string first;
    std::string last;
    if (grid_->CurrentRow() < 0 || !grid_->GetValue(Column(customers::kIdentityCustomerNo), number)) {
        return false;
    }
    grid_->GetValue(Column(customers::kCustomerFname), first);
    grid_->GetValue(Column(customers::kCustomerLname), last);
    name = first + " " + last;
    return true;
}

void CustomersPage::IssueCredit() {
    std::string number;
    std::string name;
    if (!CurrentCustomer(number, name)) {
        return;
    }
    IssueCreditDialog dialog(number, name, model::TodayDateText(), this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    // The sales:: prefix is required: inside this class a plain IssueCredit would find the member
    // function, which hides the namespace function of the same name. The same holds for
    // IssueRefund. An empty result means success.
    if (const std::optional<Notice> failure = sales::IssueCredit(connection_, dialog.Entry())) {
        ShowNotice(*failure, this, ui::MessageIcon::Error);
    }
}

void CustomersPage::IssueRefund() {
    std::string number;
    std::string name;
    if (!CurrentCustomer(number, name)) {
        return;
    }
    RefundInformationDialog dialog(number, name, model::TodayDateText(), this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    if (const std::optional<Notice> failure = sales::IssueRefund(connection_, dialog.Entry())) {
        ShowNotice(*failure, this, ui::MessageIcon::Error);
    }
}

void CustomersPage::SaveGrid() {
    // The notice is built from the recordset's last error, so the pointer has to be checked before
    // it is dereferenced.
    if (!grid_->Save() && grid_->Recordset()) {
        ShowNotice(DatabaseErrorNotice(connection_, *grid_->Recordset()), this,
                   ui::MessageIcon::Error);
    }
}

}  // namespace varnly::sales
