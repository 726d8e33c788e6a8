#pragma once

#include "dbaccess/DatabaseConnection.h"
#include "shell/GeneralSettings.h"
#include "shell/SetupPage.h"

class QComboBox;
class QLineEdit;
class QSpinBox;

namespace varnly::shell {

// The "General Setup" page: business hours and the company's payroll period,
// regular hours and overtime ratio, kept in the one generalsetup row. It
// reads the row when created and writes it in its save step.
class GeneralSetupPage : public SetupPage {
    Q_OBJECT

public:
    explicit GeneralSetupPage(dbaccess::DatabaseConnection& connection, QWidget* parent = nullptr);

    // Writes the fields into generalsetup (adding its row when missing);
    // silent when the table cannot be opened.
    // False, telling the user, when a value must not be stored
    // (FindGeneralSettingsProblem); the page then stays.
    bool CanLeave() override;
    void Save() override;

    static const QString kInvalidCaption;

    // The settings as the fields show them.
    GeneralSettings Settings() const;

    QLineEdit* StartHourField() const { return start_hour_; }
    QSpinBox* StartMinuteSelector() const { return start_minute_; }
    QLineEdit* EndHourField() const { return end_hour_; }
    QSpinBox* EndMinuteSelector() const { return end_minute_; }
    QComboBox* PayrollPeriodList() const { return period_; }
    QLineEdit* RegularHoursField() const { return regular_hours_; }
    QLineEdit* OvertimeRatioField() const { return overtime_ratio_; }

private:
    void Show(const GeneralSettings& settings);

    dbaccess::DatabaseConnection& connection_;
    QLineEdit* start_hour_;
    QSpinBox* start_minute_;
    QLineEdit* end_hour_;
    QSpinBox* end_minute_;
    QComboBox* period_;
    QLineEdit* regular_hours_;
    QLineEdit* overtime_ratio_;
};

}  // namespace varnly::shell
