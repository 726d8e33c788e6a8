#pragma once

#include <QString>

#include <memory>
#include <string>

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
    ~GridSetupPage() override;

    void Save() override;

    controls::DataGrid* Grid() const { return grid_; }

protected:
    GridSetupPage(dbaccess::DatabaseConnection& connection, QWidget* parent);

    // Opens `table` (rows whose `column` equals `value` when a column is
    // given) and binds the grid to it; the grid stays empty when it cannot
    // be opened. A recordset opened before is closed first.
    bool OpenRows(const std::string& table, const std::string& column = {},
                  const std::string& value = {});
    bool RowsOpen() const;
    // A button appended to the button row.
    QPushButton* AddButton(const QString& text);
    // Writes every value into the grid's current row.
    void SetValues(const ColumnValues& values);
    // A column of the current row; empty when it cannot be read.
    std::string Current(const std::string& column);

    dbaccess::DatabaseConnection& connection_;
    std::unique_ptr<model::ScopedRecordset> rows_;
    controls::DataGrid* grid_;
    QVBoxLayout* layout_;
    QHBoxLayout* buttons_;
};

// Shows a message in a box with OK.
void ShowMessage(const UserMessage& message, QWidget* parent);

}  // namespace varnly::backoffice
