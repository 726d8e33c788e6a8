#include "shell/GeneralSettings.h"

#include "model/GeneralSetupTable.h"
#include "model/ScopedRecordset.h"
#include "model/TextNumbers.h"

namespace varnly::shell {

namespace {

namespace generalsetup = model::generalsetup;

}  // namespace

GeneralSettings ReadGeneralSettings(dbaccess::DatabaseConnection& connection) {
    GeneralSettings settings;
    model::ScopedRecordset rows(connection);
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
    return rows.Update();
}

}  // namespace varnly::shell
