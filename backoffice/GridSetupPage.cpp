/*
 * Sets up a page with a grid above a row of buttons and ties the grid to one recordset at a time.
 * OpenRows prepares the recordset and hands it to the grid; Save, SetValues and Current then reach
 * the data through the grid alone. A derived page therefore has to open its rows before it reads
 * or writes a current row.
 */
#include "backoffice/GridSetupPage.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/DataGrid.h"
#include "ui/MessageService.h"
#include "ui/StoredText.h"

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

void GridSetupPage::Save() {
    if (RowsOpen() && grid_->IsModified()) {
        grid_->Save();
    }
}

bool GridSetupPage::OpenRows(std::string_view table, std::string_view column,
                             std::string_view value) {
    auto rows = std::make_unique<model::ScopedRecordset>(connection_);
    // With no column the first test short-circuits and the whole table is opened. A failure here
    // destroys the new recordset before the grid has been touched.
    if ((!column.empty() && !rows->Filter(column, "=", value)) || !rows->Open(table)) {
        return false;
    }
    return grid_->Bind(std::move(rows));
}

bool GridSetupPage::RowsOpen() const {
    return Rows() && connection_.RecordsetIsConnected(Rows()->Id()) == 1;
}

model::ScopedRecordset* GridSetupPage::Rows() const { return grid_->Recordset(); }

QPushButton* GridSetupPage::AddButton(const QString& text) {
    auto* button = new QPushButton(text, this);
    // The stretch stays last: the first button goes in at index 0, the second at 1, so they line
    // up from the left in the order added.
    buttons_->insertWidget(buttons_->count() - 1, button);
    return button;
}

void GridSetupPage::SetValues(const ColumnValues& values) {
    for (const auto& [column, value] : values) {
        grid_->SetValue(column, value);
    }
}

std::string GridSetupPage::Current(std::string_view column) {
    std::string value;
    // Clears whatever a failed read may have left behind.
    if (!grid_->GetValue(column, value)) value.clear();
    return value;
}

void ShowMessage(const UserMessage& message, QWidget* parent) {
    ui::Messages().ShowMessage(ui::FromStored(message.text), ui::FromStored(message.caption),
                               ui::MessageButtons::Ok, ui::MessageIcon::Warning, parent);
}

}  // namespace varnly::backoffice
