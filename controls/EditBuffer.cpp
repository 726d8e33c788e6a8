/*
 * Applies typed characters and editing keys to a text and its caret under the rules of one format.
 * Insert and Press pick a helper by the format's kind (free text, digit places in a mask, or a
 * number) and find out whether anything happened by comparing text and caret with copies taken
 * beforehand. Text set from outside first goes through Normalise, and the helpers rely on that:
 * pattern text lines up with its mask, and a number has its point exactly when the format has
 * decimals.
 */
#include "controls/EditBuffer.h"

#include <algorithm>
#include <utility>

namespace varnly::controls {
namespace {

// Compares with the ASCII digits directly, so negative char values are fine here, which
// std::isdigit does not allow.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsTextKind(int kind) { return kind == kTextKind || kind == kPlainTextKind; }

bool IsPatternKind(int kind) { return kind == kMaskedKind || kind == kDatePatternKind; }

bool IsPlaceCharacter(int kind, char maskChar) {
    if (kind == kMaskedKind) return maskChar == '#';
    switch (maskChar) {
        case 'M': case 'm': case 'D': case 'd': case 'Y': case 'y':
            return true;
        default:
            return false;
    }
}

std::string NormalisePattern(const EditFormat& format, std::string_view text) {
    const std::string& mask = format.mask;
    if (mask.empty()) return std::string(text);
    std::string out(text.substr(0, std::min(text.size(), mask.size())));
    // The mask's own characters fill the missing tail, and the loop then turns its place letters
    // into zeros. With "mm/dd/yyyy", the text "3/5" becomes "30/00/0000": the digit 3 stays in
    // place 0, the slash in place 1 becomes 0, and the 5 gives way to the literal slash.
    out += mask.substr(out.size());
    for (size_t i = 0; i < mask.size(); ++i) {
        if (!IsPlaceCharacter(format.kind, mask[i])) {
            out[i] = mask[i];
        } else if (!IsDigit(out[i])) {
            out[i] = '0';
        }
    }
    return out;
}

std::string NormaliseNumber(const EditFormat& format, std::string_view text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        text = {};
    } else {
        text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
    }
    const size_t point = text.find('.');
    std::string_view whole = text.substr(0, point);
    std::string_view fraction = point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);

    bool negative = false;
    if (!whole.empty() && (whole[0] == '+' || whole[0] == '-')) {
        negative = whole[0] == '-';
        whole.remove_prefix(1);
    }
    size_t digits = 0;
    while (digits < whole.size() && IsDigit(whole[digits])) ++digits;
    // Reading stops at the first character that is not a digit, so a thousands separator ends the
    // number: "1,234.50" gives "1.50".
    whole = whole.substr(0, digits);
    while (!whole.empty() && whole[0] == '0') whole.remove_prefix(1);
    // The cut keeps the leading digits: with three allowed, "12345" becomes "123". A negative
    // limit counts as 0, since the cast would otherwise make it huge.
    whole = whole.substr(0, static_cast<size_t>(std::max(format.integerDigits, 0)));

    std::string out(whole);
    if (format.decimals > 0) {
        const size_t decimals = static_cast<size_t>(format.decimals);
        // Extra decimals are cut, not rounded: with two decimals "7.259" gives "7.25", and "7.5"
        // is padded to "7.50".
        size_t kept = 0;
        while (kept < fraction.size() && kept < decimals && IsDigit(fraction[kept])) ++kept;
        out += '.';
        out += fraction.substr(0, kept);
        out.append(decimals - kept, '0');
    }
    // A negative amount keeps its sign; zero has none.
    if (negative && out.find_first_of("123456789") != std::string::npos) out.insert(out.begin(), '-');
    return out;
}

}  // namespace

EditBuffer::EditBuffer(EditFormat format, std::string_view text, int caret) : format_(std::move(format)) {
    SetText(text, caret);
}

void EditBuffer::SetFormat(EditFormat format) {
    format_ = std::move(format);
    // Normalising loses what the new format cannot hold: going from two decimals to none drops the
    // fraction, and going back yields zeros. The text may also get shorter, so the caret is
    // clamped again afterwards.
    text_ = Normalise(format_, text_);
    SetCaret(caret_);
}

void EditBuffer::SetText(std::string_view text, int caret) {
    text_ = Normalise(format_, text);
    SetCaret(caret);
}

void EditBuffer::SetCaret(int caret) {
    caret_ = std::clamp(caret, 0, static_cast<int>(text_.size()));
}

bool EditBuffer::IsAcceptedCharacter(char32_t ch) {
    return ch >= U' ' && ch <= U'~' && ch != U'`';
}

std::string EditBuffer::Normalise(const EditFormat& format, std::string_view text) {
    if (IsPatternKind(format.kind)) return NormalisePattern(format, text);
    if (format.kind == kNumberKind) return NormaliseNumber(format, text);
    return std::string(text);
}

