/*
 * Holds the customers table's names as compile-time constants, with the constant in the code's
 * style and the text in the table's own. The two do not always match word for word, so take the
 * text from the constant and do not derive it from the constant's name. All of them share one
 * type, so the compiler cannot notice when one column is used in place of another.
 */
#pragma once

// The names of the customers table and its columns (addresses, balances, credit and discount
// terms). Code that reads or writes the table names them by these; their lengths come from
// ColumnLength (model/SchemaTables.h).

#include <string_view>

namespace varnly::model::customers {

inline constexpr std::string_view kTable = "customers";

// The credits table names a column with this same text, credits::kIdentityCustomerNo.
inline constexpr std::string_view kIdentityCustomerNo = "identitycustomerno";
inline constexpr std::string_view kCustomerName = "customername";
inline constexpr std::string_view kCustomerFname = "customerfname";
inline constexpr std::string_view kCustomerLname = "customerlname";
inline constexpr std::string_view kCustomerAddress = "customeraddress";
inline constexpr std::string_view kCustomerCity = "customercity";
inline constexpr std::string_view kCustomerState = "customerstate";
inline constexpr std::string_view kCustomerZipCode = "customerzipcode";
inline constexpr std::string_view kCustomerTelephone = "customertelephone";
inline constexpr std::string_view kCustomerFax = "customerfax";
// No customer prefix here, unlike the address and telephone columns above; the contact's address
// is the separate contactemail.
inline constexpr std::string_view kEmail = "email";
inline constexpr std::string_view kGender = "gender";
inline constexpr std::string_view kInitialBalance = "initialbalance";
inline constexpr std::string_view kCustomerBalance = "customerbalance";
inline constexpr std::string_view kShipToAddress = "shiptoaddress";
inline constexpr std::string_view kShipToCity = "shiptocity";
inline constexpr std::string_view kShipToState = "shiptostate";
inline constexpr std::string_view kShipToZipCode = "shiptozipcode";
// The texts contactname and contactphone also occur in the employee table, so a bare column name
// does not tell which table is meant.
inline constexpr std::string_view kContactName = "contactname";
inline constexpr std::string_view kContactPhone = "contactphone";
inline constexpr std::string_view kContactExtension = "contactextension";
inline constexpr std::string_view kContactEmail = "contactemail";
inline constexpr std::string_view kPaymentTerm = "paymentterm";
inline constexpr std::string_view kCustomerSince = "customersince";
inline constexpr std::string_view kLastVisitDate = "lastvisitdate";
inline constexpr std::string_view kTotalExpenditures = "totalexpenditures";
inline constexpr std::string_view kReferredByCustNo = "referredbycustno";
inline constexpr std::string_view kReferredByCustName = "referredbycustname";
// This and the next text both begin with "referrercredit", so a match on that prefix would find
// two columns.
inline constexpr std::string_view kReferrerCredited = "referrercredited";
inline constexpr std::string_view kReferrerCreditAmount = "referrercreditamount";
inline constexpr std::string_view kIncludeInMailingList = "includeinmailinglist";
inline constexpr std::string_view kDiscountOnProducts = "discountonproducts";
inline constexpr std::string_view kDiscountOnServices = "discountonservices";
inline constexpr std::string_view kPrepaidMinutes = "prepaidminutes";
// Differs from the identityemployeeno of the employee and credits tables, so the constants of
// those tables cannot stand in for this one.
inline constexpr std::string_view kEmployeeNo = "employeeno";
inline constexpr std::string_view kCreditCardNo = "creditcardno";
inline constexpr std::string_view kCreditType = "credittype";
inline constexpr std::string_view kCreditExpDate = "creditexpdate";
inline constexpr std::string_view kCreditCardOwner = "creditcardowner";
inline constexpr std::string_view kCustomerNote = "customernote";
inline constexpr std::string_view kDiscountLevel = "discountlevel";
// This text and the next separate their words with underscores, unlike the other columns here.
inline constexpr std::string_view kTaxExempt = "tax_exempt";
inline constexpr std::string_view kTaxExemptReason = "tax_exempt_reason";
// Capitalised, as in the employee and department tables; the rest of this table's texts are in
// lower case.
inline constexpr std::string_view kActive = "Active";
inline constexpr std::string_view kPictureFileName = "picturefilename";

}  // namespace varnly::model::customers
