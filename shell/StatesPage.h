#pragma once

#include "dbaccess/DatabaseConnection.h"
#include "shell/SetupPage.h"

class QPushButton;

namespace varnly::controls {
class DataGrid;
}

namespace varnly::shell {

// The "States/Provinces" page: a grid of the states table and buttons to add,
// modify (also a double-click on a row) and delete a state through the State
// dialog. Each change is stored at once; the save step stores what the grid
// still holds unsaved.
class StatesPage : public SetupPage {
    Q_OBJECT

public:
    explicit StatesPage(dbaccess::DatabaseConnection& connection, QWidget* parent = nullptr);

    void Save() override;

    // The three commands, as the buttons run them.
    void AddState();
    void ModifyState();
    void DeleteState();

    controls::DataGrid* Grid() const { return grid_; }
    QPushButton* AddButton() const { return add_; }
    QPushButton* ModifyButton() const { return modify_; }
    QPushButton* DeleteButton() const { return delete_; }

    static const QString kDeleteQuestion;
    static const QString kDeleteCaption;

private:
    controls::DataGrid* grid_;
    QPushButton* add_;
    QPushButton* modify_;
    QPushButton* delete_;
};

}  // namespace varnly::shell
