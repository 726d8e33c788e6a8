/*
 * Translates between an item's stored columns and the record the dialog edits. One table of column
 * names and member pointers drives both directions, so reading and writing can't drift apart. The
 * stock columns, the key and the picture name stay outside that table because a new item and an
 * edited one need different values for them.
 */
#include "backoffice/ItemRecord.h"

#include "model/InventoryTable.h"
#include "model/TextNumbers.h"

namespace varnly::backoffice {

namespace {

namespace inventory = model::inventory;

// Pairs a column with the record member that holds its text. An entry added to the table below is
// both read by ReadItem and written by DialogValues, with no other change here.
struct ItemColumn {
    std::string_view name;
    std::string ItemRecord::*field;
};

// Every column the item dialog edits, in the order they are written. The
// stock columns that a new item and an edit treat differently come after.
constexpr ItemColumn kColumns[] = {
    {inventory::kIdentityDeptNo, &ItemRecord::department},
    {inventory::kIdentityCategoryNo, &ItemRecord::category},
    {inventory::kIdentitySalesTaxNo, &ItemRecord::tax_group},
    {inventory::kScanCode, &ItemRecord::scan_code},
    {inventory::kItemDescription, &ItemRecord::name},
    {inventory::kMinQuantity, &ItemRecord::minimum},
    {inventory::kMaxQuantity, &ItemRecord::maximum},
    {inventory::kReorderLevelAboveMinimum, &ItemRecord::reorder_level},
    {inventory::kActive, &ItemRecord::active},
    {inventory::kGroupItem, &ItemRecord::group_item},
    {inventory::kUnitPrice, &ItemRecord::unit_price},
    {inventory::kUnitCost, &ItemRecord::unit_cost},
    {inventory::kReturnPrice, &ItemRecord::return_price},
    {inventory::kDiscountedUnitPrice1, &ItemRecord::discount_price1},
    {inventory::kDiscountedUnitPrice2, &ItemRecord::discount_price2},
    {inventory::kDiscountedUnitPrice3, &ItemRecord::discount_price3},
    {inventory::kLocation, &ItemRecord::location},
    {inventory::kCommissionable, &ItemRecord::commissionable},
    {inventory::kCommissionRate, &ItemRecord::commission_rate},
    {inventory::kCommissionType, &ItemRecord::commission_type},
};

ColumnValues DialogValues(const ItemRecord& entered) {
    ColumnValues values;
    for (const ItemColumn& column : kColumns) {
        values.emplace_back(column.name, entered.*column.field);
    }
    return values;
}

}  // namespace

// Calls `get` once per column and keeps the text unconverted, so a value that isn't edited goes
// back exactly as it was read.
ItemRecord ReadItem(const std::function<std::string(const std::string&)>& get) {
    ItemRecord item;
    for (const ItemColumn& column : kColumns) {
        item.*column.field = get(std::string(column.name));
    }
    // These four are read apart from the table because DialogValues would otherwise write them
    // back. The initial inventory read here later serves as the old value in EditedItemValues; the
    // item code is written by neither of the two value lists.
    item.item_number = get(std::string(inventory::kIdentityItemNo));
    item.item_code = get(std::string(inventory::kItemNumber));
    item.initial_inventory = get(std::string(inventory::kInitialInventory));
    item.picture_file = get(std::string(inventory::kPictureFileName));
    return item;
}

std::string PictureFileName(const std::string& item_number) {
    return "item" + item_number + ".jpg";
}

// Orders the list with the key first, ahead of the dialog's columns. The picture name is built
// from `number`, since the record entered for a new item has no number of its own yet.
ColumnValues NewItemValues(const ItemRecord& entered, const std::string& number) {
    ColumnValues values = DialogValues(entered);
    values.emplace(values.begin(), inventory::kIdentityItemNo, number);
    values.emplace_back(inventory::kOrderedInventory, "0");
    values.emplace_back(inventory::kInitialInventory, entered.initial_inventory);
    values.emplace_back(inventory::kCurrentInventory, entered.initial_inventory);
    values.emplace_back(inventory::kPictureFileName, PictureFileName(number));
    return values;
}

ColumnValues EditedItemValues(const ItemRecord& entered, const std::string& old_initial,
                              const std::string& old_current) {
    ColumnValues values = DialogValues(entered);
    // Applying the difference keeps the stock movements made since the item was set up. With an
    // old initial of 10, an old current of 7 and a new initial of 15, the result is 7 + (15 - 10)
    // = 12. The result may be negative, as nothing limits it here.
    const long long current = model::TextToInteger(old_current) +
                              (model::TextToInteger(entered.initial_inventory) -
                               model::TextToInteger(old_initial));
    values.emplace_back(inventory::kInitialInventory, entered.initial_inventory);
    values.emplace_back(inventory::kCurrentInventory, std::to_string(current));
    // Relies on the item number having come through the dialog unchanged. The ordered inventory
    // isn't in this list, so an edit leaves it alone.
    values.emplace_back(inventory::kPictureFileName, PictureFileName(entered.item_number));
    return values;
}

}  // namespace varnly::backoffice
