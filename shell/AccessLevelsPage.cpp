#include "shell/AccessLevelsPage.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>

#include "controls/DataGrid.h"
#include "controls/GridColumn.h"
#include "model/AccessLevelTable.h"
#include "model/IdentityKeys.h"
#include "model/ScopedRecordset.h"
#include "model/YesNo.h"
#include "shell/AccessCodePropertiesDialog.h"
#include "ui/MessageService.h"
#include "ui/StoredText.h"

namespace varnly::shell {

namespace {

namespace accesslevel = model::accesslevel;

// Whether an access code other than number `own_number` is named `code`
// (ignoring case, as the filter compares text).
bool CodeTaken(dbaccess::DatabaseConnection& connection, const std::string& code,
               const std::string& own_number) {
    model::ScopedRecordset rows(connection);
    if (!rows.Filter(accesslevel::kAccessCode, "=", code) || !rows.Open(accesslevel::kTable)) {
        return false;
    }
    for (bool row = rows.MoveFirst(); row; row = rows.MoveNext()) {
        if (rows.Get(accesslevel::kIdentityAccessCodeNo) != own_number) {
            return true;
        }
    }
    return false;
}

// Shows the Access Code Properties dialog for `code` and `permissions` of the
// access code numbered `own_number` (empty for a new one); on "Ok" returns
// true with both replaced by what the user confirmed. A name another access
// code has is refused in the dialog.
bool EditInDialog(QWidget* parent, dbaccess::DatabaseConnection& connection,
                  const std::string& own_number, std::string& code, PermissionSet& permissions) {
    std::vector<bool> checked;
    for (size_t i = 0; i < PermissionSet::kCount; ++i) checked.push_back(permissions[i]);
    AccessCodePropertiesDialog dialog(ui::FromStored(code), AccessLevelsPage::PermissionRowNames(),
                                      checked, parent);
    dialog.SetTakenCheck([&connection, &own_number](const QString& typed) {
        const std::optional<std::string> stored = ui::ToStored(typed);
        return stored && CodeTaken(connection, *stored, own_number);
    });
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    // The dialog accepts only a code the database can store.
    code = ui::CheckedToStored(dialog.Code());
    for (size_t i = 0; i < PermissionSet::kCount; ++i) {
        permissions.Set(PermissionSet::At(i),
                        dialog.IsChecked(std::string(PermissionSet::ColumnNames()[i])));
    }
    return true;
}

}  // namespace

const QString AccessLevelsPage::kDeleteQuestion =
    QStringLiteral("Are you sure you want to delete the selected access code?");
const QString AccessLevelsPage::kDeleteCaption = QStringLiteral("Confirm deletion");

std::vector<std::string> AccessLevelsPage::PermissionRowNames() {
    std::vector<std::string> names;
    for (std::string_view column : PermissionSet::ColumnNames()) {
        names.emplace_back(column);
    }
    std::string& first = names.front();
    std::transform(first.begin(), first.end(), first.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return names;
}

AccessLevelsPage::AccessLevelsPage(dbaccess::DatabaseConnection& connection, QWidget* parent)
    : SetupPage(parent),
      connection_(connection),
      grid_(new controls::DataGrid(this)),
      add_(new QPushButton(QStringLiteral("Add Access Code"), this)),
      edit_(new QPushButton(QStringLiteral("Edit Access Code Security Settings"), this)),
      delete_(new QPushButton(QStringLiteral("Delete Access Code"), this)) {
    grid_->SetTitle(QStringLiteral("Security Access Codes"));
    grid_->AddColumn({.name = std::string(accesslevel::kAccessCode),
                      .title = QStringLiteral("AccessCode"),
                      .width = 200});
    // Without its recordset the grid would keep rows of its own: an add
    // would show a row that is stored nowhere. The buttons stay off then.
    auto rows = std::make_unique<model::ScopedRecordset>(connection);
    const bool bound = rows->Open(accesslevel::kTable) && grid_->Bind(std::move(rows));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add_);
    buttons->addWidget(edit_);
    buttons->addWidget(delete_);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_, 1);
    layout->addLayout(buttons);

