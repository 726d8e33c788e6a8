/*
 * Edits an access code's name and its check marks. The constructor fills the field and the list,
 * and Confirm puts the name through a chain of tests, where the first failure ends the attempt and
 * leaves the dialog open. A name that passes them all is copied to code_ before the dialog closes,
 * so Code() stays empty until then, while IsChecked() reads the list as it stands.
 */
#include "shell/AccessCodePropertiesDialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/AccessLevelTable.h"
#include "model/SchemaTables.h"
#include "shell/AccessCodeCheckListView.h"
#include "shell/UpperCaseValidator.h"
#include "ui/MessageService.h"
#include "ui/StoredText.h"

namespace varnly::shell {

namespace {

// Read from the schema, so the field's limit follows the column's length.
int CodeLength() {
    return model::ColumnLength(model::accesslevel::kTable, model::accesslevel::kAccessCode);
}

// A row's name may differ in case from the column it stands for: AccessLevelsPage lists the first
// one in lower case but asks for it by its column name.
bool EqualIgnoringCase(const std::string& a, const std::string& b) {
    return ui::FromStored(a).compare(ui::FromStored(b), Qt::CaseInsensitive) == 0;
}

}  // namespace

const QString AccessCodePropertiesDialog::kEmptyCodeMessage =
    QStringLiteral("Please enter an access code");
const QString AccessCodePropertiesDialog::kEmptyCodeCaption =
    QStringLiteral("Invalid Access code");

const QString AccessCodePropertiesDialog::kDuplicateCodeMessage =
    QStringLiteral("An access code named %1 already exists.");

AccessCodePropertiesDialog::AccessCodePropertiesDialog(const QString& code,
                                                       std::vector<std::string> names,
                                                       const std::vector<bool>& checked,
                                                       QWidget* parent)
    : QDialog(parent),
      field_(new QLineEdit(this)),
      list_(new AccessCodeCheckListView(this)),
      enable_all_(new QPushButton(QStringLiteral("Enable All"), this)),
      disable_all_(new QPushButton(QStringLiteral("Disable All"), this)),
      ok_(new QPushButton(QStringLiteral("Ok"), this)),
      cancel_(new QPushButton(QStringLiteral("Cancel"), this)) {
    setWindowTitle(QStringLiteral("Access Code Properties "));
    field_->setMaxLength(CodeLength());
    field_->setValidator(new UpperCaseValidator(field_));
    field_->setText(code);
    // The rows must come before the marks, because SetRows clears every mark. Entries of `checked`
    // beyond the last row are ignored by SetChecked.
    list_->SetRows(std::move(names));
    for (size_t row = 0; row < checked.size(); ++row) {
        list_->List().SetChecked(static_cast<int>(row), checked[row]);
    }
    // Enter in the name field now runs Confirm.
    ok_->setDefault(true);

    auto* code_row = new QHBoxLayout;
    code_row->addWidget(new QLabel(QStringLiteral("Access Code:"), this));
    code_row->addWidget(field_, 1);
    auto* side = new QVBoxLayout;
    side->addWidget(enable_all_);
    side->addWidget(disable_all_);
    side->addStretch();
    side->addWidget(ok_);
    side->addWidget(cancel_);
    auto* body = new QHBoxLayout;
    body->addWidget(list_, 1);
    body->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(code_row);
    layout->addLayout(body, 1);
    resize(380, 340);

    connect(enable_all_, &QPushButton::clicked, this, [this] { SetAll(true); });
    connect(disable_all_, &QPushButton::clicked, this, [this] { SetAll(false); });
    // Ok leads to Confirm and not straight to accept(), so the name is tested before the dialog
    // can close.
    connect(ok_, &QPushButton::clicked, this, &AccessCodePropertiesDialog::Confirm);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

void AccessCodePropertiesDialog::SetAll(bool checked) {
    list_->List().SetAllChecked(checked);
    // Changing the list through List() repaints nothing by itself.
    list_->update();
}

bool AccessCodePropertiesDialog::IsChecked(const std::string& name) const {
    const AccessCodeCheckList& rows = list_->List();
    for (int row = 0; row < rows.RowCount(); ++row) {
        // The first match decides if two names differ only in case.
        if (EqualIgnoringCase(rows.Name(row), name)) {
            return rows.IsChecked(row);
        }
    }
    return false;
}

void AccessCodePropertiesDialog::Confirm() {
    // Blanks are stripped first, so a name made of blanks alone counts as empty.
    const QString code = field_->text().trimmed();
    if (code.isEmpty()) {
        ui::Messages().ShowMessage(kEmptyCodeMessage, kEmptyCodeCaption, ui::MessageButtons::Ok,
                                   ui::MessageIcon::Warning, this);
        return;
    }
    if (!ui::CheckStorable({code}, this)) {
        return;
    }
    // Without a check set by SetTakenCheck, no name counts as taken.
    if (is_taken_ && is_taken_(code)) {
        ui::Messages().ShowMessage(kDuplicateCodeMessage.arg(code), kEmptyCodeCaption,
                                   ui::MessageButtons::Ok, ui::MessageIcon::Warning, this);
        field_->setFocus();
        field_->selectAll();
        return;
    }
    // Set before accept(), since the caller reads Code() as soon as exec() returns.
    code_ = code;
    accept();
}

}  // namespace varnly::shell