bool EditBuffer::Insert(char32_t ch, int maxLength) {
    if (!IsAcceptedCharacter(ch)) return false;
    const std::string oldText = text_;
    const int oldCaret = caret_;
    // The check above limits ch to printable ASCII, so the narrowing loses nothing.
    const char c = static_cast<char>(ch);
    if (IsTextKind(format_.kind)) {
        InsertText(c, maxLength);
    } else if (IsPatternKind(format_.kind)) {
        InsertPattern(c);
    } else if (format_.kind == kNumberKind) {
        InsertNumber(c);
    }
    // The caret counts too: typing a digit over the same digit in a pattern leaves the text equal
    // but moves on, and that is reported as a change.
    return text_ != oldText || caret_ != oldCaret;
}

bool EditBuffer::Press(EditKey key) {
    const std::string oldText = text_;
    const int oldCaret = caret_;
    if (IsTextKind(format_.kind)) {
        PressText(key);
    } else if (IsPatternKind(format_.kind)) {
        PressPattern(key);
    } else if (format_.kind == kNumberKind) {
        PressNumber(key);
    }
    return text_ != oldText || caret_ != oldCaret;
}

int EditBuffer::FirstPlace() const {
    return std::max(PlaceAtOrAfter(0), 0);
}

void EditBuffer::InsertText(char ch, int maxLength) {
    // A limit of 0 refuses every character and a negative one means no limit. A text already over
    // the limit is not shortened.
    if (maxLength >= 0 && static_cast<int>(text_.size()) >= maxLength) return;
    text_.insert(text_.begin() + caret_, ch);
    ++caret_;
}

void EditBuffer::PressText(EditKey key) {
    const int length = static_cast<int>(text_.size());
    switch (key) {
        case EditKey::Backspace:
            if (caret_ > 0) text_.erase(--caret_, 1);
            break;
        case EditKey::Delete:
            if (caret_ < length) text_.erase(caret_, 1);
            break;
        case EditKey::Left:
            if (caret_ > 0) --caret_;
            break;
        case EditKey::Right:
            if (caret_ < length) ++caret_;
            break;
        case EditKey::Home:
            caret_ = 0;
            break;
        case EditKey::End:
            caret_ = length;
            break;
    }
}

// Looks at the mask, not the text. With a mask set, normalised pattern text has the mask's length,
// so a place found here is also a valid index into text_.
bool EditBuffer::IsPlace(int index) const {
    return index >= 0 && index < static_cast<int>(format_.mask.size()) &&
           IsPlaceCharacter(format_.kind, format_.mask[index]);
}

int EditBuffer::PlaceAtOrAfter(int index) const {
    // FirstPlace calls this for any kind, and IsPlaceCharacter treats every kind but the masked
    // one as a date pattern, so a leftover mask would otherwise yield places for text or numbers.
    if (!IsPatternKind(format_.kind)) return -1;
    for (int i = std::max(index, 0); i < static_cast<int>(format_.mask.size()); ++i) {
        if (IsPlace(i)) return i;
    }
    return -1;
}

int EditBuffer::PlaceBefore(int index) const {
    for (int i = std::min(index, static_cast<int>(format_.mask.size())) - 1; i >= 0; --i) {
        if (IsPlace(i)) return i;
    }
    return -1;
}

void EditBuffer::InsertPattern(char ch) {
    if (!IsDigit(ch)) return;
    const int place = PlaceAtOrAfter(caret_);
    if (place < 0) return;
    text_[place] = ch;
    // The caret jumps over literals: in "00/00/0000" with the caret at 1, typing 2 gives
    // "02/00/0000" and caret 3. After the last place it goes to the end, where further digits find
    // no place and are ignored.
    const int next = PlaceAtOrAfter(place + 1);
    caret_ = next >= 0 ? next : static_cast<int>(text_.size());
}

void EditBuffer::PressPattern(EditKey key) {
    const int length = static_cast<int>(text_.size());
    switch (key) {
        case EditKey::Backspace: {
            const int place = PlaceBefore(caret_);
            if (place >= 0) {
                // Places are zeroed rather than erased, which keeps the text aligned with the
                // mask. In "12/25/2024" with the caret at 3, the slash is skipped and the result
                // is "10/25/2024" with the caret at 1.
                text_[place] = '0';
                caret_ = place;
            }
            break;
        }
        case EditKey::Delete:
            // Delete clears every place, wherever the caret is, not just the next digit.
            for (int i = 0; i < length; ++i) {
                if (IsPlace(i)) text_[i] = '0';
            }
            caret_ = 0;
            break;
        case EditKey::Left: {
            const int place = PlaceBefore(caret_);
            if (place >= 0) caret_ = place;
            break;
        }
        case EditKey::Right: {
            const int place = PlaceAtOrAfter(caret_ + 1);
            caret_ = place >= 0 ? place : length;
            break;
        }
        case EditKey::Home:
            caret_ = 0;
            break;
        case EditKey::End:
            caret_ = length;
            break;
    }
}

