#pragma once

// The names of the generalsetup table and its columns (the one row of general settings). Code that
// reads or writes the table names them by these; their lengths come from ColumnLength
// (model/SchemaTables.h).

#include <string_view>

namespace varnly::model::generalsetup {

inline constexpr std::string_view kTable = "generalsetup";

inline constexpr std::string_view kStartHour = "starthour";
inline constexpr std::string_view kStartMinute = "startminute";
inline constexpr std::string_view kEndHour = "endhour";
inline constexpr std::string_view kEndMinute = "endminute";
inline constexpr std::string_view kPrintSmallReceipts = "printsmallreceipts";
inline constexpr std::string_view kAppointmentIncrement = "appointmentincrement";
inline constexpr std::string_view kPayrollOvertimePayRatio = "payroll_overtime_payratio";
inline constexpr std::string_view kPayrollPeriodRegularHours = "payroll_period_regularhours";
inline constexpr std::string_view kPayrollPeriod = "payroll_period";

}  // namespace varnly::model::generalsetup
