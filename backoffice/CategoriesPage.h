#pragma once

#include <string>

#include "backoffice/GridSetupPage.h"

class QLineEdit;
class QRadioButton;

namespace varnly::backoffice {

// The "Categories Setup" page of System Setup: the inventory ("STOCK") or
// banking ("BANK") categories, chosen by type, with a name field to add one
// and a command to delete the current one unless items still refer to it.
// Nothing is shown until a type is chosen; additions and deletions are stored
// at once.
class CategoriesPage : public GridSetupPage {
    Q_OBJECT

public:
    static constexpr int kPageNumber = 146;

    explicit CategoriesPage(dbaccess::DatabaseConnection& connection, QWidget* parent = nullptr);

    // Shows the categories of `type` (kStockCategories or kBankCategories),
    // storing what the type shown before holds unsaved.
    void ShowType(const std::string& type);
    void AddCategory();
    void DeleteCategory();

    QRadioButton* InventoryChoice() const { return inventory_; }
    QRadioButton* BankingChoice() const { return banking_; }
    QLineEdit* CategoryField() const { return name_; }
    QPushButton* AddButton() const { return add_; }
    QPushButton* DeleteButton() const { return delete_; }

private:
    std::string type_;
    QRadioButton* inventory_;
    QRadioButton* banking_;
    QLineEdit* name_;
    QPushButton* add_;
    QPushButton* delete_;
};

}  // namespace varnly::backoffice
