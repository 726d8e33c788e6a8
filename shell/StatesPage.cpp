/*
 * Lets the user edit the states table through a grid bound to a recordset. Add and modify work
 * alike: the dialog supplies the texts, SetValue puts them into the grid's current row, and the
 * grid's Save stores them. The texts go through CheckedToStored, which relies on StateDialog
 * having checked them before it accepted. Leaving a command early, by Cancel or with no row
 * selected, changes nothing in the grid.
 */
#include "shell/StatesPage.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

#include "controls/DataGrid.h"
#include "controls/GridColumn.h"
#include "model/ScopedRecordset.h"
#include "model/StatesTable.h"
#include "shell/StateDialog.h"
#include "ui/MessageService.h"
#include "ui/StoredText.h"

namespace varnly::shell {

namespace {

namespace states = model::states;

}  // namespace

const QString StatesPage::kDeleteQuestion = QStringLiteral("Delete selected state?");
const QString StatesPage::kDeleteCaption = QStringLiteral("Confirm Deletion");

StatesPage::StatesPage(dbaccess::DatabaseConnection& connection, QWidget* parent)
    : SetupPage(parent),
      grid_(new controls::DataGrid(this)),
      add_(new QPushButton(QStringLiteral("Add State"), this)),
      modify_(new QPushButton(QStringLiteral("Modify State"), this)),
      delete_(new QPushButton(QStringLiteral("Delete State"), this)) {
    grid_->SetTitle(QStringLiteral("States/Provinces Setup"));
    grid_->AddColumn({.name = std::string(states::kAbbreviation),
                      .title = QStringLiteral("State Code"),
                      .width = 140});
    grid_->AddColumn({.name = std::string(states::kStateName),
                      .title = QStringLiteral("State Name"),
                      .width = 200});
    // Without its recordset the grid would keep rows of its own: an add
    // would show a row that is stored nowhere. The buttons stay off then.
    auto rows = std::make_unique<model::ScopedRecordset>(connection);
    // The open must come first: if it fails, && skips Bind and the recordset is freed when the
    // constructor ends. Otherwise ownership passes to the grid, so rows must not be used below
    // this line.
    const bool bound = rows->Open(states::kTable) && grid_->Bind(std::move(rows));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add_);
    buttons->addWidget(modify_);
    buttons->addWidget(delete_);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_, 1);
    layout->addLayout(buttons);

    for (QPushButton* button : {add_, modify_, delete_}) button->setEnabled(bound);
    connect(add_, &QPushButton::clicked, this, &StatesPage::AddState);
    connect(modify_, &QPushButton::clicked, this, &StatesPage::ModifyState);
    connect(delete_, &QPushButton::clicked, this, &StatesPage::DeleteState);
    connect(grid_, &controls::DataGrid::activated, this, &StatesPage::ModifyState);
}

void StatesPage::AddState() {
    StateDialog dialog({}, {}, this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    // The row is added only after OK, so Cancel leaves no blank row behind. SetValue takes no row
    // number: the two calls below count on the new row being the current one.
    if (!grid_->AddRow()) {
        return;
    }
    grid_->SetValue(states::kAbbreviation, ui::CheckedToStored(dialog.Abbreviation()));
    grid_->SetValue(states::kStateName, ui::CheckedToStored(dialog.StateName()));
    grid_->Save();
}

void StatesPage::ModifyState() {
    if (grid_->CurrentRow() < 0) {
        return;
    }
    std::string abbreviation;
    std::string name;
    // The grid hands out text in its stored form, so it is converted for display in the dialog and
    // back again after OK.
    grid_->GetValue(states::kAbbreviation, abbreviation);
    grid_->GetValue(states::kStateName, name);
    StateDialog dialog(ui::FromStored(abbreviation), ui::FromStored(name), this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    grid_->SetValue(states::kAbbreviation, ui::CheckedToStored(dialog.Abbreviation()));
    grid_->SetValue(states::kStateName, ui::CheckedToStored(dialog.StateName()));
    grid_->Save();
}

void StatesPage::DeleteState() {
    if (grid_->CurrentRow() < 0) {
        return;
    }
    if (!ui::Messages().AskYesNo(kDeleteQuestion, kDeleteCaption, this)) {
        return;
    }
    // The deletion is stored only if the grid carried it out; otherwise there is nothing new to
    // save.
    if (grid_->DeleteCurrentRow()) {
        grid_->Save();
    }
}

void StatesPage::Save() {
    // The setup dialog calls this just before it destroys the page, so it is the last chance to
    // store edits still pending in the grid.
    if (grid_->IsModified()) {
        grid_->Save();
    }
}

}  // namespace varnly::shell
