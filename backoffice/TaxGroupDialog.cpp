/*
 * Edits the tax items of one group in a grid while keeping their total percentage up to date. The
 * total is read once when the dialog is built and afterwards moved by the difference each add,
 * modify or delete makes, because the edits wait in the grid until OK and are not in the table
 * yet. Every change of the total must therefore be followed by ShowTotal. The group's name is not
 * written here: the caller reads it, and the percentage, from the dialog.
 */
#include "backoffice/TaxGroupDialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "backoffice/TaxGroups.h"
#include "backoffice/TaxItemDialog.h"
#include "controls/DataGrid.h"
#include "controls/GridColumn.h"
#include "model/SchemaTables.h"
#include "model/TaxGroupTable.h"
#include "model/TaxItemTable.h"
#include "model/TextNumbers.h"
#include "ui/MessageService.h"
#include "ui/StoredText.h"

namespace varnly::backoffice {

namespace taxitem = model::taxitem;

TaxGroupDialog::TaxGroupDialog(dbaccess::DatabaseConnection& connection, const std::string& group,
                               const std::string& name, QWidget* parent)
    : QDialog(parent),
      group_(group),
      name_(new QLineEdit(ui::FromStored(name), this)),
      percent_(new QLineEdit(this)),
      grid_(new controls::DataGrid(this)),
      add_(new QPushButton(QStringLiteral("Add Tax Item"), this)),
      modify_(new QPushButton(QStringLiteral("Modify Tax Item"), this)),
      delete_(new QPushButton(QStringLiteral("Delete Tax Item"), this)),
      ok_(new QPushButton(QStringLiteral("OK"), this)),
      cancel_(new QPushButton(QStringLiteral("Cancel"), this)) {
    setWindowTitle(QStringLiteral("Tax Group"));
    // Limits typing to the length of the database column, so a longer name cannot be entered.
    name_->setMaxLength(
        model::ColumnLength(model::taxgroup::kTable, model::taxgroup::kGroupName));
    percent_->setReadOnly(true);
    grid_->AddColumn({.name = std::string(taxitem::kTaxName),
                      .title = QStringLiteral("Tax Name"),
                      .width = 200});
    grid_->AddColumn({.name = std::string(taxitem::kPercent),
                      .title = QStringLiteral("Percentage"),
                      .width = 60});
    auto items = std::make_unique<model::ScopedRecordset>(connection);
    // The filter is set before the open so that the recordset holds this group's items only. If
    // either step fails, the grid stays unbound and the total stays 0.
    if (items->Filter(taxitem::kIdentitySalesTaxNo, "=", group_) && items->Open(taxitem::kTable)) {
        // The grid takes over ownership of the recordset here, so the local pointer is empty
        // afterwards.
        grid_->Bind(std::move(items));
        total_ = TaxItemTotal(connection, group_);
    }
    ShowTotal();
    ok_->setDefault(true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Tax Group Name:"), name_);
    auto* item_buttons = new QHBoxLayout;
    item_buttons->addWidget(add_);
    item_buttons->addWidget(modify_);
    item_buttons->addWidget(delete_);
    item_buttons->addStretch();
    auto* total = new QFormLayout;
    total->addRow(QStringLiteral("Tax Percentage:"), percent_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(grid_, 1);
    layout->addLayout(item_buttons);
    layout->addLayout(total);
    layout->addLayout(buttons);
    resize(460, 380);

    connect(add_, &QPushButton::clicked, this, &TaxGroupDialog::AddTaxItem);
    connect(modify_, &QPushButton::clicked, this, &TaxGroupDialog::ModifyTaxItem);
    connect(delete_, &QPushButton::clicked, this, &TaxGroupDialog::DeleteTaxItem);
    // The grid's own requests lead to the same methods as the buttons, so the total is adjusted
    // whichever way the user starts an edit.
    connect(grid_, &controls::DataGrid::newRowRequested, this, &TaxGroupDialog::AddTaxItem);
    connect(grid_, &controls::DataGrid::activated, this, &TaxGroupDialog::ModifyTaxItem);
    connect(ok_, &QPushButton::clicked, this, &TaxGroupDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

std::string TaxGroupDialog::GroupName() const { return ui::CheckedToStored(name_->text().trimmed()); }

std::string TaxGroupDialog::Percent() const { return TaxPercentText(total_); }

void TaxGroupDialog::ShowTotal() { percent_->setText(QString::fromStdString(Percent())); }

void TaxGroupDialog::AddTaxItem() {
    TaxItemDialog dialog({}, {}, this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    // The row is added only after the item dialog was accepted, so cancelling leaves no empty row
    // behind.
    if (!grid_->AddRow()) {
        ui::Messages().ShowMessage(QStringLiteral("Error adding new tax item"),
                                   QStringLiteral("Warning"), ui::MessageButtons::Ok,
                                   ui::MessageIcon::Warning, this);
        return;
    }
    // Ties the new row to this group. Without the number, the filter used in the constructor would
    // not find the item the next time the dialog opens.
    grid_->SetValue(taxitem::kIdentitySalesTaxNo, group_);
    grid_->SetValue(taxitem::kTaxName, dialog.TaxName());
    grid_->SetValue(taxitem::kPercent, dialog.Percent());
    total_ += model::TextToNumber(dialog.Percent());
    ShowTotal();
}

void TaxGroupDialog::ModifyTaxItem() {
    if (grid_->CurrentRow() < 0) {
        return;
    }
    std::string name;
    std::string percent;
    grid_->GetValue(taxitem::kTaxName, name);
    grid_->GetValue(taxitem::kPercent, percent);
    // The percentage read from the row fills the dialog and is also kept as the old value for the
    // total.
    TaxItemDialog dialog(name, percent, this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    grid_->SetValue(taxitem::kTaxName, dialog.TaxName());
    grid_->SetValue(taxitem::kPercent, dialog.Percent());
    // Adds only the difference: with a total of 8.25, changing an item from 6.00 to 6.50 adds 0.50
    // and gives 8.75.
    total_ += model::TextToNumber(dialog.Percent()) - model::TextToNumber(percent);
    ShowTotal();
}

void TaxGroupDialog::DeleteTaxItem() {
    if (grid_->CurrentRow() < 0) {
        return;
    }
    if (!ui::Messages().AskYesNo(QStringLiteral("Are you sure you wish to delete the selected row?"),
                                 QStringLiteral("Confirm Deletion"), this)) {
        return;
    }
    std::string percent;
    // Read before the deletion, since the row's values can no longer be fetched once it is gone.
    // The total is lowered only if the row was really deleted.
    grid_->GetValue(taxitem::kPercent, percent);
    if (grid_->DeleteCurrentRow()) {
        total_ -= model::TextToNumber(percent);
        ShowTotal();
    }
}

// Each failed check returns without closing, so the user can correct the name with the edits still
// in the grid. Both checks come before the save, so no items are stored while the name is
// unusable.
void TaxGroupDialog::accept() {
    if (name_->text().trimmed().isEmpty()) {
        ui::Messages().ShowMessage(QStringLiteral("Please enter a valid name for this tax group"),
                                   QStringLiteral("Missing information"), ui::MessageButtons::Ok,
                                   ui::MessageIcon::Warning, this);
        return;
    }
    if (!ui::CheckStorable({name_->text()}, this)) {
        return;
    }
    if (grid_->IsModified()) {
        grid_->Save();
    }
    // The base method closes the dialog with the Accepted result. Calling accept without the class
    // name would call this override again without end.
    QDialog::accept();
}

}  // namespace varnly::backoffice
