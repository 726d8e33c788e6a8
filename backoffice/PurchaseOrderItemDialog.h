#pragma once

#include <QDialog>

#include <vector>

#include "backoffice/CatalogueLists.h"
#include "backoffice/PurchaseOrder.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace varnly::controls {
class EntryField;
}

namespace varnly::backoffice {

// "Purchase Order Item": the item of a purchase order line, chosen from the
// active items, with the quantities ordered and received and the unit cost.
// Opens with the line being edited (or empty); on OK Line() holds the line.
class PurchaseOrderItemDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int kDialogNumber = 260;

    PurchaseOrderItemDialog(dbaccess::DatabaseConnection& connection,
                            const PurchaseOrderLine& line, QWidget* parent = nullptr);

    // The line as entered; its tax group and rate pass through.
    const PurchaseOrderLine& Line() const { return line_; }

    // OK: refuses a line without an item or an order quantity above zero.
    void accept() override;

    QComboBox* ItemList() const { return item_; }
    QLineEdit* OrderQuantityField() const { return ordered_; }
    QLineEdit* ReceivedQuantityField() const { return received_; }
    controls::EntryField* UnitCostField() const { return cost_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }

private:
    PurchaseOrderLine line_;
    std::vector<Choice> items_;
    QComboBox* item_;
    QLineEdit* ordered_;
    QLineEdit* received_;
    controls::EntryField* cost_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

}  // namespace varnly::backoffice
