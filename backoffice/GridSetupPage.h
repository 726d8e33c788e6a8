#pragma once

#include <QString>

#include <memory>
#include <string>
#include <string_view>

#include "backoffice/ColumnValues.h"
#include "dbaccess/DatabaseConnection.h"
#include "model/ScopedRecordset.h"
#include "shell/SetupPage.h"

class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

namespace varnly::controls {
class DataGrid;
}

namespace varnly::backoffice {

// The frame of the catalogue's System Setup pages: a grid bound to a
// recordset the page owns, a row of command buttons under it, and the save
// step that stores what the grid still holds unsaved.
class GridSetupPage : public shell::SetupPage {
    Q_OBJECT

public:
    void Save() override;

    controls::DataGrid* Grid() const { return grid_; }

protected:
    GridSetupPage(dbaccess::DatabaseConnection& connection, QWidget* parent);

    // Opens `table` (rows whose `column` equals `value` when a column is
    // given) and binds the grid to it; the grid stays empty when it cannot
    // be opened (a recordset opened before then stays bound). The grid keeps
    // the recordset (Rows()) and closes it when it goes or binds another.
    bool OpenRows(std::string_view table, std::string_view column = {},
                  std::string_view value = {});
    bool RowsOpen() const;
    // The recordset the grid is bound to; null before a successful OpenRows.
    model::ScopedRecordset* Rows() const;
    // A button appended to the button row.
    QPushButton* AddButton(const QString& text);
    // Writes every value into the grid's current row.
    void SetValues(const ColumnValues& values);
    // A column of the current row; empty when it cannot be read.
    std::string Current(std::string_view column);

    dbaccess::DatabaseConnection& connection_;
    controls::DataGrid* grid_;
    QVBoxLayout* layout_;
    QHBoxLayout* buttons_;
};

// Shows a message in a box with OK.
void ShowMessage(const UserMessage& message, QWidget* parent);

}  // namespace varnly::backoffice
