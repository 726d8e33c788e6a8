#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace varnly::shell {

// The about box: the program's icon, what it is, and OK.
class AboutDialog : public QDialog {
    Q_OBJECT

public:
    explicit AboutDialog(QWidget* parent = nullptr);

    QLabel* NameLabel() const { return name_; }
    QLabel* PurposeLabel() const { return purpose_; }
    QPushButton* OkButton() const { return ok_; }

private:
    QLabel* name_;
    QLabel* purpose_;
    QPushButton* ok_;
};

}  // namespace varnly::shell
