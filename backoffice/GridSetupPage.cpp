#include "backoffice/GridSetupPage.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/DataGrid.h"
#include "shell/StoredText.h"
#include "ui/MessageService.h"

namespace varnly::backoffice {

GridSetupPage::GridSetupPage(dbaccess::DatabaseConnection& connection, QWidget* parent)
    : SetupPage(parent),
      connection_(connection),
      grid_(new controls::DataGrid(this)),
      layout_(new QVBoxLayout(this)),
      buttons_(new QHBoxLayout) {
    layout_->addWidget(grid_, 1);
    layout_->addLayout(buttons_);
    buttons_->addStretch();
}

GridSetupPage::~GridSetupPage() {
    // The grid borrows the recordset: it goes first.
    delete grid_;
}

void GridSetupPage::Save() {
    if (RowsOpen() && grid_->IsModified()) {
        grid_->Save();
    }
}

bool GridSetupPage::OpenRows(const std::string& table, const std::string& column,
                             const std::string& value) {
    rows_ = std::make_unique<model::ScopedRecordset>(connection_);
    if ((!column.empty() && !rows_->Filter(column, "=", value)) || !rows_->Open(table)) {
        rows_.reset();
        return false;
    }
    return grid_->Bind(connection_, rows_->Id());
}

bool GridSetupPage::RowsOpen() const {
    return rows_ && connection_.RecordsetIsConnected(rows_->Id()) == 1;
}

QPushButton* GridSetupPage::AddButton(const QString& text) {
    auto* button = new QPushButton(text, this);
    buttons_->insertWidget(buttons_->count() - 1, button);
    return button;
}

void GridSetupPage::SetValues(const ColumnValues& values) {
    for (const auto& [column, value] : values) {
        grid_->SetValue(column, value);
    }
}

std::string GridSetupPage::Current(const std::string& column) {
    std::string value;
    if (!grid_->GetValue(column, value)) value.clear();
    return value;
}

void ShowMessage(const UserMessage& message, QWidget* parent) {
    ui::Messages().ShowMessage(shell::FromStored(message.text), shell::FromStored(message.caption),
                               ui::MessageButtons::Ok, ui::MessageIcon::Warning, parent);
}

}  // namespace varnly::backoffice
