/*
 * Ties code that works on item rows to the database through compile-time strings, so a mistyped
 * constant name fails to build while a mistyped column string would not. The constants are views
 * of literals, which live as long as the program. Code passes them as they are to a
 * ScopedRecordset and wraps them in std::string for direct DatabaseConnection calls.
 */
#pragma once

// The names of the inventory table and its columns (the items of the catalogue and their stock).
// Code that reads or writes the table names them by these; their lengths come from ColumnLength
// (model/SchemaTables.h).

#include <string_view>

namespace varnly::model::inventory {

inline constexpr std::string_view kTable = "inventory";

// Stock changes find their row by this column. Rows of inventory_groups carry a column of the same
// name, which holds the number of a component.
inline constexpr std::string_view kIdentityItemNo = "identityitemno";
inline constexpr std::string_view kIdentityDeptNo = "identitydeptno";
inline constexpr std::string_view kIdentityCategoryNo = "identitycategoryno";
inline constexpr std::string_view kScanCode = "scancode";
inline constexpr std::string_view kItemNumber = "itemnumber";
inline constexpr std::string_view kItemDescription = "itemdescription";
inline constexpr std::string_view kSortOrder = "sortorder";
inline constexpr std::string_view kUnitPrice = "unitprice";
inline constexpr std::string_view kUnitCost = "unitcost";
inline constexpr std::string_view kLastVendorNo = "lastvendorno";
inline constexpr std::string_view kMake = "make";
inline constexpr std::string_view kSize = "size";
inline constexpr std::string_view kReturnPrice = "returnprice";
inline constexpr std::string_view kDiscountedUnitPrice1 = "discountedunitprice1";
inline constexpr std::string_view kDiscountedUnitPrice2 = "discountedunitprice2";
inline constexpr std::string_view kDiscountedUnitPrice3 = "discountedunitprice3";
inline constexpr std::string_view kOrderedInventory = "orderedinventory";
inline constexpr std::string_view kInitialInventory = "initialinventory";
// AdjustInventory changes this column, either through AddToField or by writing a number without
// decimals under a row lock.
inline constexpr std::string_view kCurrentInventory = "currentinventory";
inline constexpr std::string_view kMinQuantity = "minquantity";
inline constexpr std::string_view kMaxQuantity = "maxquantity";
inline constexpr std::string_view kReorderLevelAboveMinimum = "reorderlevel_aboveminimum";
inline constexpr std::string_view kIdentitySalesTaxNo = "identitysalestaxno";
inline constexpr std::string_view kLocation = "location";
// Spelled with a capital, unlike the other columns here; layaway_header has its own lowercase
// "active".
inline constexpr std::string_view kActive = "Active";
// "Y" marks a group item, whose stock change goes to its components instead of its own row.
inline constexpr std::string_view kGroupItem = "groupitem";
inline constexpr std::string_view kCommissionable = "commissionable";
inline constexpr std::string_view kCommissionRate = "commissionrate";
inline constexpr std::string_view kCommissionType = "commissiontype";
inline constexpr std::string_view kPictureFileName = "picturefilename";

}  // namespace varnly::model::inventory
