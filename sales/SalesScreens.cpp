#include "sales/SalesScreens.h"

#include "shell/ScreenRegistry.h"

namespace varnly::sales {

void RegisterSalesScreens(shell::ScreenRegistry& registry) { (void)registry; }

}  // namespace varnly::sales
