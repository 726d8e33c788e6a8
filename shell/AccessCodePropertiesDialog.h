#pragma once

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class QLineEdit;
class QPushButton;

namespace varnly::shell {

class AccessCodeCheckListView;

// The "Access Code Properties" dialog: an access code's name (turned to
// capitals as typed) and a check list of permissions. "Enable All" and
// "Disable All" check or clear every row; "Ok" refuses an empty name with a
// message and otherwise closes with the name stripped of blanks at both ends.
class AccessCodePropertiesDialog : public QDialog {
    Q_OBJECT

public:
    // One row per name, in the order given, checked as `checked` says (rows
    // beyond it unchecked).
    AccessCodePropertiesDialog(const QString& code, std::vector<std::string> names,
                               const std::vector<bool>& checked, QWidget* parent = nullptr);

    // Names that another access code already has: "Ok" refuses them
    // (kDuplicateCodeMessage) and the dialog stays open.
    void SetTakenCheck(std::function<bool(const QString&)> is_taken) {
        is_taken_ = std::move(is_taken);
    }

    // After "Ok": the name, stripped of blanks at both ends.
    QString Code() const { return code_; }
    // The check mark of the row with that name (compared ignoring case);
    // false when no row has it.
    bool IsChecked(const std::string& name) const;

    QLineEdit* CodeField() const { return field_; }
    AccessCodeCheckListView* CheckList() const { return list_; }
    QPushButton* EnableAllButton() const { return enable_all_; }
    QPushButton* DisableAllButton() const { return disable_all_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }

    static const QString kEmptyCodeMessage;
    static const QString kEmptyCodeCaption;
    // "An access code named %1 already exists." (%1: the name typed).
    static const QString kDuplicateCodeMessage;

private:
    void SetAll(bool checked);
    void Confirm();

    QLineEdit* field_;
    AccessCodeCheckListView* list_;
    QPushButton* enable_all_;
    QPushButton* disable_all_;
    QPushButton* ok_;
    QPushButton* cancel_;
    QString code_;
    std::function<bool(const QString&)> is_taken_;
};

}  // namespace varnly::shell
