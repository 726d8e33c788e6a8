/*
 * Shows the categories of one type in a one-column grid and lets the user add or delete them.
 * Choosing a radio button runs ShowType, which opens the rows of that type and remembers it in
 * type_. AddCategory later writes type_ into the new row, so type_ and the open rows must change
 * together. Until the first choice no rows are open, and both commands test for that.
 */
#include "backoffice/CategoriesPage.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "backoffice/CatalogueLists.h"
#include "backoffice/CatalogueStore.h"
#include "controls/DataGrid.h"
#include "controls/GridColumn.h"
#include "model/CategoriesTable.h"
#include "model/IdentityKeys.h"
#include "model/SchemaTables.h"
#include "ui/MessageService.h"
#include "ui/StoredText.h"

namespace varnly::backoffice {

namespace {

namespace categories = model::categories;

// The grid widens its last column to its right edge, so the one column fills
// the grid; this is its width before the grid has one.
constexpr int kDefaultColumnWidth = 350;

}  // namespace

CategoriesPage::CategoriesPage(dbaccess::DatabaseConnection& connection, QWidget* parent)
    : GridSetupPage(connection, parent),
      inventory_(new QRadioButton(QStringLiteral("Inventory Categories"), this)),
      banking_(new QRadioButton(QStringLiteral("Banking Categories"), this)),
      name_(new QLineEdit(this)),
      add_(new QPushButton(QStringLiteral("Add"), this)),
      delete_(GridSetupPage::AddButton(QStringLiteral("Delete Selected Category"))) {
    name_->setMaxLength(
        model::ColumnLength(model::categories::kTable, model::categories::kCategoryName));
    // ShowType enables the button once there are rows to add to.
    add_->setEnabled(false);
    grid_->AddColumn({.name = std::string(categories::kCategoryName),
                      .title = QStringLiteral("Category"),
                      .width = kDefaultColumnWidth});

    auto* types = new QGroupBox(QStringLiteral("Category Types:"), this);
    auto* type_layout = new QHBoxLayout(types);
    type_layout->addWidget(inventory_);
    type_layout->addWidget(banking_);
    type_layout->addStretch();
    auto* entry = new QHBoxLayout;
    entry->addWidget(new QLabel(QStringLiteral("Category:"), this));
    entry->addWidget(name_, 1);
    entry->addWidget(add_);
    // Positions 0 and 1 put the type choice and the entry line above what the base class has
    // already laid out.
    layout_->insertWidget(0, types);
    layout_->insertLayout(1, entry);

    // ShowType calls setChecked itself. That emits toggled but not clicked, so connecting to
    // clicked keeps it from calling itself again.
    connect(inventory_, &QRadioButton::clicked, this, [this] { ShowType(kStockCategories); });
    connect(banking_, &QRadioButton::clicked, this, [this] { ShowType(kBankCategories); });
    connect(add_, &QPushButton::clicked, this, &CategoriesPage::AddCategory);
    // Return in the name field bypasses the disabled Add button, which is why AddCategory checks
    // for open rows itself.
    connect(name_, &QLineEdit::returnPressed, this, &CategoriesPage::AddCategory);
    connect(delete_, &QPushButton::clicked, this, &CategoriesPage::DeleteCategory);
}

void CategoriesPage::ShowType(const std::string& type) {
    // Unsaved edits belong to the rows of the previous type, so they are stored before OpenRows
    // replaces those rows.
    Save();
    type_ = type;
    (type == kStockCategories ? inventory_ : banking_)->setChecked(true);
    OpenRows(categories::kTable, categories::kCategoryType, type);
    add_->setEnabled(true);
}

void CategoriesPage::AddCategory() {
    if (!RowsOpen()) {
        ShowMessage({"Please select a category type first!", "Error"}, this);
        return;
    }
    // The check tells the user about text that cannot be stored, and must come before
    // CheckedToStored converts it.
    if (!ui::CheckStorable({name_->text()}, this)) {
        return;
    }
    const std::string name = ui::CheckedToStored(name_->text().trimmed());
    if (name.empty()) {
        ShowMessage({"Please enter a category before you click on the Add button.", "Error"},
                    this);
        return;
    }
    // The grid holds the rows of the chosen type, so a name used under the other type is no
    // duplicate.
    if (grid_->FindRow(categories::kCategoryName, name, true)) {
        ShowMessage({"Category already exists", "Warning"}, this);
        return;
    }
    // Drawing the number before AddRow means that a failure here leaves no unnumbered row in the
    // grid.
    const std::optional<std::string> number =
        model::NextIdentityNumber(connection_, "IDENTITYCATEGORYNO");
    if (!number) {
        ShowMessage({"Error adding a new record to the database", "Error"}, this);
        return;
    }
    if (!grid_->AddRow()) {
        ShowMessage({"Error adding category", "Warning"}, this);
        return;
    }
    // The type and number have no grid column, so they are set here along with the name.
    SetValues({{categories::kIdentityCategoryNo, *number},
               {categories::kCategoryType, type_},
               {categories::kCategoryName, name},
               {categories::kCategoryDescription, ""}});
    grid_->Save();
    name_->clear();
    name_->setFocus();
}

void CategoriesPage::DeleteCategory() {
    if (!RowsOpen()) {
        ShowMessage({"Not connected to database", "Error"}, this);
        return;
    }
    if (grid_->CurrentRow() < 0) {
        return;
    }
    // The reference check runs before the question, so the user is not asked to confirm a deletion
    // that would be refused.
    if (const auto refusal =
            CategoryDeleteRefusal(connection_, Current(categories::kIdentityCategoryNo))) {
        ShowMessage(*refusal, this);
        return;
    }
    if (!ui::Messages().AskYesNo(
            QStringLiteral("Are you sure you wish to delete the selected category?"),
            QStringLiteral("Confirm Deletion"), this)) {
        return;
    }
    // The deletion is saved at once, and Save is skipped if the grid did not delete the row.
    if (grid_->DeleteCurrentRow()) {
        grid_->Save();
    }
}

}  // namespace varnly::backoffice
