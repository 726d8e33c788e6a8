#pragma once

#include <string>

#include "dbaccess/DatabaseConnection.h"
#include "shell/SetupPage.h"

class QPushButton;

namespace varnly::controls {
class DataGrid;
}

namespace varnly::sales {

// The "Customers" page of System Setup: a grid over every customer and the
// commands to add one, modify the current one (also Enter or a double-click
// on its row), and issue it a credit or a refund. A double-click below the
// last row adds a customer too. Each change is stored at once.
class CustomersPage : public shell::SetupPage {
    Q_OBJECT

public:
    // The page's number among the program's dialogs.
    static constexpr int kDialogNumber = 202;

    // `image_folder` is the configured picture folder ("c:\varnly\images").
    CustomersPage(dbaccess::DatabaseConnection& connection, std::string image_folder,
                  QWidget* parent = nullptr);

    void Save() override;

    // The four commands, as the buttons run them.
    void AddNewCustomer();
    void ModifyCustomer();
    void IssueCredit();
    void IssueRefund();

    controls::DataGrid* Grid() const { return grid_; }
    QPushButton* AddButton() const { return add_; }
    QPushButton* ModifyButton() const { return modify_; }
    QPushButton* CreditButton() const { return credit_; }
    QPushButton* RefundButton() const { return refund_; }

private:
    // The current row's number and "first last" name; false without a row.
    bool CurrentCustomer(std::string& number, std::string& name);
    // Commits the grid; a failure shows the recordset's last error.
    void SaveGrid();

    dbaccess::DatabaseConnection& connection_;
    std::string image_folder_;
    controls::DataGrid* grid_;
    QPushButton* add_;
    QPushButton* modify_;
    QPushButton* credit_;
    QPushButton* refund_;
};

}  // namespace varnly::sales
