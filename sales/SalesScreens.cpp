/*
 * Hands the shell the functions that open the sales screens, keyed by command or setup page id.
 * Registering builds no screen: each function runs later, with the context and parent widget it is
 * given then. The main page and the setup page are created on the heap and returned to the caller,
 * while the command screens live on the stack and are gone once exec() returns.
 */
#include "sales/SalesScreens.h"

#include "sales/CustomersPage.h"
#include "sales/HistoryDialog.h"
#include "sales/LayawayDialog.h"
#include "sales/MainPage.h"
#include "sales/ReturnPage.h"
#include "shell/ScreenRegistry.h"

namespace varnly::sales {

namespace {

// The kind is captured by value because the returned opener runs long after this call has ended.
// One opener body thus serves payments, refunds and credits.
shell::ScreenRegistry::CommandOpener History(HistoryKind kind) {
    return [kind](shell::ScreenContext& context, QWidget* parent) {
        HistoryDialog dialog(context.connection, kind, parent);
        dialog.exec();
    };
}

}  // namespace

void RegisterSalesScreens(shell::ScreenRegistry& registry) {
    registry.SetMainPage([](shell::ScreenContext& context, QWidget* parent) {
        return new MainPage(context, parent);
    });
    registry.AddSetupPage(shell::SetupPageId::kCustomers,
                          [](shell::ScreenContext& context, QWidget* parent) {
                              return new CustomersPage(context.connection, context.image_folder,
                                                       parent);
                          });
    registry.AddCommand(shell::CommandId::PaymentHistory, History(HistoryKind::kPayments));
    registry.AddCommand(shell::CommandId::RefundHistory, History(HistoryKind::kRefunds));
    registry.AddCommand(shell::CommandId::CreditsHistory, History(HistoryKind::kCredits));
    registry.AddCommand(shell::CommandId::CustomerReturns,
                        [](shell::ScreenContext& context, QWidget* parent) {
                            ReturnPage page(context, parent);
                            page.exec();
                        });
    registry.AddCommand(shell::CommandId::Layaway,
                        [](shell::ScreenContext& context, QWidget* parent) {
                            LayawayDialog dialog(context, parent);
                            dialog.exec();
                        });
}

}  // namespace varnly::sales
