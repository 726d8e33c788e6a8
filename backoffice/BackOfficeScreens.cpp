/*
 * Hands the shell's registry a factory per setup page and a handler per command. Pages are not
 * built here: a factory creates its page when it is called, using the context and parent passed at
 * that moment.
 */
#include "backoffice/BackOfficeScreens.h"

#include "backoffice/CategoriesPage.h"
#include "backoffice/DepartmentsPage.h"
#include "backoffice/ItemSetupPage.h"
#include "backoffice/PurchaseOrderDialog.h"
#include "backoffice/RebuildInventoryCommand.h"
#include "backoffice/TaxGroupsPage.h"
#include "backoffice/VendorsPage.h"
#include "shell/ScreenRegistry.h"

namespace varnly::backoffice {

void RegisterBackOfficeScreens(shell::ScreenRegistry& registry) {
    using shell::ScreenContext;
    using shell::SetupPageId;
    // The lambdas capture nothing, so registration keeps no connection alive and ties no page to a
    // particular context.
    registry.AddSetupPage(SetupPageId::kVendors, [](ScreenContext& context, QWidget* parent) {
        return new VendorsPage(context.connection, parent);
    });
    registry.AddSetupPage(SetupPageId::kSalesTaxes, [](ScreenContext& context, QWidget* parent) {
        return new TaxGroupsPage(context.connection, parent);
    });
    registry.AddSetupPage(SetupPageId::kDepartments, [](ScreenContext& context, QWidget* parent) {
        return new DepartmentsPage(context.connection, parent);
    });
    registry.AddSetupPage(SetupPageId::kCategories, [](ScreenContext& context, QWidget* parent) {
        return new CategoriesPage(context.connection, parent);
    });
    registry.AddSetupPage(SetupPageId::kInventory, [](ScreenContext& context, QWidget* parent) {
        // This page also needs the image folder, which the other pages registered here do without.
        return new ItemSetupPage(context.connection, context.image_folder, parent);
    });
    registry.AddCommand(shell::CommandId::PurchaseOrders, RunPurchaseOrders);
    // RunPurchaseOrders is registered directly, while this one needs a wrapper because it takes
    // the connection instead of the whole context.
    registry.AddCommand(shell::CommandId::RebuildInventory,
                        [](ScreenContext& context, QWidget* parent) {
                            RunRebuildInventory(context.connection, parent);
                        });
}

}  // namespace varnly::backoffice
