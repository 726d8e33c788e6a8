#pragma once

#include <QDialog>

#include <vector>

#include "sales/ReturnItemForm.h"
#include "sales/ReturnLine.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace varnly::dbaccess {
class DatabaseConnection;
}

namespace varnly::sales {

// "Return Invoice Item": one item taken back, with or without the receipt of
// the sale it was bought on. The logic is ReturnItemForm's; on OK Line() holds
// the line to add.
class ReturnItemDialog : public QDialog {
    Q_OBJECT

public:
    // The dialog's number among the program's dialogs.
    static constexpr int kDialogNumber = 259;

    // `on_return` are the lines already on the return being built.
    ReturnItemDialog(dbaccess::DatabaseConnection& connection, bool with_receipt,
                     std::vector<ReturnLine> on_return, QWidget* parent = nullptr);

    const ReturnLine& Line() const { return line_; }

    QLineEdit* InvoiceField() const { return invoice_; }
    QComboBox* ItemBox() const { return item_; }
    QLineEdit* QuantityField() const { return quantity_; }
    QLineEdit* PriceField() const { return price_; }
    QLineEdit* DiscountField() const { return discount_; }
    QPushButton* OkButton() const { return ok_; }

    void accept() override;

private:
    void InvoiceLeft();
    void ItemChosen();
    void FillItems(const std::vector<std::string>& descriptions);

    ReturnItemForm form_;
    ReturnLine line_;
    QLineEdit* invoice_;
    QComboBox* item_;
    QLineEdit* quantity_;
    QLineEdit* price_;
    QLineEdit* discount_;
    QPushButton* ok_;
};

}  // namespace varnly::sales
