#pragma once

#include <QString>

#include <string>

#include "sales/InvoiceItemDialog.h"
#include "sales/Sale.h"
#include "shell/PointOfSalePage.h"
#include "shell/ScreenContext.h"

namespace varnly::sales {

class RegisterView;

// The point-of-sale page that fills the main window while a user is logged
// in: the register view over the whole page, and the database work behind its
// buttons (look-ups, the customer, saving, loading and printing a sale).
class MainPage : public shell::PointOfSalePage {
    Q_OBJECT

public:
    // The logo drawn at the register's top left when the file exists.
    static constexpr const char* kLogoPath = "c:\\varnly\\complogo.bmp";

    // Reads the tax groups and the company block and starts a new sale.
    MainPage(const shell::ScreenContext& context, QWidget* parent = nullptr);

    // When the sale has unsaved changes, asks whether to save it; false when
    // the answer was Yes and the save failed.
    bool ConfirmSaveOnLeave() override;

    // Stores the sale (asking for payment) and starts the next one; true when
    // there was nothing to store or it was stored.
    bool SaveSale();

    RegisterView* View() const { return view_; }
    bool IsNewOrder() const { return new_order_; }

    // Where "New Product" of the Invoice Item dialog creates an item; the
    // catalogue's item dialog unless replaced.
    void SetNewProduct(InvoiceItemDialog::NewProduct new_product);

    // The register's commands.
    void RunCommand(int command);
    void NewOrder();
    void ViewOrder();
    void SaveOrder();
    void PrintOrder();
    void VoidOrder();
    void SelectCustomer();
    void AddItem();
    void EditItem();
    // The item list, opened by Enter on an unknown or empty scan code.
    void LookUpItem();

private:
    // Asks "Save current order?" for a changed new sale and saves on Yes.
    // False when the save failed: the command ends there.
    bool OfferToSave();
    // Prints the receipt of a stored sale and, for cash, opens the drawer, as
    // the configuration file says. A failure is reported and changes nothing
    // of the stored sale.
    void IssueReceipt(const Sale& sale);
    void ShowMessage(const std::string& text, const std::string& caption);
    // Runs a command with the view's painting off, then repaints and gives
    // the view the focus.
    template <typename Command>
    void Quietly(Command command);

    shell::ScreenContext context_;
    RegisterView* view_;
    bool new_order_ = true;
    InvoiceItemDialog::NewProduct new_product_;
};

}  // namespace varnly::sales
