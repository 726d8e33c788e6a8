#include "backoffice/ItemRecord.h"

#include "model/TextNumbers.h"

namespace varnly::backoffice {

namespace {

struct ItemColumn {
    const char* name;
    std::string ItemRecord::*field;
};

// Every column the item dialog edits, in the order they are written. The
// stock columns that a new item and an edit treat differently come after.
constexpr ItemColumn kColumns[] = {
    {"identitydeptno", &ItemRecord::department},
    {"identitycategoryno", &ItemRecord::category},
    {"identitysalestaxno", &ItemRecord::tax_group},
    {"scancode", &ItemRecord::scan_code},
    {"itemdescription", &ItemRecord::name},
    {"minquantity", &ItemRecord::minimum},
    {"maxquantity", &ItemRecord::maximum},
    {"reorderlevel_aboveminimum", &ItemRecord::reorder_level},
    {"active", &ItemRecord::active},
    {"groupitem", &ItemRecord::group_item},
    {"unitprice", &ItemRecord::unit_price},
    {"unitcost", &ItemRecord::unit_cost},
    {"returnprice", &ItemRecord::return_price},
    {"discountedunitprice1", &ItemRecord::discount_price1},
    {"discountedunitprice2", &ItemRecord::discount_price2},
    {"discountedunitprice3", &ItemRecord::discount_price3},
    {"location", &ItemRecord::location},
    {"commissionable", &ItemRecord::commissionable},
    {"commissionrate", &ItemRecord::commission_rate},
    {"commissiontype", &ItemRecord::commission_type},
};

ColumnValues DialogValues(const ItemRecord& entered) {
    ColumnValues values;
    for (const ItemColumn& column : kColumns) {
        values.emplace_back(column.name, entered.*column.field);
    }
    return values;
}

}  // namespace

ItemRecord ReadItem(const std::function<std::string(const std::string&)>& get) {
    ItemRecord item;
    for (const ItemColumn& column : kColumns) {
        item.*column.field = get(column.name);
    }
    item.item_number = get("identityitemno");
    item.item_code = get("itemnumber");
    item.initial_inventory = get("initialinventory");
    item.picture_file = get("picturefilename");
    return item;
}

std::string PictureFileName(const std::string& item_number) {
    return "item" + item_number + ".jpg";
}

ColumnValues NewItemValues(const ItemRecord& entered, const std::string& number) {
    ColumnValues values = DialogValues(entered);
    values.emplace(values.begin(), "identityitemno", number);
    values.emplace_back("orderedinventory", "0");
    values.emplace_back("initialinventory", entered.initial_inventory);
    values.emplace_back("currentinventory", entered.initial_inventory);
    values.emplace_back("picturefilename", PictureFileName(number));
    return values;
}

ColumnValues EditedItemValues(const ItemRecord& entered, const std::string& old_initial,
                              const std::string& old_current) {
    ColumnValues values = DialogValues(entered);
    const long long current = model::TextToInteger(old_current) +
                              (model::TextToInteger(entered.initial_inventory) -
                               model::TextToInteger(old_initial));
    values.emplace_back("initialinventory", entered.initial_inventory);
    values.emplace_back("currentinventory", std::to_string(current));
    values.emplace_back("picturefilename", PictureFileName(entered.item_number));
    return values;
}

}  // namespace varnly::backoffice
