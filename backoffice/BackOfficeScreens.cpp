#include "backoffice/BackOfficeScreens.h"

#include "shell/ScreenRegistry.h"

namespace varnly::backoffice {

void RegisterBackOfficeScreens(shell::ScreenRegistry& registry) { (void)registry; }

}  // namespace varnly::backoffice
