/*
 * Lets the user pick a customer from a list or enter a new one, and gives both paths the same
 * result: number, full name and whether sales tax applies. Picking reads the row again by its key,
 * while entering stores the record first and then takes the name from what was typed. Messages
 * appear over the parent window, and the caller only has to handle an empty result.
 */
#include "sales/CustomerChoice.h"

#include <variant>

#include "controls/SelectionDialog.h"
#include "model/RecordOperations.h"
#include "model/YesNo.h"
#include "sales/CustomerInformationDialog.h"
#include "sales/NewCustomer.h"
#include "ui/MessageService.h"

namespace varnly::sales {

namespace {

void Show(const std::string& text, const std::string& caption, QWidget* parent) {
    ui::Messages().ShowMessage(QString::fromStdString(text), QString::fromStdString(caption),
                               ui::MessageButtons::Ok, ui::MessageIcon::Warning, parent);
}

std::optional<ChosenCustomer> AddNewCustomer(const shell::ScreenContext& context,
                                             QWidget* parent) {
    CustomerInformationDialog dialog(context.connection, context.image_folder, {}, parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const CustomerRecord record = dialog.Record();
    const auto added = AddCustomerFromRegister(context.connection, record);
    // The outcome holds either a message or the new customer's number, so the failure has to be
    // ruled out before the number is taken below.
    if (const auto* failure = std::get_if<SaleMessage>(&added)) {
        Show(failure->text, failure->caption, parent);
        return std::nullopt;
    }
    // The stored flag says exempt and the result says taxable, hence the negation.
    return ChosenCustomer{std::get<std::string>(added),
                          record.first_name + " " + record.last_name, !record.tax_exempt};
}

}  // namespace

std::optional<ChosenCustomer> ChooseCustomer(const shell::ScreenContext& context,
                                             QWidget* parent) {
    controls::SelectionDialog dialog(context.connection, parent);
    dialog.SetTitle(QStringLiteral("Please select a customer"));
    dialog.SetTable("customers");
    dialog.AddColumn(QStringLiteral("Customer#"), "identitycustomerno", 100);
    dialog.AddColumn(QStringLiteral("First Name"), "customerfname", 150);
    dialog.AddColumn(QStringLiteral("Last Name"), "customerlname", 190);
    dialog.SetKeyColumn("identitycustomerno");
    dialog.OfferNew(context.Allows(shell::Permission::AddCustomers));
    const bool chosen = dialog.exec() == QDialog::Accepted;
    // New is tested before the dialog's result, so it takes effect whichever way the list was
    // closed.
    if (dialog.NewPressed()) return AddNewCustomer(context, parent);
    // Accepting the list with no row selected leaves an empty key and counts as cancelling.
    if (!chosen || dialog.SelectedKey().empty()) return std::nullopt;
    const std::string number = dialog.SelectedKey();
    // The list hands back only the key, so the name and tax flag come from the customer's row.
    const auto customer = model::GetCustomer(context.connection, number);
    if (!customer) {
        Show("Unknown database error occured", "Database error", parent);
        return std::nullopt;
    }
    return ChosenCustomer{number, customer->first_name + " " + customer->last_name,
                          !model::IsYes(customer->tax_exempt)};
}

}  // namespace varnly::sales
