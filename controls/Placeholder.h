#pragma once

class QWidget;

namespace varnly::controls {

// Puts `control` where `placeholder` stands on its dialog: same parent, same
// geometry, same place in the parent's layout and in the tab order. The
// placeholder is hidden and deleted once control returns to the event loop.
// Returns false, changing nothing, when either is null or the placeholder has
// no parent.
bool TakeOverPlaceholder(QWidget* control, QWidget* placeholder);

}  // namespace varnly::controls
