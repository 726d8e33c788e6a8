/*
 * Holds the state of a scrolling check list without drawing anything: the check marks, one
 * selected row and the first visible row. Keys, clicks and the wheel all move the selection, and
 * the window follows so that it stays in view. An empty list has selection -1, which the movements
 * treat as nothing to do.
 */
#include "shell/AccessCodeCheckList.h"

#include <algorithm>

namespace varnly::shell {

// The initializers read names_ because the parameter has been moved from, so names_ must be
// declared ahead of checked_ and selected_.
AccessCodeCheckList::AccessCodeCheckList(std::vector<std::string> names)
    : names_(std::move(names)), checked_(names_.size(), false), selected_(names_.empty() ? -1 : 0) {}

void AccessCodeCheckList::SetChecked(int row, bool checked) {
    if (row >= 0 && row < RowCount()) {
        checked_[static_cast<size_t>(row)] = checked;
    }
}

void AccessCodeCheckList::SetAllChecked(bool checked) {
    std::fill(checked_.begin(), checked_.end(), checked);
}

int AccessCodeCheckList::LastVisibleRow() const {
    return std::min(top_ + visible_, RowCount()) - 1;
}

int AccessCodeCheckList::MaxTop() const { return std::max(0, RowCount() - visible_); }

void AccessCodeCheckList::ScrollToSelected() {
    if (selected_ < 0) {
        return;
    }
    if (selected_ < top_) {
        top_ = selected_;
    } else if (selected_ >= top_ + visible_) {
        // Scrolls just far enough: with 5 visible rows and row 7 selected, the top becomes 3.
        top_ = selected_ - visible_ + 1;
    }
}

void AccessCodeCheckList::SetVisibleRows(int rows) {
    visible_ = std::max(1, rows);
    top_ = std::clamp(top_, 0, MaxTop());
    ScrollToSelected();
}

void AccessCodeCheckList::Click(int row, bool on_check_box) {
    if (row < 0 || row >= RowCount()) {
        return;
    }
    selected_ = row;
    ScrollToSelected();
    if (on_check_box) {
        ToggleSelected();
    }
}

void AccessCodeCheckList::ToggleSelected() {
    if (selected_ >= 0) {
        checked_[static_cast<size_t>(selected_)] = !checked_[static_cast<size_t>(selected_)];
    }
}

void AccessCodeCheckList::MoveUp() {
    if (selected_ > 0) {
        --selected_;
        ScrollToSelected();
    }
}

void AccessCodeCheckList::MoveDown() {
    if (selected_ >= 0 && selected_ < RowCount() - 1) {
        ++selected_;
        ScrollToSelected();
    }
}

void AccessCodeCheckList::PageUp() {
    if (selected_ < 0) {
        return;
    }
    // The first press goes to the top of the window; only the next one turns the page.
    if (selected_ != top_) {
        selected_ = top_;
        return;
    }
    top_ = std::max(0, top_ - visible_);
    selected_ = top_;
}

void AccessCodeCheckList::PageDown() {
    if (selected_ < 0) {
        return;
    }
    if (selected_ != LastVisibleRow()) {
        selected_ = LastVisibleRow();
        return;
    }
    // With 12 rows, 5 visible and row 4 selected at top 0, the top becomes 5 and row 9 is
    // selected; a further page stops at top 7, row 11.
    top_ = std::min(MaxTop(), top_ + visible_);
    selected_ = LastVisibleRow();
}

void AccessCodeCheckList::Wheel(int delta) {
    // Partial notches add up across calls, so fine-grained wheels scroll too.
    wheel_remainder_ += delta;
    while (wheel_remainder_ >= kWheelNotch) {
        wheel_remainder_ -= kWheelNotch;
        MoveUp();
    }
    while (wheel_remainder_ <= -kWheelNotch) {
        wheel_remainder_ += kWheelNotch;
        MoveDown();
    }
}

}  // namespace varnly::shell
