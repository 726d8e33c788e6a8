#pragma once

#include "backoffice/GridSetupPage.h"

namespace varnly::backoffice {

// The "Vendors" page of System Setup: the vendors in a grid, added and
// modified through the Vendor Information dialog (also by the grid's requests
// for a new row and for the current one), and deleted unless item vendors or
// purchase orders still refer to them. Every change is stored at once.
class VendorsPage : public GridSetupPage {
    Q_OBJECT

public:
    static constexpr int kPageNumber = 201;

    explicit VendorsPage(dbaccess::DatabaseConnection& connection, QWidget* parent = nullptr);

    void AddVendor();
    void ModifyVendor();
    void DeleteVendor();

    QPushButton* AddButton() const { return add_; }
    QPushButton* ModifyButton() const { return modify_; }
    QPushButton* DeleteButton() const { return delete_; }

private:
    QPushButton* add_;
    QPushButton* modify_;
    QPushButton* delete_;
};

}  // namespace varnly::backoffice
