#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace varnly::shell {

// The "State" dialog: a state's abbreviation (at most 15 characters) and name
// (at most 60), both turned to capitals as typed. OK refuses an empty abbreviation.
class StateDialog : public QDialog {
    Q_OBJECT

public:
    explicit StateDialog(const QString& abbreviation = {}, const QString& name = {},
                         QWidget* parent = nullptr);

    QString Abbreviation() const;
    QString StateName() const;

    QLineEdit* AbbreviationField() const { return abbreviation_; }
    QLineEdit* NameField() const { return name_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }

    // OK with an empty abbreviation: the message and its caption.
    static const QString kEmptyAbbreviation;
    static const QString kInvalidCaption;

private:
    QLineEdit* abbreviation_;
    QLineEdit* name_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

}  // namespace varnly::shell
