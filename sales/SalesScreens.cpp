#include "sales/SalesScreens.h"

#include "sales/MainPage.h"
#include "shell/ScreenRegistry.h"

namespace varnly::sales {

void RegisterSalesScreens(shell::ScreenRegistry& registry) {
    registry.SetMainPage([](shell::ScreenContext& context, QWidget* parent) {
        return new MainPage(context, parent);
    });
}

}  // namespace varnly::sales
