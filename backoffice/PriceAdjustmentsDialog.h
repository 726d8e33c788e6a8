#pragma once

#include <QDialog>

#include "backoffice/PriceAdjustment.h"
#include "dbaccess/DatabaseConnection.h"

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace varnly::controls {
class EntryField;
}

namespace varnly::backoffice {

// The "Price Adjustments" dialog: which items (all, one active department,
// one stock category), by amount or by percent, and an increase or a
// decrease. OK checks the entry (CheckPriceAdjustment) and asks for
// confirmation; No cancels the whole adjustment.
class PriceAdjustmentsDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int kDialogNumber = 190;

    explicit PriceAdjustmentsDialog(dbaccess::DatabaseConnection& connection,
                                    QWidget* parent = nullptr);

    PriceAdjustment Adjustment() const;

    void accept() override;

    QRadioButton* AllItemsChoice() const { return all_; }
    QRadioButton* DepartmentChoice() const { return by_department_; }
    QRadioButton* CategoryChoice() const { return by_category_; }
    QComboBox* DepartmentList() const { return departments_; }
    QComboBox* CategoryList() const { return categories_; }
    QRadioButton* ByAmountChoice() const { return by_amount_; }
    QRadioButton* ByPercentChoice() const { return by_percent_; }
    QLabel* IncreaseLabel() const { return increase_label_; }
    QLabel* DecreaseLabel() const { return decrease_label_; }
    controls::EntryField* IncreaseField() const { return increase_; }
    controls::EntryField* DecreaseField() const { return decrease_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }

private:
    void UpdateControls();

    QRadioButton* all_;
    QRadioButton* by_department_;
    QRadioButton* by_category_;
    QComboBox* departments_;
    QComboBox* categories_;
    QRadioButton* by_amount_;
    QRadioButton* by_percent_;
    QLabel* increase_label_;
    QLabel* decrease_label_;
    controls::EntryField* increase_;
    controls::EntryField* decrease_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

}  // namespace varnly::backoffice
