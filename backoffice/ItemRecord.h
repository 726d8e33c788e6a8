#pragma once

#include <functional>
#include <string>

#include "backoffice/ColumnValues.h"

namespace varnly::backoffice {

// The texts of one inventory item as the item dialog edits them. Numbers are
// texts as stored: keys as decimal text, money with two decimals, stock as
// whole numbers. `item_number` and `item_code` (identityitemno, itemnumber)
// pass through the dialog unchanged.
struct ItemRecord {
    std::string item_number;
    std::string item_code;
    std::string group_item = "N";
    std::string active = "Y";
    std::string tax_group;
    std::string scan_code;
    std::string name;
    std::string department;
    std::string category;
    std::string location;
    std::string unit_price;
    std::string unit_cost;
    std::string return_price;
    std::string discount_price1;
    std::string discount_price2;
    std::string discount_price3;
    std::string initial_inventory;
    std::string minimum;
    std::string maximum;
    std::string reorder_level;
    std::string commissionable = "N";
    std::string commission_rate;
    std::string commission_type;  // "P", "A" or empty
    // picturefilename as read; never written from here (every item is stored
    // with PictureFileName of its number).
    std::string picture_file;

    bool operator==(const ItemRecord&) const = default;
};

// Reads the item's columns through `get` (a column name in, its stored value
// out), e.g. from a grid row or a recordset.
ItemRecord ReadItem(const std::function<std::string(const std::string&)>& get);

// "item" + number + ".jpg": the picture file every item is stored with.
std::string PictureFileName(const std::string& item_number);

// What a new item numbered `number` stores: every column of the dialog,
// orderedinventory "0", currentinventory and initialinventory both the
// initial inventory entered, and its picture file name.
ColumnValues NewItemValues(const ItemRecord& entered, const std::string& number);

// What an edited item stores: every column of the dialog, its picture file
// name, and currentinventory moved by the change of the initial inventory
// (old current + new initial - old initial, whole numbers).
ColumnValues EditedItemValues(const ItemRecord& entered, const std::string& old_initial,
                              const std::string& old_current);

}  // namespace varnly::backoffice
