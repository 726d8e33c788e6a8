#pragma once

#include <optional>
#include <string>

#include "dbaccess/DatabaseConnection.h"

namespace varnly::shell {

// The business hours and payroll settings kept in the one row of
// generalsetup, as the General Setup page edits them. The hours, the overtime
// ratio and the regular hours are texts as stored; the minutes are numbers.
// appointmentincrement and printsmallreceipts are not part of it and are left
// as they are by WriteGeneralSettings.
struct GeneralSettings {
    std::string start_hour;
    int start_minute = 0;
    std::string end_hour;
    int end_minute = 0;
    std::string overtime_pay_ratio;
    std::string regular_hours;
    std::string payroll_period;  // one of the PayrollPeriods() codes, or empty

    bool operator==(const GeneralSettings&) const = default;
};

// A value the General Setup page must not store, and which field holds it.
struct GeneralSettingsProblem {
    enum class Field { kStartHour, kEndHour, kOvertimePayRatio };
    Field field;
    const char* message;

    bool operator==(const GeneralSettingsProblem&) const = default;
};

// The first problem of `settings`, or nothing: an hour that is not a whole
// number from 0 to 23, an overtime pay ratio that is not a decimal number
// (digits with at most one point). Empty texts are allowed (not set).
std::optional<GeneralSettingsProblem> FindGeneralSettingsProblem(const GeneralSettings& settings);

// The settings of the first generalsetup row; empty texts and zero minutes
// when there is no row or the table cannot be opened.
GeneralSettings ReadGeneralSettings(dbaccess::DatabaseConnection& connection);

// Writes the settings into the first generalsetup row, adding the row when the
// table has none. False, with nothing written, when the recordset cannot be
// created or opened, or when the update fails.
bool WriteGeneralSettings(dbaccess::DatabaseConnection& connection,
                          const GeneralSettings& settings);

}  // namespace varnly::shell
