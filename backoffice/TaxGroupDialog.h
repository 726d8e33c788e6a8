#pragma once

#include <QDialog>

#include <memory>
#include <string>

#include "dbaccess/DatabaseConnection.h"
#include "model/ScopedRecordset.h"

class QLineEdit;
class QPushButton;

namespace varnly::controls {
class DataGrid;
}

namespace varnly::backoffice {

// The "Tax Group" dialog: a tax group's name and the grid of its tax items,
// added, modified and deleted through the Tax Item dialog, with their total
// percentage shown read-only. The items are stored on OK; Cancel discards
// them.
class TaxGroupDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int kDialogNumber = 254;

    TaxGroupDialog(dbaccess::DatabaseConnection& connection, const std::string& group,
                   const std::string& name, QWidget* parent = nullptr);
    ~TaxGroupDialog() override;

    std::string GroupName() const;
    // The sum of the items' percentages, "%0.2f".
    std::string Percent() const;

    void AddTaxItem();
    void ModifyTaxItem();
    void DeleteTaxItem();
    void accept() override;

    QLineEdit* NameField() const { return name_; }
    QLineEdit* PercentField() const { return percent_; }
    controls::DataGrid* Grid() const { return grid_; }
    QPushButton* AddButton() const { return add_; }
    QPushButton* ModifyButton() const { return modify_; }
    QPushButton* DeleteButton() const { return delete_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }

private:
    void ShowTotal();

    std::string group_;
    double total_ = 0;
    std::unique_ptr<model::ScopedRecordset> items_;
    QLineEdit* name_;
    QLineEdit* percent_;
    controls::DataGrid* grid_;
    QPushButton* add_;
    QPushButton* modify_;
    QPushButton* delete_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

// A tax group as the dialog returns it: its number, name and percentage.
struct TaxGroupEntry {
    std::string number;
    std::string name;
    std::string percent;
};

}  // namespace varnly::backoffice
