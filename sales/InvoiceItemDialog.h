#pragma once

#include <QDialog>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sales/InvoiceItemChoices.h"
#include "sales/SaleLine.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace varnly::dbaccess {
class DatabaseConnection;
}

namespace varnly::sales {

// "Invoice Item": one line of a sale chosen from the active items, with its
// quantity, price, discount and salesperson. Opens with the values of the line
// being edited (or empty); on OK Values() holds the line to add or put back.
class InvoiceItemDialog : public QDialog {
    Q_OBJECT

public:
    // The dialog's number among the program's dialogs.
    static constexpr int kDialogNumber = 255;

    // Creates a new item and returns its description; nothing when none was
    // created. Behind the "New Product" button, which is disabled while none
    // is given.
    using NewProduct = std::function<std::optional<std::string>(QWidget* parent)>;

    InvoiceItemDialog(dbaccess::DatabaseConnection& connection, const LineValues& values,
                      NewProduct new_product = {}, QWidget* parent = nullptr);

    const LineValues& Values() const { return values_; }

    QComboBox* ProductBox() const { return product_; }
    QComboBox* SalespersonBox() const { return salesperson_; }
    QLineEdit* QuantityField() const { return quantity_; }
    QLineEdit* PriceField() const { return price_; }
    QLineEdit* DiscountField() const { return discount_; }
    QPushButton* NewProductButton() const { return new_product_button_; }
    QPushButton* OkButton() const { return ok_; }

    void accept() override;

private:
    void ProductChanged();
    void AddNewProduct();

    dbaccess::DatabaseConnection& connection_;
    LineValues values_;
    NewProduct new_product_;
    std::vector<Salesperson> salespeople_;
    QComboBox* product_;
    QComboBox* salesperson_;
    QLineEdit* quantity_;
    QLineEdit* price_;
    QLineEdit* discount_;
    QPushButton* new_product_button_;
    QPushButton* ok_;
};

}  // namespace varnly::sales
