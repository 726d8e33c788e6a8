#pragma once

namespace varnly::shell {
class ScreenRegistry;
}

namespace varnly::reports {

// Registers the report (daily closing, periodic, graphical, commission, letters and labels) screens: their commands and System Setup pages.
void RegisterReportScreens(shell::ScreenRegistry& registry);

}  // namespace varnly::reports
