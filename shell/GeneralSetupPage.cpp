/*
 * Builds the General Setup form and carries its values between the widgets and the generalsetup
 * row. The constructor creates the fields, fills the period list and then shows the stored
 * settings. Settings() turns the fields back into stored form for both CanLeave and Save, so the
 * values checked are read the same way as the values written. CanLeave judges the hours and the
 * overtime ratio, while Save only refuses text that has no stored form; the check in CanLeave is
 * therefore expected to come first.
 */
#include "shell/GeneralSetupPage.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>

#include "model/GeneralSetupTable.h"
#include "model/SchemaTables.h"
#include "shell/PayrollPeriods.h"
#include "ui/MessageService.h"
#include "ui/StoredText.h"

namespace varnly::shell {

namespace {

// The validator limits the characters, not the value: two digits such as 99 can still be typed as
// an hour, which FindGeneralSettingsProblem catches later. The field owns its validator, and the
// parent owns the field.
QLineEdit* DigitsField(QWidget* parent, int max_length) {
    auto* field = new QLineEdit(parent);
    field->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), field));
    field->setMaxLength(max_length);
    return field;
}

// Steps through 0, 15, 30 and 45.
QSpinBox* MinuteSelector(QWidget* parent) {
    auto* selector = new QSpinBox(parent);
    // 45 is the top, so a step up from there stays at 45 and does not reach 60, which is no
    // minute.
    selector->setRange(0, 45);
    selector->setSingleStep(15);
    return selector;
}

// The stored form of a field; Save refuses a text the database cannot store
// before it asks for the settings.

// Hours of the day: 0 to 23.
constexpr int kHourLength = 2;

// Takes the input limit from the schema, so a field follows its column when the column's width
// changes.
int Length(std::string_view column) {
    return model::ColumnLength(model::generalsetup::kTable, column);
}

}  // namespace

const QString GeneralSetupPage::kInvalidCaption = QStringLiteral("Invalid Entry");

// The widgets start as children of the page; adding them to the form layouts below moves them into
// the group boxes. Qt's parent ownership deletes them, so there is no destructor to keep in step.
GeneralSetupPage::GeneralSetupPage(dbaccess::DatabaseConnection& connection, QWidget* parent)
    : SetupPage(parent),
      connection_(connection),
      start_hour_(DigitsField(this, kHourLength)),
      start_minute_(MinuteSelector(this)),
      end_hour_(DigitsField(this, kHourLength)),
      end_minute_(MinuteSelector(this)),
      period_(new QComboBox(this)),
      regular_hours_(DigitsField(this, Length(model::generalsetup::kPayrollPeriodRegularHours))),
      overtime_ratio_(new QLineEdit(this)) {
    overtime_ratio_->setMaxLength(Length(model::generalsetup::kPayrollOvertimePayRatio));
    // Digits and one point: letters are refused as they are typed.
    overtime_ratio_->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]*\\.?[0-9]*")), overtime_ratio_));
    for (QWidget* field : std::initializer_list<QWidget*>{
             start_hour_, start_minute_, end_hour_, end_minute_, regular_hours_, overtime_ratio_}) {
        field->setMaximumWidth(90);
    }
    period_->setMaximumWidth(160);
    // The entries are added in the order of PayrollPeriods(), because Show and Settings()
    // translate between codes and list positions. Sorting the list or adding an entry of its own
    // would pair names with the wrong codes.
    for (const PayrollPeriod& period : PayrollPeriods()) {
        period_->addItem(QString::fromLatin1(period.name));
    }

    auto* hours = new QGroupBox(QStringLiteral("Business Hours"), this);
    auto* hours_form = new QFormLayout(hours);
    hours_form->addRow(QStringLiteral("Start Hour:"), start_hour_);
    hours_form->addRow(QStringLiteral("Start Minute:"), start_minute_);
    hours_form->addRow(QStringLiteral("End Hour:"), end_hour_);
    hours_form->addRow(QStringLiteral("End Minute:"), end_minute_);

    auto* payroll = new QGroupBox(QStringLiteral("Company Payroll Setup"), this);
    auto* payroll_form = new QFormLayout(payroll);
    payroll_form->addRow(QStringLiteral("Company Payroll Period:"), period_);
    payroll_form->addRow(QStringLiteral("Regular Hours Per Pay Period:"), regular_hours_);
    payroll_form->addRow(QStringLiteral("Overtime Pay Ratio (for example, 1.5):"),
                         overtime_ratio_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(hours);
    layout->addWidget(payroll);
    layout->addStretch();

    // Comes last because the period can be selected only once the list has its entries.
    Show(ReadGeneralSettings(connection_));
}

void GeneralSetupPage::Show(const GeneralSettings& settings) {
    start_hour_->setText(ui::FromStored(settings.start_hour));
    end_hour_->setText(ui::FromStored(settings.end_hour));
    start_minute_->setValue(settings.start_minute);
    end_minute_->setValue(settings.end_minute);
    overtime_ratio_->setText(ui::FromStored(settings.overtime_pay_ratio));
    regular_hours_->setText(ui::FromStored(settings.regular_hours));
    // The row holds a period code, not the displayed name, so the code is turned into a list
    // position here and back again in Settings().
    period_->setCurrentIndex(PayrollPeriodIndex(settings.payroll_period));
}

GeneralSettings GeneralSetupPage::Settings() const {
    GeneralSettings settings;
    settings.start_hour = ui::CheckedToStored(start_hour_->text());
    settings.start_minute = start_minute_->value();
    settings.end_hour = ui::CheckedToStored(end_hour_->text());
    settings.end_minute = end_minute_->value();
    settings.overtime_pay_ratio = ui::CheckedToStored(overtime_ratio_->text());
    settings.regular_hours = ui::CheckedToStored(regular_hours_->text());
    // The position is -1 when nothing is selected in the list.
    settings.payroll_period = PayrollPeriodCode(period_->currentIndex());
    return settings;
}

// Looks at the fields only and writes nothing. The message comes from FindGeneralSettingsProblem,
// so the rule and its wording stay together.
bool GeneralSetupPage::CanLeave() {
    const std::optional<GeneralSettingsProblem> problem = FindGeneralSettingsProblem(Settings());
    if (!problem) {
        return true;
    }
    using Field = GeneralSettingsProblem::Field;
    // The overtime ratio is the fallback branch: a new Field value needs a branch of its own here,
    // or the focus would go to the wrong field.
    QLineEdit* field = problem->field == Field::kStartHour ? start_hour_
                       : problem->field == Field::kEndHour ? end_hour_
                                                           : overtime_ratio_;
    ui::Messages().ShowMessage(QString::fromUtf8(problem->message), kInvalidCaption,
                               ui::MessageButtons::Ok, ui::MessageIcon::Warning, this);
    // With the focus and the whole text selected, the next key typed replaces the refused value.
    field->setFocus();
    field->selectAll();
    return false;
}

// Only the four typed texts are checked; the minutes are numbers and the period is one of the
// known codes. When a text is refused nothing is written, so the row keeps its former values as a
// whole.
void GeneralSetupPage::Save() {
    if (!ui::CheckStorable({start_hour_->text(), end_hour_->text(), overtime_ratio_->text(),
                            regular_hours_->text()},
                           this)) {
        return;
    }
    WriteGeneralSettings(connection_, Settings());
}

}  // namespace varnly::shell
