#pragma once

#include <QDialog>

#include <string>

class QLineEdit;
class QPushButton;

namespace varnly::controls {
class EntryField;
}

namespace varnly::backoffice {

// The "Tax Item" dialog: one tax's name and percentage (3 integer digits, 2
// decimals).
class TaxItemDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int kDialogNumber = 253;

    TaxItemDialog(const std::string& name, const std::string& percent, QWidget* parent = nullptr);

    std::string TaxName() const;
    // The percentage as shown, e.g. "7.50".
    std::string Percent() const;

    QLineEdit* NameField() const { return name_; }
    controls::EntryField* PercentField() const { return percent_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }

private:
    QLineEdit* name_;
    controls::EntryField* percent_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

}  // namespace varnly::backoffice
