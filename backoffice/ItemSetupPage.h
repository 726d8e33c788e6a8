#pragma once

#include <string>

#include "backoffice/GridSetupPage.h"

namespace varnly::backoffice {

// The "Inventory" page of System Setup: the items in a grid (paged, so a
// catalogue of any size opens at once), added and edited through the
// inventory item dialog (also by the grid's requests for a new row and for
// the current one), with commands for the current item's vendors and group
// components and for a price adjustment over many items.
class ItemSetupPage : public GridSetupPage {
    Q_OBJECT

public:
    static constexpr int kPageNumber = 145;

    // `image_folder` is the configured picture folder ("c:\..." form).
    ItemSetupPage(dbaccess::DatabaseConnection& connection, std::string image_folder,
                  QWidget* parent = nullptr);

    void AddItem();
    void EditItem();
    void SetItemVendors();
    void AdjustPrices();
    void SetGroupItems();

    QPushButton* AddButton() const { return add_; }
    QPushButton* VendorsButton() const { return vendors_; }
    QPushButton* PricesButton() const { return prices_; }
    QPushButton* GroupItemsButton() const { return group_items_; }

private:
    std::string image_folder_;
    QPushButton* add_;
    QPushButton* vendors_;
    QPushButton* prices_;
    QPushButton* group_items_;
};

}  // namespace varnly::backoffice
