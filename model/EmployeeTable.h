/*
 * Holds the employee table's names as compile-time constants, grouped by subject: the person, the
 * job and login, the emergency or other contact, then commission and pay. Several texts, such as
 * gender, contactname and picturefilename, are also columns of the customers table, so qualify a
 * constant with its namespace where both headers are in use.
 */
#pragma once

// The names of the employee table and its columns (employees, their logins and payroll terms).
// Code that reads or writes the table names them by these; their lengths come from ColumnLength
// (model/SchemaTables.h).

#include <string_view>

namespace varnly::model::employee {

inline constexpr std::string_view kTable = "employee";

// Not the same column as employeeid below; the credits table uses this identity text for its
// employee column.
inline constexpr std::string_view kIdentityEmployeeNo = "identityemployeeno";
inline constexpr std::string_view kEmployeeId = "employeeid";
inline constexpr std::string_view kFirstName = "firstname";
inline constexpr std::string_view kLastName = "lastname";
inline constexpr std::string_view kSsn = "ssn";
inline constexpr std::string_view kDob = "dob";
inline constexpr std::string_view kGender = "gender";
inline constexpr std::string_view kAddress = "address";
inline constexpr std::string_view kCity = "city";
inline constexpr std::string_view kState = "state";
inline constexpr std::string_view kZipCode = "zipcode";
inline constexpr std::string_view kTelephone = "telephone";
inline constexpr std::string_view kCellPhone = "cellphone";
inline constexpr std::string_view kPosition = "position";
// The department table has manager and Active columns with these same texts.
inline constexpr std::string_view kManager = "manager";
inline constexpr std::string_view kActive = "Active";
inline constexpr std::string_view kHireDate = "hiredate";
inline constexpr std::string_view kTerminationDate = "terminationdate";
inline constexpr std::string_view kUserName = "username";
inline constexpr std::string_view kPassword = "password";
inline constexpr std::string_view kEmployeeStanding = "employeestanding";
// Same text as the key column named in the accesslevel table, so the two spellings have to stay
// equal for code that matches them by name.
inline constexpr std::string_view kIdentityAccessCodeNo = "identityaccesscodeno";
inline constexpr std::string_view kLoggedIn = "loggedin";
// Unlike the customers table's contact, this one has its own address columns and no extension or
// email.
inline constexpr std::string_view kContactName = "contactname";
inline constexpr std::string_view kContactAddress = "contactaddress";
inline constexpr std::string_view kContactCity = "contactcity";
inline constexpr std::string_view kContactState = "contactstate";
inline constexpr std::string_view kContactZipCode = "contactzipcode";
inline constexpr std::string_view kContactPhone = "contactphone";
inline constexpr std::string_view kContactCellPhone = "contactcellphone";
inline constexpr std::string_view kRelationToEmployee = "relationtoemployee";
inline constexpr std::string_view kAcceptsAppointments = "acceptsappointments";
inline constexpr std::string_view kWorksOnCommission = "worksoncommission";
// A column apart from worksoncommission, commissionrate and commissiontype, so code that handles
// the commission terms has four names to cover.
inline constexpr std::string_view kOverrideItemCommission = "overrideitemcommission";
inline constexpr std::string_view kCommissionRate = "commissionrate";
inline constexpr std::string_view kCommissionType = "commissiontype";
inline constexpr std::string_view kPictureFileName = "picturefilename";
// Underscores separate the words in this text, the next two and ytd_income, but not in payrate
// between them.
inline constexpr std::string_view kNumberOfAllowances = "number_of_allowances";
inline constexpr std::string_view kAdditionalWithholdingPerCheck = "additional_withholding_per_check";
inline constexpr std::string_view kMaritalStatus = "marital_status";
inline constexpr std::string_view kPayRate = "payrate";
inline constexpr std::string_view kYtdIncome = "ytd_income";
// A separate column from kPassword; the two constants have the same type, so mixing them up still
// compiles.
inline constexpr std::string_view kPasswordHash = "passwordhash";

}  // namespace varnly::model::employee
