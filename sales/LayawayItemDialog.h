#pragma once

#include <QDialog>

#include <string>

#include "sales/Layaway.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace varnly::dbaccess {
class DatabaseConnection;
}

namespace varnly::sales {

// "Layaway Item": one item line of a layaway, chosen from the active items,
// with its ordered quantity and unit price; the delivered quantity is shown
// read-only. Once part of the line is delivered only the quantity can change.
// On OK Item() holds the line to add or put back; its tax rate is the chosen
// item's tax group's, or the rate it opened with when no other item was
// chosen.
class LayawayItemDialog : public QDialog {
    Q_OBJECT

public:
    // The dialog's number among the program's dialogs.
    static constexpr int kDialogNumber = 263;

    // Opens on `item` (empty for a new line).
    LayawayItemDialog(dbaccess::DatabaseConnection& connection, const LayawayItem& item,
                      QWidget* parent = nullptr);

    const LayawayItem& Item() const { return item_; }

    QComboBox* ItemBox() const { return item_box_; }
    QLineEdit* QuantityField() const { return quantity_; }
    QLineEdit* DeliveredField() const { return delivered_; }
    QLineEdit* PriceField() const { return price_; }
    QPushButton* OkButton() const { return ok_; }

    void accept() override;

private:
    void ItemChosen();

    dbaccess::DatabaseConnection& connection_;
    LayawayItem item_;
    std::string scan_code_;
    std::string tax_group_;
    QComboBox* item_box_;
    QLineEdit* quantity_;
    QLineEdit* delivered_;
    QLineEdit* price_;
    QPushButton* ok_;
};

}  // namespace varnly::sales
