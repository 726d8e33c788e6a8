#pragma once

#include "backoffice/LinkedRowsDialog.h"

namespace varnly::backoffice {

// The "Group Items" dialog: the components of one group item and how many of
// each it contains. Components are chosen among the items that are not group
// items themselves.
class GroupItemsDialog : public LinkedRowsDialog {
    Q_OBJECT

public:
    static constexpr int kDialogNumber = 226;

    GroupItemsDialog(dbaccess::DatabaseConnection& connection, const std::string& group_item,
                     const std::string& item_name, QWidget* parent = nullptr);

protected:
    void SetUpSelection(controls::SelectionDialog& selection) override;
};

}  // namespace varnly::backoffice
