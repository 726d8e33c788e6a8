#pragma once

// The names of the suppliers table and its columns (the vendors items are bought from). Code that
// reads or writes the table names them by these; their lengths come from ColumnLength
// (model/SchemaTables.h).

#include <string_view>

namespace varnly::model::suppliers {

inline constexpr std::string_view kTable = "suppliers";

inline constexpr std::string_view kIdentitySupplierNo = "identitysupplierno";
inline constexpr std::string_view kSupplierName = "suppliername";
inline constexpr std::string_view kSupplierAddress = "supplieraddress";
inline constexpr std::string_view kSupplierCity = "suppliercity";
inline constexpr std::string_view kSupplierState = "supplierstate";
inline constexpr std::string_view kSupplierZipCode = "supplierzipcode";
inline constexpr std::string_view kSupplierTelephone = "suppliertelephone";
inline constexpr std::string_view kSupplierFax = "supplierfax";
inline constexpr std::string_view kContactName = "contactname";
inline constexpr std::string_view kContactPhone = "contactphone";
inline constexpr std::string_view kContactExtension = "contactextension";
inline constexpr std::string_view kContactEmail = "contactemail";
inline constexpr std::string_view kPaymentTerm = "paymentterm";
inline constexpr std::string_view kActive = "Active";

}  // namespace varnly::model::suppliers
