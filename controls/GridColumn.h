#pragma once

#include <QString>

#include <string>

#include "controls/EditBuffer.h"

namespace varnly::controls {

// Column kinds of the grid: how a cell is shown and typed into.
enum GridColumnKind : int {
    kGridText = 1,      // stored text with the column's alignment; text typing rules
    kGridLookup = 2,    // the display column of the lookup table's matching row; no typing
    kGridMasked = 3,    // stored text; mask typing rules
    kGridCheckBox = 4,  // a ticked or empty box; Space toggles
    kGridNumber = 5,    // stored text; number typing rules ("0" shows empty while edited)
    kGridDate = 6,      // YYYYMMDD shown as MM/DD/YYYY; never editable
    kGridPlainText = 7, // exactly as kGridText
};

// Cell text alignment on screen.
enum GridAlignment : int { kAlignLeft = 0, kAlignRight = 1, kAlignCentre = 2 };

// A column as its owner describes it to DataGrid::AddColumn. Designated
// initialisers name what differs from the defaults:
//   grid->AddColumn({.name = "price", .title = QStringLiteral("Price"), .width = 80,
//                    .alignment = kAlignRight, .editable = true, .kind = kGridNumber,
//                    .decimals = 2});
struct GridColumnOptions {
    std::string name;    // recordset column; owners address columns by it, ignoring case
    QString title;       // header caption; "\n" starts a second line
    int width = 100;     // wanted width in pixels (narrowed once to the data area when wider)
    GridAlignment alignment = kAlignLeft;
    bool editable = false;  // never for the date kind
    GridColumnKind kind = kGridText;
    std::string mask;       // masked kind: the edit mask
    int integerDigits = 9;  // number kind: most digits before the point
    int decimals = 0;       // number kind: digits after the point
};

// One column of a grid: what it shows and how it is edited.
struct GridColumn {
    std::string name;    // recordset column; owners address columns by it, ignoring case
    QString title;       // header caption; "\n" starts a second line
    int width = 100;     // wanted width in pixels (narrowed once to the data area when wider)
    GridAlignment alignment = kAlignLeft;
    bool editable = false;
    GridColumnKind kind = kGridText;
    std::string mask;
    int integerDigits = 9;
    int decimals = 0;
    std::string checkedValue = "Y";
    std::string uncheckedValue = "N";
    std::string lookupTable;
    std::string lookupKeyColumn;
    std::string lookupDisplayColumn;
    int lookupKeyFlag = 0;

    bool IsCheckBox() const { return kind == kGridCheckBox; }
    bool IsLookup() const { return kind == kGridLookup; }
    // Whether typed characters and editing keys go to its cells.
    bool TakesTyping() const { return editable && !IsCheckBox() && !IsLookup(); }
    // Whether its search box takes text (check-box and lookup columns have none).
    bool HasSearchBox() const { return !IsCheckBox() && !IsLookup(); }
    // Whether `value` ticks the box (compared ignoring case).
    bool IsChecked(const std::string& value) const;
    // The format of the column's EditBuffer.
    EditFormat Format() const;
};

// Names compare ignoring case, as the recordset's column names do.
bool SameColumnName(const std::string& a, const std::string& b);

// The text a cell of `kind` shows for a stored value: a date of 8 or more
// characters (YYYYMMDD) as MM/DD/YYYY, shorter ones and every other kind as
// stored. Lookups are resolved by the caller.
std::string DisplayText(int kind, const std::string& stored);

}  // namespace varnly::controls
