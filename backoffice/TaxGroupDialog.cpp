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
#include "model/TextNumbers.h"
#include "shell/StoredText.h"
#include "ui/MessageService.h"
#include "model/SchemaTables.h"
#include "model/TaxGroupTable.h"

namespace varnly::backoffice {

TaxGroupDialog::TaxGroupDialog(dbaccess::DatabaseConnection& connection, const std::string& group,
                               const std::string& name, QWidget* parent)
    : QDialog(parent),
      group_(group),
      items_(std::make_unique<model::ScopedRecordset>(connection)),
      name_(new QLineEdit(shell::FromStored(name), this)),
      percent_(new QLineEdit(this)),
      grid_(new controls::DataGrid(this)),
      add_(new QPushButton(QStringLiteral("Add Tax Item"), this)),
      modify_(new QPushButton(QStringLiteral("Modify Tax Item"), this)),
      delete_(new QPushButton(QStringLiteral("Delete Tax Item"), this)),
      ok_(new QPushButton(QStringLiteral("OK"), this)),
      cancel_(new QPushButton(QStringLiteral("Cancel"), this)) {
    setWindowTitle(QStringLiteral("Tax Group"));
    name_->setMaxLength(
        model::ColumnLength(model::taxgroup::kTable, model::taxgroup::kGroupName));
    percent_->setReadOnly(true);
    grid_->AddColumn("taxname", QStringLiteral("Tax Name"), 200, controls::kAlignLeft, false,
                     controls::kGridText);
    grid_->AddColumn("percent", QStringLiteral("Percentage"), 60, controls::kAlignLeft, false,
                     controls::kGridText);
    if (items_->Filter("identitysalestaxno", "=", group_) && items_->Open("taxitem")) {
        grid_->Bind(connection, items_->Id());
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
    connect(grid_, &controls::DataGrid::newRowRequested, this, &TaxGroupDialog::AddTaxItem);
    connect(grid_, &controls::DataGrid::activated, this, &TaxGroupDialog::ModifyTaxItem);
    connect(ok_, &QPushButton::clicked, this, &TaxGroupDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

TaxGroupDialog::~TaxGroupDialog() {
    // The grid borrows the recordset: it goes first.
    delete grid_;
}

std::string TaxGroupDialog::GroupName() const { return shell::ToStored(name_->text().trimmed()); }

std::string TaxGroupDialog::Percent() const { return TaxPercentText(total_); }

void TaxGroupDialog::ShowTotal() { percent_->setText(QString::fromStdString(Percent())); }

void TaxGroupDialog::AddTaxItem() {
    TaxItemDialog dialog({}, {}, this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    if (!grid_->AddRow()) {
        ui::Messages().ShowMessage(QStringLiteral("Error adding new tax item"),
                                   QStringLiteral("Warning"), ui::MessageButtons::Ok,
                                   ui::MessageIcon::Warning, this);
        return;
    }
    grid_->SetValue("identitysalestaxno", group_);
    grid_->SetValue("taxname", dialog.TaxName());
    grid_->SetValue("percent", dialog.Percent());
    total_ += model::TextToNumber(dialog.Percent());
    ShowTotal();
}

void TaxGroupDialog::ModifyTaxItem() {
    if (grid_->CurrentRow() < 0) {
        return;
    }
    std::string name;
    std::string percent;
    grid_->GetValue("taxname", name);
    grid_->GetValue("percent", percent);
    TaxItemDialog dialog(name, percent, this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    grid_->SetValue("taxname", dialog.TaxName());
    grid_->SetValue("percent", dialog.Percent());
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
    grid_->GetValue("percent", percent);
    if (grid_->DeleteCurrentRow()) {
        total_ -= model::TextToNumber(percent);
        ShowTotal();
    }
}

void TaxGroupDialog::accept() {
    if (name_->text().trimmed().isEmpty()) {
        ui::Messages().ShowMessage(QStringLiteral("Please enter a valid name for this tax group"),
                                   QStringLiteral("Missing information"), ui::MessageButtons::Ok,
                                   ui::MessageIcon::Warning, this);
        return;
    }
    if (grid_->IsModified()) {
        grid_->Save();
    }
    QDialog::accept();
}

}  // namespace varnly::backoffice
