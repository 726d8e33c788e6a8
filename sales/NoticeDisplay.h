#pragma once

#include "sales/Notice.h"
#include "ui/MessageService.h"

class QWidget;

namespace varnly::sales {

// Shows `notice` in a message box with OK through the message service.
void ShowNotice(const Notice& notice, QWidget* parent,
                ui::MessageIcon icon = ui::MessageIcon::None);

}  // namespace varnly::sales
