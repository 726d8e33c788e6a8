#pragma once

#include "backoffice/LinkedRowsDialog.h"

namespace varnly::backoffice {

// The "Item Vendors" dialog: the vendors one item can be bought from and
// their prices. Vendors are chosen among the active ones.
class ItemVendorsDialog : public LinkedRowsDialog {
    Q_OBJECT

public:
    static constexpr int kDialogNumber = 188;

    ItemVendorsDialog(dbaccess::DatabaseConnection& connection, const std::string& item,
                      const std::string& item_name, QWidget* parent = nullptr);

protected:
    void SetUpSelection(controls::SelectionDialog& selection) override;
};

}  // namespace varnly::backoffice
