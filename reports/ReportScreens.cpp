#include "reports/ReportScreens.h"

#include "shell/ScreenRegistry.h"

namespace varnly::reports {

void RegisterReportScreens(shell::ScreenRegistry& registry) { (void)registry; }

}  // namespace varnly::reports