int EditBuffer::PointIndex() const {
    const size_t point = text_.find('.');
    // Using the length when there is no point lets the callers treat everything from the sign to
    // this index as the whole part, with or without decimals.
    return point == std::string::npos ? static_cast<int>(text_.size()) : static_cast<int>(point);
}

int EditBuffer::SignLength() const {
    return !text_.empty() && text_[0] == '-' ? 1 : 0;
}

void EditBuffer::DropLeadingZeros() {
    const int start = SignLength();
    const int point = PointIndex();
    int zeros = 0;
    while (start + zeros < point && text_[start + zeros] == '0') ++zeros;
    text_.erase(start, zeros);
    // The caret moves back only by the removed zeros that stood before it: "-005.00" with the
    // caret at 3 becomes "-5.00" with the caret at 1.
    if (caret_ > start) caret_ -= std::min(caret_ - start, zeros);
}

void EditBuffer::DropSignOfZero() {
    if (SignLength() == 0 || text_.find_first_of("123456789") != std::string::npos) return;
    text_.erase(0, 1);
    if (caret_ > 0) --caret_;
}

void EditBuffer::InsertNumber(char ch) {
    // The whole part starts after a minus sign; a caret in front of the sign
    // types behind it.
    const int start = SignLength();
    int caret = std::max(caret_, start);
    // A zero in front of the whole part would be a leading zero, which the normal form does not
    // have.
    if (ch == '0' && caret == start) return;
    const bool hasPoint = format_.decimals > 0;
    const int point = PointIndex();
    const int length = static_cast<int>(text_.size());
    if (ch == '.') {
        // Without decimals there is no point to move to.
        if (!hasPoint) return;
        if (caret <= point) {
            // Typing the point ends the whole part at the caret and drops the digits after it:
            // "123.45" with the caret at 1 becomes "1.45", with the caret at 2 on the first
            // decimal.
            text_.erase(caret, point - caret);
            caret_ = caret + 1;
        } else {
            caret_ = point + 1;
        }
        DropSignOfZero();
        return;
    }
    if (!IsDigit(ch)) return;
    // Decimals are typed over, so their number stays fixed: "1.50" with the caret at 2 and a 7
    // gives "1.70". Behind the last decimal there is nothing to replace.
    if (caret > point) {
        if (caret >= length) return;
        text_[caret] = ch;
        caret_ = caret + 1;
        return;
    }
    // The sign is left out of the count, so a negative amount may have as many whole digits as a
    // positive one.
    if (point - start < format_.integerDigits) {
        text_.insert(text_.begin() + caret, ch);
        caret_ = caret + 1;
    } else {
        // A full whole part is typed over; at the point there is no digit to
        // type over.
        if (caret == point) return;
        text_[caret] = ch;
        caret_ = caret + 1;
    }
    // Once the whole part is full, the caret does not stop in front of the point.
    const int newPoint = PointIndex();
    // With three whole digits allowed, typing 3 at the point of "12.00" gives "123.00" and puts
    // the caret at 4 instead of 3, so the next digit lands in the decimals rather than being
    // refused.
    if (hasPoint && newPoint - start >= format_.integerDigits && caret_ == newPoint) ++caret_;
}

void EditBuffer::PressNumber(EditKey key) {
    const bool hasPoint = format_.decimals > 0;
    const int point = PointIndex();
    const int length = static_cast<int>(text_.size());
    switch (key) {
        case EditKey::Backspace:
            // The point itself cannot be removed, so Backspace reaches across it to the last whole
            // digit: "12.50" with the caret at 3 becomes "1.50" with the caret at 1. In ".50" only
            // the caret moves.
            if (hasPoint && caret_ == point + 1) {
                if (point > SignLength()) text_.erase(point - 1, 1);
                caret_ = PointIndex();
            } else if (caret_ > point) {
                // A decimal is set to zero instead of erased: "1.25" with the caret at the end
                // becomes "1.20", with the caret in front of the new zero.
                text_[--caret_] = '0';
            } else if (caret_ > 0) {
                text_.erase(--caret_, 1);
            }
            break;
        case EditKey::Delete:
            if (caret_ < point) {
                text_.erase(caret_, 1);
            } else if (hasPoint && caret_ == point) {
                // On the point, Delete only steps over it; pressed again, it zeroes the decimals
                // one by one, moving right each time.
                caret_ = point + 1;
            } else if (caret_ < length) {
                text_[caret_++] = '0';
            }
            break;
        case EditKey::Left:
            if (caret_ > 0) --caret_;
            break;
        case EditKey::Right:
            if (caret_ < length) ++caret_;
            break;
        case EditKey::Home:
            caret_ = 0;
            break;
        case EditKey::End:
            caret_ = length;
            break;
    }
    // Removing a leading digit can leave zeros in front ("105" less its "1"),
    // and clearing a negative amount leaves a zero, which has no sign.
    DropLeadingZeros();
    DropSignOfZero();
}

}  // namespace varnly::controls
