#pragma once

#include <QDialog>
#include <QString>

#include <string>
#include <string_view>
#include <vector>

class QPushButton;

namespace varnly::dbaccess {
class DatabaseConnection;
}

namespace varnly::controls {

class DataGrid;

// The modal list from which a screen picks one row of a table: a data grid
// over a recordset of the table (with the caller's filters), OK, Cancel and,
// when offered, "New". On OK the dialog hands back the value of the key column
// in the chosen row; with "New" the caller opens its own entry dialog instead.
class SelectionDialog : public QDialog {
    Q_OBJECT

public:
    // The dialog's number among the program's dialogs.
    static constexpr int kDialogNumber = 181;

    // How a display column shows its value.
    enum ColumnKind : int {
        kStoredValue = 1,   // the stored value
        kLookedUpValue = 2  // a value looked up in another table by the stored one
    };

    struct Column {
        QString caption;  // "\n" starts a second title line
        std::string name;
        int width = 100;
        int kind = kStoredValue;
        // For kLookedUpValue: the row of `lookupTable` whose `lookupKeyColumn`
        // equals the stored value shows its `lookupDisplayColumn`.
        std::string lookupTable;
        std::string lookupKeyColumn;
        std::string lookupDisplayColumn;
        int lookupFlag = 0;  // handed on to the grid
    };

    struct Filter {
        std::string column;
        std::string op;
        std::string value;
        int callerValue = 0;  // handed on with the filter; the engine does not use it
    };

    // `connection` is borrowed for the dialog's lifetime.
    explicit SelectionDialog(dbaccess::DatabaseConnection& connection, QWidget* parent = nullptr);
    ~SelectionDialog() override;

    // Set up before the dialog is shown.
    void SetTitle(const QString& title);
    void SetTable(std::string_view table);
    void AddColumn(const QString& caption, std::string_view name, int width = 100);
    void AddLookupColumn(const QString& caption, std::string_view name, int width,
                         std::string_view lookupTable, std::string_view lookupKeyColumn,
                         std::string_view lookupDisplayColumn, int lookupFlag = 0);
    void AddFilter(std::string_view column, std::string_view op, std::string_view value,
                   int callerValue = 0);
    void SetKeyColumn(std::string_view column);
    void OfferNew(bool offered);

    // After the dialog has ended: the key value of the chosen row (empty after
    // Cancel or "New") and whether "New" was pressed.
    const std::string& SelectedKey() const { return selected_key_; }
    bool NewPressed() const { return new_pressed_; }

    DataGrid* Grid() const { return grid_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* NewButton() const { return new_; }
    QPushButton* CancelButton() const { return cancel_; }

    // OK: the chosen row's key value, or a message when there is none.
    void accept() override;
    // Cancel, Escape or closing the window.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Builds the grid's columns, opens the recordset and binds the grid.
    void Open();
    void PressNew();
    void CloseRecordset();

    dbaccess::DatabaseConnection& connection_;
    std::string table_;
    std::vector<Column> columns_;
    std::vector<Filter> filters_;
    std::string key_column_;
    bool new_offered_ = false;
    bool opened_ = false;
    int recordset_ = -1;
    bool recordset_open_ = false;

    std::string selected_key_;
    bool new_pressed_ = false;

    DataGrid* grid_;
    QPushButton* ok_;
    QPushButton* new_;
    QPushButton* cancel_;
};

}  // namespace varnly::controls
