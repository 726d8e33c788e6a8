#pragma once

#include "backoffice/GridSetupPage.h"

namespace varnly::backoffice {

// The "Departments" page of System Setup: the departments in a grid, added
// and edited through the Department dialog (also by the grid's requests for
// a new row and for the current one), and deleted unless items still belong
// to them. Every change is stored at once.
class DepartmentsPage : public GridSetupPage {
    Q_OBJECT

public:
    static constexpr int kPageNumber = 198;

    explicit DepartmentsPage(dbaccess::DatabaseConnection& connection, QWidget* parent = nullptr);

    void AddDepartment();
    void EditDepartment();
    void DeleteDepartment();

    QPushButton* AddButton() const { return add_; }
    QPushButton* EditButton() const { return edit_; }
    QPushButton* DeleteButton() const { return delete_; }

private:
    QPushButton* add_;
    QPushButton* edit_;
    QPushButton* delete_;
};

}  // namespace varnly::backoffice
