#pragma once

#include <QDialog>

#include <string>

#include "backoffice/ItemRecord.h"
#include "dbaccess/DatabaseConnection.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace varnly::controls {
class EntryField;
class PictureBox;
}

namespace varnly::backoffice {

// The "Inventory Item..." dialog: every field of one item, with the
// department, category and tax group chosen from their tables (and new ones
// added on the spot), the commission terms and the item's picture. OK checks
// the entry (CheckItemEntry) and stays open on the first failure.
class InventoryItemDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int kDialogNumber = 161;

    // `image_folder` is the configured picture folder ("c:\..." form).
    InventoryItemDialog(dbaccess::DatabaseConnection& connection, const std::string& image_folder,
                        const ItemRecord& item, QWidget* parent = nullptr);

    // The item as entered; valid after OK.
    ItemRecord Item() const;

    void accept() override;

    // The three "add" buttons, as they run.
    void AddCategory();
    void AddDepartment();
    void AddTaxGroup();

    QCheckBox* GroupedItemBox() const { return grouped_; }
    QCheckBox* ActiveBox() const { return active_; }
    QComboBox* TaxGroupList() const { return tax_group_; }
    QLineEdit* SkuField() const { return sku_; }
    QLineEdit* NameField() const { return name_; }
    QComboBox* DepartmentList() const { return department_; }
    QComboBox* CategoryList() const { return category_; }
    QLineEdit* LocationField() const { return location_; }
    controls::EntryField* UnitPriceField() const { return unit_price_; }
    controls::EntryField* UnitCostField() const { return unit_cost_; }
    controls::EntryField* InitialInventoryField() const { return initial_; }
    QCheckBox* CommissionableBox() const { return commissionable_; }
    QLineEdit* CommissionRateField() const { return commission_rate_; }
    QComboBox* CommissionTypeList() const { return commission_type_; }
    controls::PictureBox* Picture() const { return picture_; }
    QPushButton* AddCategoryButton() const { return add_category_; }
    QPushButton* AddDepartmentButton() const { return add_department_; }
    QPushButton* AddTaxGroupButton() const { return add_tax_group_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }

private:
    void Show(const ItemRecord& item);
    void UpdateCommissionControls();

    dbaccess::DatabaseConnection& connection_;
    std::string image_folder_;
    ItemRecord original_;
    QCheckBox* grouped_;
    QCheckBox* active_;
    QComboBox* tax_group_;
    QLineEdit* sku_;
    QLineEdit* name_;
    QComboBox* department_;
    QComboBox* category_;
    QLineEdit* location_;
    controls::EntryField* unit_price_;
    controls::EntryField* unit_cost_;
    controls::EntryField* return_price_;
    controls::EntryField* discount1_;
    controls::EntryField* discount2_;
    controls::EntryField* discount3_;
    controls::EntryField* initial_;
    controls::EntryField* minimum_;
    controls::EntryField* maximum_;
    controls::EntryField* reorder_;
    QCheckBox* commissionable_;
    QLineEdit* commission_rate_;
    QComboBox* commission_type_;
    controls::PictureBox* picture_;
    QLabel* picture_name_;
    QPushButton* add_category_;
    QPushButton* add_department_;
    QPushButton* add_tax_group_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

}  // namespace varnly::backoffice
