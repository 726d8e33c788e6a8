#pragma once

namespace varnly::shell {
class ScreenRegistry;
}

namespace varnly::backoffice {

// Registers the back-office (catalogue, reference lists, purchasing, employees, payroll, banking) screens: their commands and System Setup pages.
void RegisterBackOfficeScreens(shell::ScreenRegistry& registry);

}  // namespace varnly::backoffice
