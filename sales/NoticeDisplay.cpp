/*
 * Converts a notice's text and caption from their stored form before handing them to the message
 * service.
 */
#include "sales/NoticeDisplay.h"
#include "ui/StoredText.h"


namespace varnly::sales {

void ShowNotice(const Notice& notice, QWidget* parent, ui::MessageIcon icon) {
    ui::Messages().ShowMessage(ui::FromStored(notice.text), ui::FromStored(notice.caption),
                               ui::MessageButtons::Ok, icon, parent);
}

}  // namespace varnly::sales
