#pragma once

namespace varnly::shell {
class ScreenRegistry;
}

namespace varnly::sales {

// Registers the sales (register, customers, returns, layaways, sale printing) screens: their commands and System Setup pages.
void RegisterSalesScreens(shell::ScreenRegistry& registry);

}  // namespace varnly::sales