    for (QPushButton* button : {add_, edit_, delete_}) button->setEnabled(bound);
    connect(add_, &QPushButton::clicked, this, &AccessLevelsPage::AddAccessCode);
    connect(edit_, &QPushButton::clicked, this, &AccessLevelsPage::EditAccessCode);
    connect(delete_, &QPushButton::clicked, this, &AccessLevelsPage::DeleteAccessCode);
    connect(grid_, &controls::DataGrid::activated, this, &AccessLevelsPage::EditAccessCode);
    connect(grid_, &controls::DataGrid::newRowRequested, this, &AccessLevelsPage::AddAccessCode);
}

void AccessLevelsPage::AddAccessCode() {
    if (!add_->isEnabled()) {
        return;  // no recordset: nothing could be stored
    }
    std::string code;
    PermissionSet permissions;
    if (!EditInDialog(this, connection_, {}, code, permissions)) {
        return;
    }
    if (!grid_->AddRow()) {
        return;  // the grid has told the user
    }
    const std::optional<std::string> number =
        model::NextIdentityNumber(connection_, "IDENTITYACCESSCODENO");
    if (!number) {
        // The row has no number and could never be stored: drop it again.
        grid_->DeleteCurrentRow();
        ui::Messages().ShowMessage(QStringLiteral("Error adding a new record to the database"),
                                   QStringLiteral("Error"), ui::MessageButtons::Ok,
                                   ui::MessageIcon::Error, this);
        return;
    }
    grid_->SetValue(accesslevel::kIdentityAccessCodeNo, *number);
    StoreCurrentRow(code, permissions);
}

void AccessLevelsPage::EditAccessCode() {
    if (grid_->CurrentRow() < 0) {
        return;
    }
    std::string code;
    grid_->GetValue(accesslevel::kAccessCode, code);
    PermissionSet permissions;
    for (size_t i = 0; i < PermissionSet::kCount; ++i) {
        std::string value;
        grid_->GetValue(std::string(PermissionSet::ColumnNames()[i]), value);
        permissions.Set(PermissionSet::At(i), model::IsYes(value));
    }
    std::string number;
    grid_->GetValue(accesslevel::kIdentityAccessCodeNo, number);
    if (EditInDialog(this, connection_, number, code, permissions)) {
        StoreCurrentRow(code, permissions);
    }
}

void AccessLevelsPage::StoreCurrentRow(const std::string& code,
                                       const PermissionSet& permissions) {
    grid_->SetValue(accesslevel::kAccessCode, code);
    for (size_t i = 0; i < PermissionSet::kCount; ++i) {
        grid_->SetValue(std::string(PermissionSet::ColumnNames()[i]), model::YesNo(permissions[i]));
    }
    if (!grid_->Save()) {
        ShowSaveFailure();
    }
}

void AccessLevelsPage::ShowSaveFailure() {
    std::string reason;
    connection_.GetLastErrorText(reason);
    ui::Messages().ShowMessage(QStringLiteral("Error saving changes: ") + ui::FromStored(reason),
                               QStringLiteral("Database Update Error"), ui::MessageButtons::Ok,
                               ui::MessageIcon::Error, this);
}

void AccessLevelsPage::DeleteAccessCode() {
    if (grid_->CurrentRow() < 0) {
        return;
    }
    if (!ui::Messages().AskYesNo(kDeleteQuestion, kDeleteCaption, this)) {
        return;
    }
    // A confirmed delete is stored at once: the page may be closed next
    // without its save step (Escape, the close box).
    if (grid_->DeleteCurrentRow() && !grid_->Save()) {
        ShowSaveFailure();
    }
}

void AccessLevelsPage::Save() {
    if (grid_->IsModified()) {
        grid_->Save();
    }
}

}  // namespace varnly::shell
