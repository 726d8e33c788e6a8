#include "controls/CalendarDialog.h"

#include "controls/MonthCalendar.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace varnly::controls {
namespace {

// Sizes in pixels of the dialog's 210 x 175 dialog units, a calendar of 196 x
// 146 at 7,7 and buttons of 50 x 14 at 101,155 and 153,155 (a dialog unit is
// a quarter of the dialog font's average character width across and an eighth
// of its height down: 6 and 13 pixels for the standard 8-point face).
constexpr int AcrossPixels(int units) { return (units * 6 + 2) / 4; }
constexpr int DownPixels(int units) { return (units * 13 + 4) / 8; }

}  // namespace

const QString CalendarDialog::kCaption = QStringLiteral("Calender");

CalendarDialog::CalendarDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(kCaption);
    setFixedSize(AcrossPixels(210), DownPixels(175));

    calendar_ = new MonthCalendar(this);
    calendar_->setFixedSize(AcrossPixels(196), DownPixels(146));
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    for (QPushButton* button : {ok_, cancel_}) button->setFixedSize(AcrossPixels(50), DownPixels(14));
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(AcrossPixels(153) - AcrossPixels(101) - AcrossPixels(50));
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(AcrossPixels(7), DownPixels(7), AcrossPixels(210) - AcrossPixels(153) - AcrossPixels(50),
                               DownPixels(175) - DownPixels(155) - DownPixels(14));
    layout->setSpacing(DownPixels(155) - DownPixels(7) - DownPixels(146));
    layout->addWidget(calendar_);
    layout->addLayout(buttons);
    calendar_->setFocus();
}

bool CalendarDialog::PickDate(QString& dateText, int& day, int& month, int& year, QWidget* parent) {
    CalendarDialog dialog(parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    dateText = dialog.Calendar()->GetDateText();
    dialog.Calendar()->GetDate(year, month, day);
    return true;
}

}  // namespace varnly::controls
