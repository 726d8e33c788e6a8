#pragma once

// The typing rules of in-place text entry, shared by the data grid's cells, the
// entry field and the register's fields. No widgets here: a control keeps an
// EditBuffer (or builds one from a cell's text and its caret), feeds it the
// keys it receives and paints the text and caret it reads back.

#include <string>
#include <string_view>

namespace varnly::controls {

// Edit kinds; the numbers are the grid's column kinds. Lookup (2) and check-box
// (4) columns are never edited through an EditBuffer: with those kinds every
// operation reports no change.
enum EditKind : int {
    kTextKind = 1,
    kMaskedKind = 3,
    kNumberKind = 5,
    kDatePatternKind = 6,
    kPlainTextKind = 7,  // behaves exactly as kTextKind
};

// How a text is laid out and typed into.
//  - Masked: "#" in the mask is a digit place, every other character a literal.
//  - Date pattern: the letters M, D and Y (either case) are digit places, every
//    other character (including "#") a literal; the entry field uses
//    "mm/dd/yyyy".
//  - Number: at most `integerDigits` digits before the point and exactly
//    `decimals` after it (no point when decimals is 0).
struct EditFormat {
    int kind = kTextKind;
    std::string mask;
    int integerDigits = 9;
    int decimals = 2;
};

// Keys other than typed characters.
enum class EditKey { Backspace, Delete, Left, Right, Home, End };

// A text being edited and its caret (a character index, 0 to the text length).
// The text is always held in the normal form of its format, and the caret is
// always inside it; see Normalise.
class EditBuffer {
public:
    EditBuffer() = default;
    explicit EditBuffer(EditFormat format, std::string_view text = {}, int caret = 0);

    // Replaces the format and normalises the text for it; the caret is clamped.
    void SetFormat(EditFormat format);
    // Replaces the text (normalised) and the caret (clamped into the text).
    void SetText(std::string_view text, int caret = 0);
    // Clamps into the text.
    void SetCaret(int caret);

    const EditFormat& Format() const { return format_; }
    const std::string& Text() const { return text_; }
    int Caret() const { return caret_; }

    // Each operation returns true when it changed the text or the caret, and
    // false (leaving both untouched) when the key is refused or has nothing to
    // do. A refused character never makes a sound or shows a message; the
    // caller simply ignores it.

    // Types one character at the caret. `maxLength` (text kinds only; -1 for
    // none) refuses a character that would make the text longer than it.
    bool Insert(char32_t ch, int maxLength = -1);
    bool Press(EditKey key);
    bool Backspace() { return Press(EditKey::Backspace); }
    bool Delete() { return Press(EditKey::Delete); }
    bool Left() { return Press(EditKey::Left); }
    bool Right() { return Press(EditKey::Right); }
    bool Home() { return Press(EditKey::Home); }
    bool End() { return Press(EditKey::End); }

    // The index of the first digit place of a masked or date-pattern text, or
    // 0 when there is none or the kind has no places.
    int FirstPlace() const;

    // Letters, digits, the space and the printable ASCII punctuation except
    // the back-quote. Control characters and anything above 127 are refused
    // by every kind.
    static bool IsAcceptedCharacter(char32_t ch);

    // The normal form of `text` for `format`:
    //  - Text kinds: unchanged.
    //  - Masked and date pattern: the text is laid over the mask position by
    //    position (a shorter text is first completed with the rest of the
    //    mask, a longer one is cut to the mask's length); a digit place keeps
    //    a digit and otherwise becomes "0", a literal position takes the
    //    mask's character. Digits are never moved to other places. An empty
    //    mask leaves the text as it is (there is nothing to lay it over).
    //  - Number: surrounding spaces dropped; the part before the first point
    //    read as a whole number (an optional sign, then digits up to the
    //    first other character) and written without leading zeros, empty when
    //    it is zero, cut to `integerDigits` digits; the digits after the point
    //    (up to the first other character) cut and padded with "0" to
    //    `decimals`; the two joined by "." when decimals > 0. Zero with two
    //    decimals is ".00", with none the empty text. A negative amount keeps
    //    its "-" in front ("-5.25", "-.50"); zero never has a sign.
    //
    // A minus sign cannot be typed, but a negative amount stays negative while
    // it is edited: digits go behind the sign, Backspace right after the sign
    // or Delete on it removes it, and an amount edited down to zero loses it.
    static std::string Normalise(const EditFormat& format, std::string_view text);

private:
    void InsertText(char ch, int maxLength);
    void InsertPattern(char ch);
    void InsertNumber(char ch);
    void PressText(EditKey key);
    void PressPattern(EditKey key);
    void PressNumber(EditKey key);

    bool IsPlace(int index) const;
    int PlaceAtOrAfter(int index) const;   // -1 when none
    int PlaceBefore(int index) const;      // -1 when none
    int PointIndex() const;                // number kind: index of ".", or the text length
    int SignLength() const;                // number kind: 1 for a leading "-", else 0
    void DropLeadingZeros();
    void DropSignOfZero();

    EditFormat format_;
    std::string text_;
    int caret_ = 0;
};

}  // namespace varnly::controls
