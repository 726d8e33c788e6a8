/*
 * Keeps the visible range of a single-line text and places the caret in it. The key and click
 * methods mostly record what happened; Arrange, which has the text and the measuring function,
 * settles it and clears the requests.
 */
#include "controls/EntryFieldLayout.h"

#include <algorithm>

namespace varnly::controls {

void EntryFieldLayout::Reset() {
    firstVisible_ = 0;
    lastVisible_ = -1;
    scrollNeeded_ = false;
    pendingClick_ = -1;
}

void EntryFieldLayout::CaretMovedRight(int caret) {
    if (caret > lastVisible_) scrollNeeded_ = true;
}

void EntryFieldLayout::CaretMovedLeft(int caret) {
    if (caret < firstVisible_) firstVisible_ = caret;
}

int EntryFieldLayout::Arrange(std::string_view text, int caret, int innerWidth,
                              const TextWidthFunction& width) {
    const int length = static_cast<int>(text.size());
    innerWidth = std::max(innerWidth, 0);
    if (caret < 0 || caret > length) caret = 0;

    // With 10-pixel characters, a width of 45 and the caret at 10, the run grows to four
    // characters and starts at 6.
    if (scrollNeeded_) {
        // Grow a run leftwards from the character before the caret for as long
        // as it fits; it starts at the first visible character.
        int first = caret;
        while (first > 0 && width(text.substr(first - 1, caret - first + 1)) <= innerWidth) --first;
        firstVisible_ = first;
        scrollNeeded_ = false;
    }

    if (firstVisible_ < 0 || firstVisible_ > length) firstVisible_ = 0;

    if (pendingClick_ >= 0) {
        const int x = std::min(pendingClick_, innerWidth);
        // Stays at the end unless a character reaches x. With 10-pixel characters from index 0, x
        // 25 is reached by the third, so the caret becomes 2.
        caret = length;
        for (int i = firstVisible_; i < length; ++i) {
            if (width(text.substr(firstVisible_, i - firstVisible_ + 1)) >= x) {
                caret = i;
                break;
            }
        }
        pendingClick_ = -1;
    }

    if (width(text) <= innerWidth) {
        firstVisible_ = 0;
        lastVisible_ = length - 1;
    } else {
        // Starts one before the first, so a field too narrow for one character yields an empty
        // range.
        int last = firstVisible_ - 1;
        while (last + 1 < length && width(text.substr(firstVisible_, last + 2 - firstVisible_)) <= innerWidth) ++last;
        lastVisible_ = last;
    }
    return caret;
}

int EntryFieldLayout::CaretX(std::string_view text, int caret, const TextWidthFunction& width) const {
    if (caret <= firstVisible_) return 0;
    const int end = std::min(caret, static_cast<int>(text.size()));
    if (firstVisible_ >= end) return 0;
    return width(text.substr(firstVisible_, end - firstVisible_));
}

}  // namespace varnly::controls
