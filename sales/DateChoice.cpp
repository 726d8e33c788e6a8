/*
 * Keeps one date in two forms, the stored text and the text displayed. Both the constructor and
 * the calendar button go through SetDate, which keeps the two in step.
 */
#include "sales/DateChoice.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include "controls/CalendarDialog.h"
#include "controls/CalendarMath.h"

namespace varnly::sales {

DateChoice::DateChoice(const QString& button_text, const std::string& date, QWidget* parent)
    : QWidget(parent), field_(new QLineEdit(this)), button_(new QPushButton(button_text, this)) {
    field_->setReadOnly(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(field_, 1);
    layout->addWidget(button_);
    SetDate(date);
    connect(button_, &QPushButton::clicked, this, &DateChoice::Pick);
}

void DateChoice::SetDate(const std::string& date) {
    date_ = date;
    field_->setText(QString::fromStdString(controls::DisplayDateText(date_)));
}

void DateChoice::Pick() {
    QString picked;
    int day = 0;
    int month = 0;
    int year = 0;
    // The picked text is stored unchanged, so it must already be in the stored form. Day, month
    // and year are received only because the call requires them.
    if (controls::CalendarDialog::PickDate(picked, day, month, year, this)) {
        SetDate(picked.toStdString());
    }
}

}  // namespace varnly::sales
