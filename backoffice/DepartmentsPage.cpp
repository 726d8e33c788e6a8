/*
 * Lists the departments in a grid and edits them through DepartmentDialog. Adding and editing both
 * run the dialog, turn its record into column values with DepartmentValues and save the grid at
 * once. Deleting first asks DepartmentDeleteRefusal whether items still refer to the department.
 * The buttons and the grid's own signals lead to the same handlers, so each handler checks its own
 * preconditions.
 */
#include "backoffice/DepartmentsPage.h"

#include <QPushButton>

#include "backoffice/CatalogueStore.h"
#include "backoffice/DepartmentDialog.h"
#include "controls/DataGrid.h"
#include "controls/GridColumn.h"
#include "model/DepartmentTable.h"
#include "model/IdentityKeys.h"
#include "ui/MessageService.h"

namespace varnly::backoffice {

namespace {

namespace department = model::department;

// The department number is left out on purpose of this list: editing must keep it, and
// AddDepartment sets it separately.
ColumnValues DepartmentValues(const DepartmentRecord& record) {
    return {{department::kDeptDescription, record.name},
            {department::kManager, record.manager},
            {department::kActive, record.active},
            {department::kLocation, record.location},
            {department::kDescription, record.note}};
}

}  // namespace

DepartmentsPage::DepartmentsPage(dbaccess::DatabaseConnection& connection, QWidget* parent)
    : GridSetupPage(connection, parent),
      add_(GridSetupPage::AddButton(QStringLiteral("Add New Department"))),
      edit_(GridSetupPage::AddButton(QStringLiteral("Edit Selected Department"))),
      delete_(GridSetupPage::AddButton(QStringLiteral("Delete Selected Department"))) {
    using namespace controls;
    grid_->SetTitle(QStringLiteral("Departments Setup"));
    grid_->AddColumn({.name = std::string(department::kIdentityDeptNo),
                      .title = QStringLiteral("Dept#"),
                      .width = 80});
    grid_->AddColumn({.name = std::string(department::kDeptDescription),
                      .title = QStringLiteral("Dept Name"),
                      .width = 200});
    grid_->AddColumn(
        {.name = std::string(department::kManager), .title = QStringLiteral("Manager")});
    grid_->AddColumn({.name = std::string(department::kActive),
                      .title = QStringLiteral("Active"),
                      .width = 80,
                      .alignment = kAlignCentre,
                      .kind = kGridCheckBox});
    // The check box column has to map to the same "Y" and "N" texts that the dialog's record uses.
    grid_->SetCheckValues(department::kActive, "Y", "N");
    grid_->AddColumn(
        {.name = std::string(department::kLocation), .title = QStringLiteral("Dept Location")});
    grid_->AddColumn(
        {.name = std::string(department::kDescription), .title = QStringLiteral("Description")});
    // No filter is given, so inactive departments are listed too.
    OpenRows(department::kTable);

    connect(add_, &QPushButton::clicked, this, &DepartmentsPage::AddDepartment);
    connect(edit_, &QPushButton::clicked, this, &DepartmentsPage::EditDepartment);
    connect(delete_, &QPushButton::clicked, this, &DepartmentsPage::DeleteDepartment);
    // A new row requested in the grid goes through the dialog as well, so it gets a number and a
    // checked name.
    connect(grid_, &DataGrid::newRowRequested, this, &DepartmentsPage::AddDepartment);
    connect(grid_, &DataGrid::activated, this, &DepartmentsPage::EditDepartment);
}

void DepartmentsPage::AddDepartment() {
    // The dialog stays in scope until the end, because its fields are read after exec has closed
    // it.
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
    grid_->SetValue(department::kIdentityDeptNo, *number);
    // DepartmentValues also writes the flag from the dialog's box, so the line that forces "Y"
    // must come after this call.
    SetValues(DepartmentValues(dialog.Department()));
    grid_->SetValue(department::kActive, "Y");  // a new department is active whatever the box says
    grid_->Save();
}

void DepartmentsPage::EditDepartment() {
    if (grid_->CurrentRow() < 0) {
        return;
    }
    // The order here is that of DepartmentRecord, with location before active, whereas
    // DepartmentValues lists active before location. Swapping two of these texts would still
    // compile.
    DepartmentDialog dialog({Current(department::kDeptDescription), Current(department::kManager),
                             Current(department::kLocation), Current(department::kActive),
                             Current(department::kDescription)},
                            this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    // The five columns are rewritten whether or not they changed, and the number keeps its value.
    SetValues(DepartmentValues(dialog.Department()));
    grid_->Save();
}

void DepartmentsPage::DeleteDepartment() {
    // With no current row there is no department number to check or delete.
    if (grid_->CurrentRow() < 0) {
        return;
    }
    // Refusal comes before the question, so a confirmation is requested just for a department that
    // no item was found to use.
    if (const auto refusal =
            DepartmentDeleteRefusal(connection_, Current(department::kIdentityDeptNo))) {
        ShowMessage(*refusal, this);
        return;
    }
    if (!ui::Messages().AskYesNo(
            QStringLiteral("Are you sure you wish to delete the selected department?"),
            QStringLiteral("Confirm Deletion"), this)) {
        return;
    }
    // Saving right away stores the deletion without waiting for the page to close.
    if (grid_->DeleteCurrentRow()) {
        grid_->Save();
    }
}

}  // namespace varnly::backoffice
