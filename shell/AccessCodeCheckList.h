#pragma once

#include <string>
#include <vector>

namespace varnly::shell {

// What the check list of the Access Code Properties dialog holds and how it
// answers the keyboard, the wheel and its scroll arrows: one row per
// permission with a check mark, one selected row, and a window of visible
// rows starting at the top row. The painted control only shows this state.
class AccessCodeCheckList {
public:
    // Units of one mouse-wheel notch; each notch moves the selection one row.
    static constexpr int kWheelNotch = 120;

    // One row per name, all unchecked, the first row selected and on top.
    explicit AccessCodeCheckList(std::vector<std::string> names = {});

    int RowCount() const { return static_cast<int>(names_.size()); }
    const std::string& Name(int row) const { return names_[static_cast<size_t>(row)]; }
    bool IsChecked(int row) const { return checked_[static_cast<size_t>(row)]; }
    // Rows out of range are ignored.
    void SetChecked(int row, bool checked);
    void SetAllChecked(bool checked);

    // The selected row; -1 only when the list has no rows.
    int Selected() const { return selected_; }
    int TopRow() const { return top_; }
    int VisibleRows() const { return visible_; }
    // The last row inside the window (the last row of the list when the
    // window reaches past it).
    int LastVisibleRow() const;
    // Whether some rows lie outside the window, so the scroll arrows show.
    bool NeedsScrolling() const { return RowCount() > visible_; }

    // How many whole rows the control shows (at least one is assumed). The
    // window stays within the list and keeps the selected row inside it.
    void SetVisibleRows(int rows);

    // A click on a row selects it and, when it fell on the check box,
    // toggles it. A row out of range is ignored.
    void Click(int row, bool on_check_box);
    // Space: toggles the selected row.
    void ToggleSelected();
    // Up and Down (and the scroll arrows): the selection moves one row,
    // scrolling the window by one row at its ends; nothing at the list's ends.
    void MoveUp();
    void MoveDown();
    // Page Up: to the top row, or when already there a page further up.
    // Page Down: to the last visible row, or when already there a page
    // further down.
    void PageUp();
    void PageDown();
    // A wheel turn of `delta` units (positive: away from the user, up). Each
    // whole notch moves the selection one row; a part of a notch is kept for
    // the next turn.
    void Wheel(int delta);

private:
    int MaxTop() const;
    void ScrollToSelected();

    std::vector<std::string> names_;
    std::vector<bool> checked_;
    int selected_ = -1;
    int top_ = 0;
    int visible_ = 1;
    int wheel_remainder_ = 0;
};

}  // namespace varnly::shell
