#pragma once

#include <QDialog>

#include <string>

#include "backoffice/PurchaseOrderDocument.h"
#include "backoffice/PurchaseOrderStore.h"
#include "shell/ScreenContext.h"

class QPushButton;

namespace varnly::backoffice {

class PurchaseOrderView;

// "Purchase Order": one purchase order at a time in the document control,
// with New Order (and its below-minimum proposal), Find Order, Add Item,
// Delete Item, Save, Print and Close. Goods are received by raising a line's
// received quantity and saving; PurchaseOrderStore does the storing. An order
// another user holds open is shown read-only.
class PurchaseOrderDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int kDialogNumber = 189;

    // The logo of the document, mapped to a native path at run time.
    static constexpr const char* kLogoPath = "c:\\kestrova\\complogo.bmp";

    explicit PurchaseOrderDialog(shell::ScreenContext& context, QWidget* parent = nullptr);
    ~PurchaseOrderDialog() override;

    PurchaseOrderView* View() const { return view_; }
    QPushButton* NewOrderButton() const { return new_order_; }
    QPushButton* FindOrderButton() const { return find_order_; }
    QPushButton* AddItemButton() const { return add_item_; }
    QPushButton* DeleteItemButton() const { return delete_item_; }
    QPushButton* SaveButton() const { return save_; }
    QPushButton* PrintButton() const { return print_; }
    QPushButton* CloseButton() const { return close_; }

    bool IsReadOnly() const { return read_only_; }
    bool IsChanged() const { return changed_; }

    void NewOrder();
    void FindOrder();
    void AddItem();
    void EditLine(int index);
    void DeleteItem();
    // True when the order is stored (or there was nothing to store).
    bool Save();
    void Print();
    // Close, Cancel and Escape.
    void reject() override;

private:
    // Before the order shown is replaced: offers to save it when changed.
    void OfferSave();
    void Buttons(bool add, bool remove, bool save, bool print);
    // The company profile's block, or the default block when it cannot be read.
    AddressBlock CompanyAddress();
    void SetShipTo();
    void MarkChanged();
    // Shows the supplier in the vendor block.
    void ShowVendor(const std::string& supplier_number);

    shell::ScreenContext& context_;
    PurchaseOrderStore store_;
    std::string supplier_number_;
    bool new_order_flag_ = true;
    bool read_only_ = true;
    bool changed_ = false;

    PurchaseOrderView* view_;
    QPushButton* new_order_;
    QPushButton* find_order_;
    QPushButton* add_item_;
    QPushButton* delete_item_;
    QPushButton* save_;
    QPushButton* print_;
    QPushButton* close_;
};

// Opens the "Purchase Order" dialog over `parent` and returns when it closes.
void RunPurchaseOrders(shell::ScreenContext& context, QWidget* parent);

}  // namespace varnly::backoffice
