/*
 * Runs an editable list of rows that share one owner. The subclass passes a Setup, adds its grid
 * columns and then calls OpenRows, which filters the table by the owner and hands the recordset to
 * the grid. Add and Delete work through the grid, and reject is the single way out, where changes
 * are stamped and saved or dropped.
 */
#include "backoffice/LinkedRowsDialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

#include "controls/DataGrid.h"
#include "controls/SelectionDialog.h"
#include "model/ScopedRecordset.h"
#include "ui/MessageService.h"
#include "ui/StoredText.h"

namespace varnly::backoffice {

// Builds the widgets only; the rows wait for OpenRows, since the columns belong to the subclass.
// Each widget has the dialog as its parent, so Qt deletes it with the dialog.
LinkedRowsDialog::LinkedRowsDialog(dbaccess::DatabaseConnection& connection, Setup setup,
                                   const std::string& item_name, QWidget* parent)
    : QDialog(parent),
      connection_(connection),
      grid_(new controls::DataGrid(this)),
      setup_(std::move(setup)),
      name_(new QLineEdit(ui::FromStored(item_name), this)),
      add_(new QPushButton(QStringLiteral("Add"), this)),
      delete_(new QPushButton(QStringLiteral("Delete"), this)),
      close_(new QPushButton(QStringLiteral("Close"), this)) {
    // Reads the member, because the `setup` parameter has already been moved from.
    setWindowTitle(setup_.caption);
    name_->setReadOnly(true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Item Name:"), name_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add_);
    buttons->addWidget(delete_);
    buttons->addStretch();
    buttons->addWidget(close_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(grid_, 1);
    layout->addLayout(buttons);
    resize(520, 380);

    connect(add_, &QPushButton::clicked, this, &LinkedRowsDialog::Add);
    connect(delete_, &QPushButton::clicked, this, &LinkedRowsDialog::Delete);
    connect(close_, &QPushButton::clicked, this, &LinkedRowsDialog::reject);
}

// The grid takes ownership of the recordset. If the filter or the open fails, nothing is bound,
// which is why reject tests for a null recordset.
void LinkedRowsDialog::OpenRows() {
    auto rows = std::make_unique<model::ScopedRecordset>(connection_);
    if (rows->Filter(setup_.owner_column, "=", setup_.owner) && rows->Open(setup_.table)) {
        grid_->Bind(std::move(rows));
    }
}

void LinkedRowsDialog::Add() {
    controls::SelectionDialog selection(connection_, this);
    SetUpSelection(selection);
    if (selection.exec() != QDialog::Accepted || selection.SelectedKey().empty()) {
        return;
    }
    // The key is trimmed before it is stored: "  12 " becomes "12". A key of spaces alone becomes
    // empty, and the second erase is then harmless because npos + 1 wraps to 0.
    std::string chosen = selection.SelectedKey();
    chosen.erase(0, chosen.find_first_not_of(' '));
    chosen.erase(chosen.find_last_not_of(' ') + 1);
    if (!grid_->AddRow()) {
        return;  // the grid has told the user
    }
    grid_->SetValue(setup_.chosen_column, chosen);
    // Gives the new row its owner at once, without waiting for the stamp at closing.
    grid_->SetValue(setup_.owner_column, setup_.owner);
}

void LinkedRowsDialog::Delete() {
    if (grid_->CurrentRow() < 0) {
        return;
    }
    if (ui::Messages().AskYesNo(setup_.delete_question, QStringLiteral("Confirm Deletion"), this)) {
        grid_->DeleteCurrentRow();
    }
}

void LinkedRowsDialog::reject() {
    const model::ScopedRecordset* rows = grid_->Recordset();
    // Without a bound and connected recordset there is nothing to save, so the dialog closes
    // without a question.
    const bool open = rows && connection_.RecordsetIsConnected(rows->Id()) == 1;
    if (open && grid_->IsModified() &&
        ui::Messages().AskYesNo(QStringLiteral("Save changes?"), {}, this)) {
        const int id = rows->Id();
        // Stamping goes through the whole recordset, not just the added rows, and must precede
        // Save so the stamped values are stored with the rest.
        for (bool row = connection_.RecordsetMoveFirst(id); row;
             row = connection_.RecordsetMoveNext(id)) {
            for (const auto& [column, value] : setup_.stamp) {
                connection_.RecordsetSetFieldValue(id, column, value);
            }
        }
        if (!grid_->Save()) {
            std::string reason;
            connection_.RecordsetGetLastError(id, reason);
            ui::Messages().ShowMessage(ui::FromStored(reason), QStringLiteral("Database Error"),
                                       ui::MessageButtons::Ok, ui::MessageIcon::Error, this);
            // Keeps the dialog open after a failed save, so the user's changes are still there to
            // correct or discard.
            return;
        }
    }
    QDialog::reject();
}

}  // namespace varnly::backoffice
