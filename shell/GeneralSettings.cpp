#include "shell/GeneralSettings.h"

#include "model/ScopedRecordset.h"
#include "model/TextNumbers.h"

namespace varnly::shell {

namespace {

constexpr const char* kTable = "generalsetup";

}  // namespace

GeneralSettings ReadGeneralSettings(dbaccess::DatabaseConnection& connection) {
    GeneralSettings settings;
    model::ScopedRecordset rows(connection);
    if (!rows.Open(kTable) || !rows.MoveFirst()) {
        return settings;
    }
    settings.start_hour = rows.Get("starthour");
    settings.end_hour = rows.Get("endhour");
    settings.start_minute = static_cast<int>(model::TextToInteger(rows.Get("startminute")));
    settings.end_minute = static_cast<int>(model::TextToInteger(rows.Get("endminute")));
    settings.overtime_pay_ratio = rows.Get("payroll_overtime_payratio");
    settings.regular_hours = rows.Get("payroll_period_regularhours");
    settings.payroll_period = rows.Get("payroll_period");
    return settings;
}

bool WriteGeneralSettings(dbaccess::DatabaseConnection& connection,
                          const GeneralSettings& settings) {
    model::ScopedRecordset rows(connection);
    if (!rows.Open(kTable)) {
        return false;
    }
    if (!rows.MoveFirst() && !rows.AddRow()) {
        return false;
    }
    rows.Set("starthour", settings.start_hour);
    rows.Set("endhour", settings.end_hour);
    rows.Set("startminute", std::to_string(settings.start_minute));
    rows.Set("endminute", std::to_string(settings.end_minute));
    rows.Set("payroll_overtime_payratio", settings.overtime_pay_ratio);
    rows.Set("payroll_period_regularhours", settings.regular_hours);
    rows.Set("payroll_period", settings.payroll_period);
    return rows.Update();
}

}  // namespace varnly::shell
