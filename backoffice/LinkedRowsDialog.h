#pragma once

#include <QDialog>

#include <functional>
#include <string>
#include <string_view>

#include "backoffice/ColumnValues.h"
#include "dbaccess/DatabaseConnection.h"

class QLineEdit;
class QPushButton;

namespace varnly::controls {
class DataGrid;
class SelectionDialog;
}

namespace varnly::backoffice {

// A dialog over the rows that belong to one item (its group components, its
// vendors): the item's name read-only, an editable grid of the rows, "Add"
// (a row chosen in a selection dialog), "Delete" and "Close". Changes stay in
// the recordset until Close asks "Save changes?"; Yes stamps every row with
// the owning values and stores them, No discards them.
class LinkedRowsDialog : public QDialog {
    Q_OBJECT

public:

    void Add();
    void Delete();
    // Close, also on Escape and the window's close box.
    void reject() override;

    QLineEdit* NameField() const { return name_; }
    controls::DataGrid* Grid() const { return grid_; }
    QPushButton* AddButton() const { return add_; }
    QPushButton* DeleteButton() const { return delete_; }
    QPushButton* CloseButton() const { return close_; }

protected:
    struct Setup {
        QString caption;
        // The table and its columns are names of model/*Table.h.
        std::string_view table;
        std::string_view owner_column;  // the column that holds the owning item
        std::string owner;              // its value
        // Written into every row when the changes are stored.
        ColumnValues stamp;
        // The column set from the selection dialog's chosen key.
        std::string_view chosen_column;
        QString delete_question;
    };

    LinkedRowsDialog(dbaccess::DatabaseConnection& connection, Setup setup,
                     const std::string& item_name, QWidget* parent);

    // Sets up the selection dialog from which Add picks a row.
    virtual void SetUpSelection(controls::SelectionDialog& selection) = 0;

    dbaccess::DatabaseConnection& connection_;
    controls::DataGrid* grid_;

    // Opens the rows and binds the grid; called by subclasses once their
    // columns are added.
    void OpenRows();

private:
    Setup setup_;
    QLineEdit* name_;
    QPushButton* add_;
    QPushButton* delete_;
    QPushButton* close_;
};

}  // namespace varnly::backoffice
