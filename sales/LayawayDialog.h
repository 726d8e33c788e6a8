#pragma once

#include <QDialog>

#include <memory>
#include <string>

#include "sales/LayawayEditor.h"
#include "sales/LayawaySaver.h"
#include "shell/ScreenContext.h"

class QLineEdit;
class QPushButton;

namespace varnly::controls {
class DataGrid;
}

namespace varnly::sales {

struct Notice;

// "Layaway...": one layaway at a time, new or stored, with its items and its
// payments in two read-only lists and its total, tendered amount and balance.
// Changes stay in memory until Save; the dialog stays open after saving and
// asks before closing with unsaved changes. The rules live in LayawayEditor
// and LayawaySaver; this widget asks the user and shows the result.
class LayawayDialog : public QDialog {
    Q_OBJECT

public:
    // The dialog's number among the program's dialogs.
    static constexpr int kDialogNumber = 250;

    LayawayDialog(const shell::ScreenContext& context, QWidget* parent = nullptr);

    const LayawayEditor& Editor() const { return editor_; }

    controls::DataGrid* ItemsGrid() const { return items_; }
    controls::DataGrid* PaymentsGrid() const { return payments_; }
    QLineEdit* CustomerField() const { return customer_; }
    QLineEdit* NumberField() const { return number_; }
    QLineEdit* TotalField() const { return total_; }
    QLineEdit* TenderedField() const { return tendered_; }
    QLineEdit* BalanceField() const { return balance_; }
    QPushButton* CreateButton() const { return create_; }
    QPushButton* ViewButton() const { return view_; }
    QPushButton* VoidButton() const { return void_; }
    QPushButton* AddItemButton() const { return add_item_; }
    QPushButton* EditItemButton() const { return edit_item_; }
    QPushButton* DeleteItemButton() const { return delete_item_; }
    QPushButton* DeliverItemButton() const { return deliver_item_; }
    QPushButton* AddPaymentButton() const { return add_payment_; }
    QPushButton* DeletePaymentButton() const { return delete_payment_; }
    QPushButton* SaveButton() const { return save_; }
    QPushButton* CloseButton() const { return close_; }

    // The commands behind the buttons.
    void Create();
    void View();
    void AddItem();
    void EditItem();
    void DeleteItem();
    void DeliverItem();
    void AddPayment();
    void DeletePayment();
    void SaveLayaway();

    // Close and Escape: asks to save unsaved changes first.
    void reject() override;

protected:
    // The saver Save stores through; tests give one whose writes fail.
    virtual std::unique_ptr<LayawaySaver> MakeSaver();

private:
    void BuildLayout();
    // Fills both lists and every text from the editor's layaway.
    void ShowLayaway();
    void ShowItemAt(int row);
    void ShowPaymentAt(int row);
    void ShowTotals();
    void UpdateButtons();
    // The items list's current row; -1 when there is none.
    int CurrentItem() const;
    void Show(const Notice& notice);

    shell::ScreenContext context_;
    LayawayEditor editor_;

    controls::DataGrid* items_;
    controls::DataGrid* payments_;
    QLineEdit* customer_;
    QLineEdit* number_;
    QLineEdit* total_;
    QLineEdit* tendered_;
    QLineEdit* balance_;
    QPushButton* create_;
    QPushButton* view_;
    QPushButton* void_;
    QPushButton* add_item_;
    QPushButton* edit_item_;
    QPushButton* delete_item_;
    QPushButton* deliver_item_;
    QPushButton* add_payment_;
    QPushButton* delete_payment_;
    QPushButton* save_;
    QPushButton* close_;
};

}  // namespace varnly::sales
