#pragma once

// Horizontal scrolling and caret placement of a single-line entry field, apart
// from any widget: which characters are drawn, where a click puts the caret and
// where the caret is drawn. The widget feeds it the text, the caret and a
// function that measures text in its font.

#include <functional>
#include <string_view>

namespace varnly::controls {

// The width in pixels of a run of characters in the field's font.
using TextWidthFunction = std::function<int(std::string_view)>;

class EntryFieldLayout {
public:
    // Index of the first character drawn.
    int FirstVisible() const { return firstVisible_; }
    // Index of the last character drawn at the last Arrange; -1 when none.
    int LastVisible() const { return lastVisible_; }
    bool ScrollNeeded() const { return scrollNeeded_; }
    // The x of a click not turned into a caret position yet, or -1.
    int PendingClick() const { return pendingClick_; }

    // Back to the start of the text, forgetting a pending scroll or click.
    void Reset();
    void SetFirstVisible(int index) { firstVisible_ = index; }
    // Records a click at `x`, counted from the left edge of the inner area.
    void SetPendingClick(int x) { pendingClick_ = x; }

    // After a key that may move the caret right (a typed character, Right,
    // End): asks for a scroll when the caret is past the last visible
    // character.
    void CaretMovedRight(int caret);
    // After a key that may move the caret left (Backspace, Delete, Left):
    // scrolls so that the first visible character is the caret when it went
    // before it.
    void CaretMovedLeft(int caret);

    // Fits the text into `innerWidth` pixels and returns the caret, which may
    // have moved (clamped, or placed by a pending click):
    //  1. a caret outside the text becomes 0;
    //  2. a pending scroll makes the first visible character the leftmost one
    //     from which the text up to the caret still fits (0 when it all fits);
    //  3. the first visible character is clamped into the text;
    //  4. a pending click puts the caret before the first character, from the
    //     first visible one on, at which the width from the first visible
    //     character up to and including it reaches the click's x (clamped to
    //     the inner width); past the last character, at the end;
    //  5. when the whole text fits, it is drawn from its start (first visible
    //     0); otherwise as many characters as fit are drawn from the first
    //     visible one. The last visible character is the last one drawn.
    int Arrange(std::string_view text, int caret, int innerWidth, const TextWidthFunction& width);

    // The caret's x in the inner area: the width of the drawn text between the
    // first visible character and the caret; 0 when the caret is at or before
    // the first visible character.
    int CaretX(std::string_view text, int caret, const TextWidthFunction& width) const;

private:
    int firstVisible_ = 0;
    int lastVisible_ = -1;
    bool scrollNeeded_ = false;
    int pendingClick_ = -1;
};

}  // namespace varnly::controls
