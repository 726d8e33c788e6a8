#pragma once

#include "backoffice/GridSetupPage.h"

namespace varnly::backoffice {

// The "Sales Taxes" page of System Setup: the tax groups in a grid, added and
// edited through the Tax Group dialog (also by the grid's requests for a new
// row and for the current one) and deleted with their tax items. Every change
// is stored at once.
class TaxGroupsPage : public GridSetupPage {
    Q_OBJECT

public:
    static constexpr int kPageNumber = 206;

    explicit TaxGroupsPage(dbaccess::DatabaseConnection& connection, QWidget* parent = nullptr);

    void AddTaxGroup();
    void EditTaxGroup();
    void DeleteTaxGroup();

    QPushButton* AddButton() const { return add_; }
    QPushButton* DeleteButton() const { return delete_; }
    QPushButton* EditButton() const { return edit_; }

private:
    QPushButton* add_;
    QPushButton* delete_;
    QPushButton* edit_;
};

}  // namespace varnly::backoffice
