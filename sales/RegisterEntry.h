#pragma once

#include <functional>
#include <optional>
#include <string>

#include "controls/EditBuffer.h"
#include "sales/SaleLine.h"

namespace varnly::sales {

class TaxGroupCache;

// Which entry field takes the keys. The numbers are the fields' own.
enum class EntryState : int { kScanCode = 51, kQuantity = 53, kPrice = 54 };

// What the scan-code look-up finds of an item.
struct ScannedItem {
    std::string item_number;
    std::string description;
    std::string unit_price;
    std::string tax_group;
};

// The register's entry row: the scan box, then quantity and price, and the
// item they belong to. The scan text is free text; quantity and price are
// amounts of at most nine whole digits and two decimals, kept in their normal
// form with every key.
class RegisterEntry {
public:
    RegisterEntry();

    EntryState State() const { return state_; }
    const std::string& ItemNumber() const { return item_number_; }
    const std::string& ScanText() const { return scan_.Text(); }
    const std::string& Description() const { return description_; }
    const std::string& Quantity() const { return quantity_.Text(); }
    const std::string& Price() const { return price_.Text(); }
    const std::string& TaxGroup() const { return tax_group_; }
    const std::string& TaxRate() const { return tax_rate_; }
    // The caret inside the active field.
    int Caret() const { return Active().Caret(); }

    // Empties every field and returns to the scan box.
    void Clear();
    // Types a character into the active field: letters (upper-cased), digits,
    // "." and the blank; anything else is ignored. True when the field changed.
    bool Type(char32_t ch);
    // Backspace, Left and Right inside the active field.
    bool Press(controls::EditKey key);
    // The scan box takes the keys, the caret at the end of its text.
    void FocusScanBox();

    // Puts what the look-up found of `scan_text` into the row: the item, its
    // description and price, quantity 1, and the rate of its tax group from
    // `taxes` ("0" when the cache has none), then moves on to the quantity.
    // Nothing found empties description, quantity and price and stays.
    // Returns whether the item was found.
    bool ApplyScan(const std::string& scan_text, const std::optional<ScannedItem>& item,
                   const TaxGroupCache& taxes);

    enum class EnterResult {
        kNothing,    // the key changes nothing
        kLookUp,     // the scan text found no item: the item list should open
        kMovedOn,    // the next field takes the keys
        kLineReady,  // the row is complete: take Line(), then Clear()
    };
    using LookUp = std::function<std::optional<ScannedItem>(const std::string& scan_text)>;
    EnterResult Enter(const LookUp& look_up, const TaxGroupCache& taxes);

    // The line the row makes: no discount, no salesperson.
    LineValues Line() const;

private:
    const controls::EditBuffer& Active() const;
    controls::EditBuffer& Active();

    EntryState state_ = EntryState::kScanCode;
    std::string item_number_;
    controls::EditBuffer scan_;
    std::string description_;
    controls::EditBuffer quantity_;
    controls::EditBuffer price_;
    std::string tax_group_;
    std::string tax_rate_;
};

}  // namespace varnly::sales
