/*
 * Moves the business hours and payroll settings between the generalsetup table and a plain struct,
 * and checks the values a user can mistype. Reading and writing both work on the first row, and a
 * write adds that row if it is absent. Writing does not check the values itself, so callers run
 * FindGeneralSettingsProblem first.
 */
#include "shell/GeneralSettings.h"

#include "model/GeneralSetupTable.h"
#include "model/ScopedRecordset.h"
#include "model/TextNumbers.h"

namespace varnly::shell {

namespace {

namespace generalsetup = model::generalsetup;

// "7", "07" and "23" pass; "24" fails on its value and "007" on its length. The length and digit
// tests come first so that std::stoi can neither throw nor overflow.
bool IsHour(const std::string& text) {
    if (text.empty()) return true;
    if (text.size() > 2) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return std::stoi(text) <= 23;
}

// "1.5", "2." and ".5" pass. A lone "." has no digit and "1.5.2" has two points, so both fail, as
// does a sign.
bool IsDecimal(const std::string& text) {
    if (text.empty()) return true;
    int digits = 0;
    int points = 0;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            ++digits;
        } else if (c == '.') {
            ++points;
        } else {
            return false;
        }
    }
    return digits > 0 && points <= 1;
}

}  // namespace

// Tests run in field order and stop at the first failure, so the user is told of one problem at a
// time.
std::optional<GeneralSettingsProblem> FindGeneralSettingsProblem(const GeneralSettings& settings) {
    using Field = GeneralSettingsProblem::Field;
    if (!IsHour(settings.start_hour)) {
        return GeneralSettingsProblem{Field::kStartHour,
                                      "The start hour must be a whole number from 0 to 23."};
    }
    if (!IsHour(settings.end_hour)) {
        return GeneralSettingsProblem{Field::kEndHour,
                                      "The end hour must be a whole number from 0 to 23."};
    }
    if (!IsDecimal(settings.overtime_pay_ratio)) {
        return GeneralSettingsProblem{
            Field::kOvertimePayRatio,
            "The overtime pay ratio must be a number, for example 1.5."};
    }
    return std::nullopt;
}

GeneralSettings ReadGeneralSettings(dbaccess::DatabaseConnection& connection) {
    GeneralSettings settings;
    model::ScopedRecordset rows(connection);
    // A table without a row is an ordinary state, not an error: the defaults are returned.
    if (!rows.Open(generalsetup::kTable) || !rows.MoveFirst()) {
        return settings;
    }
    settings.start_hour = rows.Get(generalsetup::kStartHour);
    settings.end_hour = rows.Get(generalsetup::kEndHour);
    settings.start_minute =
        static_cast<int>(model::TextToInteger(rows.Get(generalsetup::kStartMinute)));
    settings.end_minute =
        static_cast<int>(model::TextToInteger(rows.Get(generalsetup::kEndMinute)));
    settings.overtime_pay_ratio = rows.Get(generalsetup::kPayrollOvertimePayRatio);
    settings.regular_hours = rows.Get(generalsetup::kPayrollPeriodRegularHours);
    settings.payroll_period = rows.Get(generalsetup::kPayrollPeriod);
    return settings;
}

bool WriteGeneralSettings(dbaccess::DatabaseConnection& connection,
                          const GeneralSettings& settings) {
    model::ScopedRecordset rows(connection);
    if (!rows.Open(generalsetup::kTable)) {
        return false;
    }
    // AddRow is reached only when there is no first row, so an existing row is changed in place
    // and no second one is added.
    if (!rows.MoveFirst() && !rows.AddRow()) {
        return false;
    }
    rows.Set(generalsetup::kStartHour, settings.start_hour);
    rows.Set(generalsetup::kEndHour, settings.end_hour);
    rows.Set(generalsetup::kStartMinute, std::to_string(settings.start_minute));
    rows.Set(generalsetup::kEndMinute, std::to_string(settings.end_minute));
    rows.Set(generalsetup::kPayrollOvertimePayRatio, settings.overtime_pay_ratio);
    rows.Set(generalsetup::kPayrollPeriodRegularHours, settings.regular_hours);
    rows.Set(generalsetup::kPayrollPeriod, settings.payroll_period);
    // The values set above are stored by this call, so its result decides the outcome.
    return rows.Update();
}

}  // namespace varnly::shell
