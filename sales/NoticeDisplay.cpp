#include "sales/NoticeDisplay.h"

#include "shell/StoredText.h"

namespace varnly::sales {

void ShowNotice(const Notice& notice, QWidget* parent, ui::MessageIcon icon) {
    ui::Messages().ShowMessage(shell::FromStored(notice.text), shell::FromStored(notice.caption),
                               ui::MessageButtons::Ok, icon, parent);
}

}  // namespace varnly::sales
