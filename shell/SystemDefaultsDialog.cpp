/*
 * Shows the stored defaults in two fields and writes them back on OK. The constructor reads the
 * row once and leaves the fields empty if there is none. SaveAndClose runs two checks in order,
 * first that the texts can be stored and then that the code parses, and a failed check returns
 * with the dialog open. It calls Values(), which converts the fields, only after the first check
 * has passed.
 */
#include "shell/SystemDefaultsDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/CashDrawerCode.h"
#include "model/SchemaTables.h"
#include "model/SystemDefaultsTable.h"
#include "ui/MessageService.h"
#include "ui/PlainTextLimit.h"
#include "ui/StoredText.h"

namespace varnly::shell {

namespace {

int Length(std::string_view column) {
    return model::ColumnLength(model::system_defaults::kTable, column);
}

}  // namespace

const QString SystemDefaultsDialog::kHint =
    QStringLiteral("Most registers use the code 27,112,48,150,250");

SystemDefaultsDialog::SystemDefaultsDialog(dbaccess::DatabaseConnection& connection,
                                           QWidget* parent)
    : QDialog(parent),
      connection_(connection),
      note_(new QPlainTextEdit(this)),
      code_(new QLineEdit(this)),
      ok_(new QPushButton(QStringLiteral("OK"), this)),
      cancel_(new QPushButton(QStringLiteral("Cancel"), this)) {
    setWindowTitle(QStringLiteral("System Defaults..."));
    code_->setMaxLength(Length(model::system_defaults::kCashRegisterCode));
    // QPlainTextEdit has no length limit of its own, so a separate object holds the note to its
    // column's length. It is set up before the stored note is loaded.
    new ui::PlainTextLimit(note_, Length(model::system_defaults::kInvoiceNote));
    ok_->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Default Invoice Note:"), this));
    layout->addWidget(note_);
    layout->addWidget(new QLabel(QStringLiteral("Code to open Cash Register:"), this));
    layout->addWidget(code_);
    layout->addWidget(new QLabel(kHint, this));
    layout->addLayout(buttons);
    resize(420, 300);

    if (const auto stored = ReadSystemDefaults(connection_)) {
        note_->setPlainText(ui::FromStored(stored->invoice_note));
        code_->setText(ui::FromStored(stored->cash_register_code));
    }
    connect(ok_, &QPushButton::clicked, this, &SystemDefaultsDialog::SaveAndClose);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

// The order in the braces follows the members of SystemDefaults, note first and then code. Both
// are strings, so swapping them would still compile.
SystemDefaults SystemDefaultsDialog::Values() const {
    return {ui::CheckedToStored(note_->toPlainText()), ui::CheckedToStored(code_->text())};
}

void SystemDefaultsDialog::SaveAndClose() {
    // A character the database cannot store keeps the dialog open.
    if (!ui::CheckStorable({note_->toPlainText(), code_->text()}, this)) {
        return;
    }
    // The code is sent to the cash drawer byte by byte when a cash sale is
    // saved, so only byte values are kept.
    if (!model::ParseCashDrawerCode(Values().cash_register_code)) {
        ui::Messages().ShowMessage(
            QStringLiteral("The code to open the cash register must be numbers from 0 to 255 "
                           "separated by commas."),
            QStringLiteral("Invalid Code"), ui::MessageButtons::Ok, ui::MessageIcon::Warning,
            this);
        // The focus goes to the code field, the only one of the two with a format to correct.
        code_->setFocus();
        return;
    }
    // Reached only with both texts storable and the code parsed, so Values() can convert them
    // again without a new check.
    WriteSystemDefaults(connection_, Values());
    accept();
}

}  // namespace varnly::shell
