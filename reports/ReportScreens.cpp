/*
 * Ties the daily reports command to a modal DailyReportDialog, built anew for each call, so no
 * chosen day carries over to the next.
 */
#include "reports/ReportScreens.h"

#include "reports/DailyReportDialog.h"
#include "shell/ScreenRegistry.h"

namespace varnly::reports {

void RegisterReportScreens(shell::ScreenRegistry& registry) {
    registry.AddCommand(shell::CommandId::DailyReports,
                        [](shell::ScreenContext& context, QWidget* parent) {
                            DailyReportDialog dialog(context.connection, parent);
                            dialog.exec();
                        });
}

}  // namespace varnly::reports
