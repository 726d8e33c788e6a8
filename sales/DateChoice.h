#pragma once

#include <QWidget>

#include <string>

class QLineEdit;
class QPushButton;

namespace varnly::sales {

// A date shown read-only as MM/DD/YYYY beside a button that picks another in
// the calendar dialog. The date is held as stored, YYYYMMDD.
class DateChoice : public QWidget {
    Q_OBJECT

public:
    DateChoice(const QString& button_text, const std::string& date, QWidget* parent = nullptr);

    const std::string& Date() const { return date_; }
    void SetDate(const std::string& date);

    QLineEdit* Field() const { return field_; }
    QPushButton* Button() const { return button_; }

private:
    // The calendar dialog; OK takes its date, Cancel keeps the one shown.
    void Pick();

    std::string date_;
    QLineEdit* field_;
    QPushButton* button_;
};

}  // namespace varnly::sales
