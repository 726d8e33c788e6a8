/*
 * Edits one department record in memory without touching the database. The constructor fills the
 * fields from the record given, accept checks them, and Department builds a new record from them.
 * Callers read Department after exec has returned Accepted, when the checks have passed.
 */
#include "backoffice/DepartmentDialog.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/DepartmentTable.h"
#include "model/SchemaTables.h"
#include "model/YesNo.h"
#include "ui/MessageService.h"
#include "ui/StoredText.h"

namespace varnly::backoffice {

namespace {

namespace department = model::department;

// Limits come from the schema, so a field takes no more characters than its column's length.
int Length(std::string_view column) { return model::ColumnLength(department::kTable, column); }

// QLineEdit cuts text that exceeds the maximum, so a longer initial value is shortened as soon as
// the limit is set.
QLineEdit* TextField(QWidget* parent, int max_length, const std::string& text) {
    auto* field = new QLineEdit(ui::FromStored(text), parent);
    field->setMaxLength(max_length);
    return field;
}

}  // namespace

DepartmentDialog::DepartmentDialog(const DepartmentRecord& department, QWidget* parent)
    : QDialog(parent),
      name_(TextField(this, Length(department::kDeptDescription), department.name)),
      active_(new QCheckBox(QStringLiteral("Active"), this)),
      manager_(TextField(this, Length(department::kManager), department.manager)),
      location_(TextField(this, Length(department::kLocation), department.location)),
      note_(TextField(this, Length(department::kDescription), department.note)),
      ok_(new QPushButton(QStringLiteral("OK"), this)),
      cancel_(new QPushButton(QStringLiteral("Cancel"), this)) {
    setWindowTitle(QStringLiteral("Department..."));
    active_->setChecked(model::IsYes(department.active));
    ok_->setDefault(true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Department Name:"), name_);
    form->addRow(QString(), active_);
    form->addRow(QStringLiteral("Department Manager:"), manager_);
    form->addRow(QStringLiteral("Location in Store:"), location_);
    form->addRow(QStringLiteral("Note:"), note_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    resize(420, sizeHint().height());

    // OK goes through the override below, so its checks run before the dialog can close.
    connect(ok_, &QPushButton::clicked, this, &DepartmentDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

// The values are matched by position to DepartmentRecord: name, manager, location, active, note.
// The name alone is trimmed.
DepartmentRecord DepartmentDialog::Department() const {
    return {ui::CheckedToStored(name_->text().trimmed()), ui::CheckedToStored(manager_->text()),
            ui::CheckedToStored(location_->text()), model::YesNo(active_->isChecked()),
            ui::CheckedToStored(note_->text())};
}

// Returning without calling QDialog::accept keeps the dialog open with its contents. A name of
// spaces alone trims to nothing and is refused.
void DepartmentDialog::accept() {
    if (name_->text().trimmed().isEmpty()) {
        ui::Messages().ShowMessage(QStringLiteral("Please enter a department name"), {},
                                   ui::MessageButtons::Ok, ui::MessageIcon::Warning, this);
        return;
    }
    // These are the four texts that Department converts later, so they are checked while the user
    // can still correct them.
    if (!ui::CheckStorable({name_->text(), manager_->text(), location_->text(), note_->text()},
                           this)) {
        return;
    }
    QDialog::accept();
}

}  // namespace varnly::backoffice
