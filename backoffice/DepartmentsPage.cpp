#include "backoffice/DepartmentsPage.h"

#include <QPushButton>

#include "backoffice/CatalogueStore.h"
#include "backoffice/DepartmentDialog.h"
#include "controls/DataGrid.h"
#include "controls/GridColumn.h"
#include "model/IdentityKeys.h"
#include "ui/MessageService.h"

namespace varnly::backoffice {

namespace {

ColumnValues DepartmentValues(const DepartmentRecord& department) {
    return {{"deptdescription", department.name},
            {"manager", department.manager},
            {"active", department.active},
            {"location", department.location},
            {"description", department.note}};
}

}  // namespace

DepartmentsPage::DepartmentsPage(dbaccess::DatabaseConnection& connection, QWidget* parent)
    : GridSetupPage(connection, parent),
      add_(GridSetupPage::AddButton(QStringLiteral("Add New Department"))),
      edit_(GridSetupPage::AddButton(QStringLiteral("Edit Selected Department"))),
      delete_(GridSetupPage::AddButton(QStringLiteral("Delete Selected Department"))) {
    using namespace controls;
    grid_->SetTitle(QStringLiteral("Departments Setup"));
    grid_->AddColumn("identitydeptno", QStringLiteral("Dept#"), 80, kAlignLeft, false, kGridText);
    grid_->AddColumn("deptdescription", QStringLiteral("Dept Name"), 200, kAlignLeft, false,
                     kGridText);
    grid_->AddColumn("manager", QStringLiteral("Manager"), 100, kAlignLeft, false, kGridText);
    grid_->AddColumn("active", QStringLiteral("Active"), 80, kAlignCentre, false, kGridCheckBox);
    grid_->SetCheckValues("active", "Y", "N");
    grid_->AddColumn("location", QStringLiteral("Dept Location"), 100, kAlignLeft, false,
                     kGridText);
    grid_->AddColumn("description", QStringLiteral("Description"), 100, kAlignLeft, false,
                     kGridText);
    OpenRows("department");

    connect(add_, &QPushButton::clicked, this, &DepartmentsPage::AddDepartment);
    connect(edit_, &QPushButton::clicked, this, &DepartmentsPage::EditDepartment);
    connect(delete_, &QPushButton::clicked, this, &DepartmentsPage::DeleteDepartment);
    connect(grid_, &DataGrid::newRowRequested, this, &DepartmentsPage::AddDepartment);
    connect(grid_, &DataGrid::activated, this, &DepartmentsPage::EditDepartment);
}

void DepartmentsPage::AddDepartment() {
    DepartmentDialog dialog(DepartmentRecord{}, this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    // The number comes first, so that no row is ever added without one.
    const std::optional<std::string> number =
        model::NextIdentityNumber(connection_, "IDENTITYDEPTNO");
    if (!number) {
        ShowMessage({"Error adding a new record to the database", "Error"}, this);
        return;
    }
    if (!grid_->AddRow()) {
        return;  // the grid has told the user
    }
    grid_->SetValue("identitydeptno", *number);
    SetValues(DepartmentValues(dialog.Department()));
    grid_->SetValue("active", "Y");  // a new department is active whatever the box says
    grid_->Save();
}

void DepartmentsPage::EditDepartment() {
    if (grid_->CurrentRow() < 0) {
        return;
    }
    DepartmentDialog dialog({Current("deptdescription"), Current("manager"), Current("location"),
                             Current("active"), Current("description")},
                            this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    SetValues(DepartmentValues(dialog.Department()));
    grid_->Save();
}

void DepartmentsPage::DeleteDepartment() {
    if (grid_->CurrentRow() < 0) {
        return;
    }
    if (const auto refusal = DepartmentDeleteRefusal(connection_, Current("identitydeptno"))) {
        ShowMessage(*refusal, this);
        return;
    }
    if (!ui::Messages().AskYesNo(
            QStringLiteral("Are you sure you wish to delete the selected department?"),
            QStringLiteral("Confirm Deletion"), this)) {
        return;
    }
    if (grid_->DeleteCurrentRow()) {
        grid_->Save();
    }
}

}  // namespace varnly::backoffice
