/*
 * Builds the form for one state and decides when it may close. The constructor fills the two
 * fields from its arguments; the OK handler tests them and accepts the dialog only if both tests
 * pass. The caller reads the fields after exec() returns, when the dialog is hidden but still
 * exists, and does the storing itself. Cancel rejects without any test.
 */
#include "shell/StateDialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/SchemaTables.h"
#include "model/StatesTable.h"
#include "shell/UpperCaseValidator.h"
#include "ui/MessageService.h"
#include "ui/StoredText.h"

namespace varnly::shell {

namespace {

// The callers pass a table column's length as the limit, so typing stops at what the schema
// allows. The validator is a child of the field and is destroyed with it.
QLineEdit* CapitalsField(QWidget* parent, int max_length) {
    auto* field = new QLineEdit(parent);
    field->setMaxLength(max_length);
    field->setValidator(new UpperCaseValidator(field));
    return field;
}

}  // namespace

const QString StateDialog::kEmptyAbbreviation = QStringLiteral("Please enter a state abbreviation.");
const QString StateDialog::kInvalidCaption = QStringLiteral("Invalid State");

StateDialog::StateDialog(const QString& abbreviation, const QString& name, QWidget* parent)
    : QDialog(parent),
      abbreviation_(CapitalsField(
          this, model::ColumnLength(model::states::kTable, model::states::kAbbreviation))),
      name_(CapitalsField(this,
                          model::ColumnLength(model::states::kTable, model::states::kStateName))),
      ok_(new QPushButton(QStringLiteral("OK"), this)),
      cancel_(new QPushButton(QStringLiteral("Cancel"), this)) {
    setWindowTitle(QStringLiteral("State"));
    abbreviation_->setText(abbreviation);
    name_->setText(name);
    ok_->setDefault(true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("State Abbreviation:"), abbreviation_);
    form->addRow(QStringLiteral("State Name:"), name_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    resize(360, sizeHint().height());

    // An empty code (the table's key) or a character the database cannot
    // store keeps the dialog open.
    connect(ok_, &QPushButton::clicked, this, [this] {
        // The trim serves the test only: an entry of spaces is refused, but "NY " passes and is
        // returned with its space.
        if (Abbreviation().trimmed().isEmpty()) {
            ui::Messages().ShowMessage(kEmptyAbbreviation, kInvalidCaption, ui::MessageButtons::Ok,
                                       ui::MessageIcon::Warning, this);
            abbreviation_->setFocus();
            return;
        }
        // Both texts are checked here because StatesPage converts them with CheckedToStored once
        // the dialog is accepted, without testing them again.
        if (ui::CheckStorable({Abbreviation(), StateName()}, this)) {
            accept();
        }
    });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

QString StateDialog::Abbreviation() const { return abbreviation_->text(); }
QString StateDialog::StateName() const { return name_->text(); }

}  // namespace varnly::shell
