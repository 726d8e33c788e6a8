/*
 * Runs a modal pick list over one database table. The setup calls only collect columns, filters
 * and names; the first show event makes Open turn them into grid columns and a filtered recordset,
 * which the grid is then bound to. OK, New and Cancel each set the result fields, close the
 * recordset and end the dialog, so the caller can read SelectedKey and NewPressed afterwards. The
 * recordset is held as an id on the borrowed connection, with -1 meaning none.
 */
#include "controls/SelectionDialog.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "controls/DataGrid.h"
#include "controls/GridColumn.h"
#include "dbaccess/DatabaseConnection.h"
#include "ui/MessageService.h"

namespace varnly::controls {

namespace {

constexpr QSize kListSize{620, 360};

}  // namespace

SelectionDialog::SelectionDialog(dbaccess::DatabaseConnection& connection, QWidget* parent)
    : QDialog(parent), connection_(connection) {
    setModal(true);
    grid_ = new DataGrid(this);
    grid_->setMinimumSize(kListSize);

    ok_ = new QPushButton(QStringLiteral("OK"), this);
    new_ = new QPushButton(QStringLiteral("New"), this);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    ok_->setDefault(true);
    // Stays hidden until OfferNew(true).
    new_->setVisible(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(new_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_, 1);
    layout->addLayout(buttons);

    connect(ok_, &QPushButton::clicked, this, &SelectionDialog::accept);
    connect(new_, &QPushButton::clicked, this, &SelectionDialog::PressNew);
    // The signal's argument is ignored: accept asks the grid itself for the key value of the
    // chosen row.
    connect(cancel_, &QPushButton::clicked, this, &SelectionDialog::reject);
    // Enter or a double-click on a row chooses it, as OK does.
    connect(grid_, &DataGrid::activated, this, [this](int) { accept(); });
}

// The grid is a child widget and is deleted later, by the base class destructor, so CloseRecordset
// can still use it here.
SelectionDialog::~SelectionDialog() { CloseRecordset(); }

void SelectionDialog::SetTitle(const QString& title) { setWindowTitle(title); }
void SelectionDialog::SetTable(std::string_view table) {
    table_ = table;
}

void SelectionDialog::AddColumn(const QString& caption, std::string_view name, int width) {
    columns_.push_back({caption, std::string(name), width, kStoredValue, {}, {}, {}, 0});
}

void SelectionDialog::AddLookupColumn(const QString& caption, std::string_view name, int width,
                                      std::string_view lookupTable,
                                      std::string_view lookupKeyColumn,
                                      std::string_view lookupDisplayColumn, int lookupFlag) {
    columns_.push_back({caption, std::string(name), width, kLookedUpValue, std::string(lookupTable),
                        std::string(lookupKeyColumn), std::string(lookupDisplayColumn),
                        lookupFlag});
}

void SelectionDialog::AddFilter(std::string_view column, std::string_view op,
                                std::string_view value, int callerValue) {
    filters_.push_back({std::string(column), std::string(op), std::string(value), callerValue});
}

void SelectionDialog::SetKeyColumn(std::string_view column) {
    key_column_ = column;
}

void SelectionDialog::OfferNew(bool offered) {
    new_offered_ = offered;
    new_->setVisible(offered);
}

void SelectionDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Qt can send more than one show event, for instance when a hidden dialog is shown again. A
    // second Open would add the columns twice and replace the recordset id without closing the old
    // one.
    if (!opened_) {
        opened_ = true;
        Open();
    }
}

void SelectionDialog::Open() {
    for (const Column& column : columns_) {
        const bool lookup = column.kind == kLookedUpValue;
        grid_->AddColumn({.name = column.name,
                          .title = column.caption,
                          .width = column.width,
                          .kind = lookup ? kGridLookup : kGridText});
        if (lookup) {
            grid_->SetLookup(column.name, column.lookupTable, column.lookupKeyColumn,
                             column.lookupDisplayColumn, column.lookupFlag);
        }
    }

    int id = -1;
    if (connection_.CreateRecordset(id) == 1) {
        // Stored before the filters are added and the table opened, so that CloseRecordset also
        // ends a recordset for which either step failed.
        recordset_ = id;
        bool filtered = true;
        for (const Filter& filter : filters_) {
            // After one failure the remaining filters are skipped and the table is not opened: a
            // list lacking a filter would offer rows the caller meant to leave out.
            filtered = filtered && connection_.RecordsetAddFilterColumn(
                                       id, filter.column, filter.op, filter.value,
                                       filter.callerValue, 0) == 1;
        }
        recordset_open_ = filtered && connection_.RecordsetOpen(id, table_) == 1;
    }
    if (!recordset_open_) {
        std::string text;
        // The recordset's own error text comes first; the connection's is used when no recordset
        // was created or it gives no text. The dialog stays on screen with an unbound grid.
        if (recordset_ < 0 || connection_.RecordsetGetLastError(recordset_, text) != 1) {
            connection_.GetLastErrorText(text);
        }
        ui::Messages().ShowMessage(QString::fromStdString(text), QStringLiteral("Database Error"),
                                   ui::MessageButtons::Ok, ui::MessageIcon::Error, this);
        return;
    }
    grid_->Bind(connection_, recordset_);
    grid_->setFocus();
}

void SelectionDialog::accept() {
    if (recordset_ < 0 || connection_.RecordsetIsConnected(recordset_) != 1) {
        ui::Messages().ShowMessage(QStringLiteral("Not connected to the database"),
                                   QStringLiteral("Error"), ui::MessageButtons::Ok,
                                   ui::MessageIcon::Error, this);
        return;
    }
    std::string key;
    // Without a key column or a value for it the dialog stays open, so that the user can choose
    // again or cancel.
    if (key_column_.empty() || !grid_->GetValue(key_column_, key)) {
        ui::Messages().ShowMessage(QStringLiteral("Cannot determine selection"),
                                   QStringLiteral("Error"), ui::MessageButtons::Ok,
                                   ui::MessageIcon::Error, this);
        return;
    }
    selected_key_ = key;
    new_pressed_ = false;
    // Closed only after the key has been read through the grid, which depends on the recordset.
    CloseRecordset();
    QDialog::accept();
}

void SelectionDialog::PressNew() {
    new_pressed_ = true;
    selected_key_.clear();
    CloseRecordset();
    // Calls the base class directly, because this class's accept would insist on a chosen row. The
    // dialog result is therefore the same as for OK, and callers need NewPressed to tell them
    // apart.
    QDialog::accept();
}

void SelectionDialog::reject() {
    new_pressed_ = false;
    selected_key_.clear();
    CloseRecordset();
    QDialog::reject();
}

void SelectionDialog::CloseRecordset() {
    // A recordset that was created but could not be opened is ended as well,
    // so that its id is free again.
    if (recordset_ < 0) return;
    // The grid must not read from the recordset once it is closed.
    grid_->SetRedraw(false);
    connection_.RecordsetClose(recordset_);
    // Makes a further call do nothing, such as the destructor's after OK or Cancel has already
    // closed the recordset.
    recordset_ = -1;
    recordset_open_ = false;
}

}  // namespace varnly::controls
