/*
 * Keeps the sale line being entered at the register, as a small state machine over three boxes:
 * scan code, quantity and price. Type() and Press() edit whichever box the state makes active.
 * Enter() moves on: a scanned code is looked up and ApplyScan fills in the item, then quantity and
 * price are confirmed in turn. When Enter() reports kLineReady the caller can take Line(), and
 * Clear() returns to an empty scan box.
 */
#include "sales/RegisterEntry.h"

#include "model/TextNumbers.h"
#include "sales/Blanks.h"
#include "sales/TaxGroupCache.h"

namespace varnly::sales {

namespace {

controls::EditFormat AmountFormat() {
    controls::EditFormat format;
    format.kind = controls::kNumberKind;
    format.integerDigits = 9;
    format.decimals = 2;
    return format;
}


}  // namespace

RegisterEntry::RegisterEntry()
    : scan_(controls::EditFormat{}), quantity_(AmountFormat()), price_(AmountFormat()) {}

// The item number and tax values are emptied along with the boxes, so nothing of the last item
// reaches the next line.
void RegisterEntry::Clear() {
    state_ = EntryState::kScanCode;
    item_number_.clear();
    scan_.SetText("");
    description_.clear();
    quantity_.SetText("");
    price_.SetText("");
    tax_group_.clear();
    tax_rate_.clear();
}

const controls::EditBuffer& RegisterEntry::Active() const {
    switch (state_) {
        case EntryState::kQuantity: return quantity_;
        case EntryState::kPrice: return price_;
        case EntryState::kScanCode: break;
    }
    return scan_;
}

// Reuses the const overload, so the choice of box is written once. Casting const away is valid
// because this overload runs only on a non-const object.
controls::EditBuffer& RegisterEntry::Active() {
    return const_cast<controls::EditBuffer&>(std::as_const(*this).Active());
}

// Other characters are refused before they reach a buffer. Letters are stored in upper case: 'b'
// becomes 'b' - 'a' + 'A', which is 'B'. Whether the character fits the active box is left to
// Insert().
bool RegisterEntry::Type(char32_t ch) {
    const bool letter = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
    const bool digit = ch >= '0' && ch <= '9';
    if (!letter && !digit && ch != '.' && ch != ' ') return false;
    if (ch >= 'a' && ch <= 'z') ch = ch - 'a' + 'A';
    return Active().Insert(ch);
}

// Keys other than these three are reported as unhandled and change nothing.
bool RegisterEntry::Press(controls::EditKey key) {
    if (key != controls::EditKey::Backspace && key != controls::EditKey::Left &&
        key != controls::EditKey::Right) {
        return false;
    }
    return Active().Press(key);
}

// Unlike Clear(), this keeps all the values and only moves the entry back, with the caret behind
// the existing code.
void RegisterEntry::FocusScanBox() {
    state_ = EntryState::kScanCode;
    scan_.SetCaret(static_cast<int>(scan_.Text().size()));
}

bool RegisterEntry::ApplyScan(const std::string& scan_text,
                              const std::optional<ScannedItem>& item,
                              const TaxGroupCache& taxes) {
    scan_.SetText(scan_text, static_cast<int>(scan_text.size()));
    // For an unknown code the scanned text stays visible, the item's boxes are emptied and the
    // state does not change.
    if (!item) {
        description_.clear();
        quantity_.SetText("");
        price_.SetText("");
        return false;
    }
    item_number_ = item->item_number;
    description_ = item->description;
    price_.SetText(item->unit_price);
    // A scan starts with one piece and the caret behind the 1.
    quantity_.SetText("1", 1);
    tax_group_ = item->tax_group;
    // A tax group without a known rate is taxed at 0 percent.
    tax_rate_ = taxes.PercentOf(tax_group_).value_or("0");
    state_ = EntryState::kQuantity;
    return true;
}

RegisterEntry::EnterResult RegisterEntry::Enter(const LookUp& look_up,
                                                const TaxGroupCache& taxes) {
    switch (state_) {
        case EntryState::kScanCode: {
            // A code of blanks only counts as empty and asks for the item list without a search; a
            // code that is not found gives the same result.
            const std::string text = WithoutBlanks(scan_.Text());
            if (text.empty()) return EnterResult::kLookUp;
            return ApplyScan(text, look_up(text), taxes) ? EnterResult::kMovedOn
                                                          : EnterResult::kLookUp;
        }
        case EntryState::kQuantity:
            // A quantity of zero or less keeps the entry in this box.
            if (model::TextToNumber(WithoutBlanks(quantity_.Text())) <= 0) {
                return EnterResult::kNothing;
            }
            state_ = EntryState::kPrice;
            price_.SetCaret(static_cast<int>(price_.Text().size()));
            return EnterResult::kMovedOn;
        // The state stays at the price, so the boxes still hold their texts when the caller reads
        // Line().
        case EntryState::kPrice: return EnterResult::kLineReady;
    }
    return EnterResult::kNothing;
}

// The values are matched by position, so their order must follow the fields of LineValues. The
// last two are the same for every new line.
LineValues RegisterEntry::Line() const {
    return LineValues{item_number_, scan_.Text(), description_, quantity_.Text(), price_.Text(),
                      tax_group_,   tax_rate_,    "0",          ""};
}

}  // namespace varnly::sales
