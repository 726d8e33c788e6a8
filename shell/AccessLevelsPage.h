#pragma once

#include <memory>
#include <string>
#include <vector>

#include "dbaccess/DatabaseConnection.h"
#include "model/ScopedRecordset.h"
#include "shell/PermissionSet.h"
#include "shell/SetupPage.h"

class QPushButton;

namespace varnly::controls {
class DataGrid;
}

namespace varnly::shell {

// The "Access Levels" page: a grid of the access codes and buttons to add one,
// edit its name and permissions in the Access Code Properties dialog (also a
// double-click on a row; the grid's own request for a new row adds one) and
// delete one. Additions, edits and confirmed deletions are stored at once; the
// save step stores whatever the grid still holds unsaved.
class AccessLevelsPage : public SetupPage {
    Q_OBJECT

public:
    explicit AccessLevelsPage(dbaccess::DatabaseConnection& connection,
                              QWidget* parent = nullptr);

    void Save() override;

    // The three commands, as the buttons run them.
    void AddAccessCode();
    void EditAccessCode();
    void DeleteAccessCode();

    // The names the Access Code Properties list shows: the permission
    // columns in list order, the first one in lower case.
    static std::vector<std::string> PermissionRowNames();

    controls::DataGrid* Grid() const { return grid_; }
    QPushButton* AddButton() const { return add_; }
    QPushButton* EditButton() const { return edit_; }
    QPushButton* DeleteButton() const { return delete_; }

    static const QString kDeleteQuestion;
    static const QString kDeleteCaption;

private:
    // Writes the code and every permission ("Y"/"N") into the grid's current
    // row and stores the row; tells the user when storing fails.
    void StoreCurrentRow(const std::string& code, const PermissionSet& permissions);
    // "Error saving changes: " and the connection's last error text.
    void ShowSaveFailure();

    dbaccess::DatabaseConnection& connection_;
    controls::DataGrid* grid_;
    QPushButton* add_;
    QPushButton* edit_;
    QPushButton* delete_;
};

}  // namespace varnly::shell
