/*
 * Lets the user edit one inventory item as a form and hands the result back as a record. The
 * constructor builds the widgets and calls Show to fill them; Item does the reverse, reading the
 * widgets over a copy of the record first given. Pressing OK runs accept, which converts and
 * checks the entry but does not store the item, so the caller has to fetch it with Item. The add
 * buttons work differently: they create a category, department or tax group through the connection
 * at once and then extend the open list.
 */
#include "backoffice/InventoryItemDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "backoffice/AddTaxGroup.h"
#include "backoffice/CatalogueLists.h"
#include "backoffice/ChoiceBox.h"
#include "backoffice/DepartmentDialog.h"
#include "backoffice/ItemEntryCheck.h"
#include "controls/EntryField.h"
#include "controls/PictureBox.h"
#include "model/InventoryTable.h"
#include "model/SchemaTables.h"
#include "model/TextNumbers.h"
#include "model/YesNo.h"
#include "platform/PathMapping.h"
#include "ui/MessageService.h"
#include "ui/StoredText.h"

namespace varnly::backoffice {

namespace {

using ui::FromStored;
using ui::CheckedToStored;
using model::IsYes;
using model::YesNo;

namespace inventory = model::inventory;

// Takes the limit from the table's schema, so a text field accepts no more characters than its
// column is declared to hold.
int Length(std::string_view column) { return model::ColumnLength(inventory::kTable, column); }

QLineEdit* TextField(QWidget* parent, int max_length) {
    auto* field = new QLineEdit(parent);
    field->setMaxLength(max_length);
    return field;
}

// Prices pass 2 decimals and stock levels pass 0.
controls::EntryField* NumberField(QWidget* parent, int decimals) {
    auto* field = new controls::EntryField(parent);
    field->SetNumberFormat(9, decimals);
    field->setMinimumWidth(110);
    return field;
}

// Trims before converting, so a name of blanks alone becomes empty and " Cup " becomes "Cup".
std::string Trimmed(const QString& text) { return CheckedToStored(text.trimmed()); }

// A whole quantity as stored: the digits typed, "0" when none.
std::string WholeNumber(const controls::EntryField* field) {
    return std::to_string(model::TextToInteger(CheckedToStored(field->GetText())));
}

}  // namespace

// The widgets are created in the order the members are declared. Qt's default Tab order follows
// creation, so moving a member in the class also changes how Tab walks through the form.
InventoryItemDialog::InventoryItemDialog(dbaccess::DatabaseConnection& connection,
                                         const std::string& image_folder, const ItemRecord& item,
                                         QWidget* parent)
    : QDialog(parent),
      connection_(connection),
      image_folder_(image_folder),
      original_(item),
      grouped_(new QCheckBox(QStringLiteral("Grouped Item"), this)),
      active_(new QCheckBox(QStringLiteral("Active"), this)),
      tax_group_(new QComboBox(this)),
      sku_(TextField(this, Length(inventory::kScanCode))),
      name_(TextField(this, Length(inventory::kItemDescription))),
      department_(new QComboBox(this)),
      category_(new QComboBox(this)),
      location_(TextField(this, Length(inventory::kLocation))),
      unit_price_(NumberField(this, 2)),
      unit_cost_(NumberField(this, 2)),
      return_price_(NumberField(this, 2)),
      discount1_(NumberField(this, 2)),
      discount2_(NumberField(this, 2)),
      discount3_(NumberField(this, 2)),
      initial_(NumberField(this, 0)),
      minimum_(NumberField(this, 0)),
      maximum_(NumberField(this, 0)),
      reorder_(NumberField(this, 0)),
      commissionable_(new QCheckBox(QStringLiteral("Commissionable"), this)),
      commission_rate_(TextField(this, Length(inventory::kCommissionRate))),
      commission_type_(new QComboBox(this)),
      picture_(new controls::PictureBox(this)),
      picture_name_(new QLabel(this)),
      add_category_(new QPushButton(QStringLiteral("Add a new Category"), this)),
      add_department_(new QPushButton(QStringLiteral("Add a new Department"), this)),
      add_tax_group_(new QPushButton(QStringLiteral("Add New Tax Group"), this)),
      ok_(new QPushButton(QStringLiteral("OK"), this)),
      cancel_(new QPushButton(QStringLiteral("Cancel"), this)) {
    setWindowTitle(QStringLiteral("Inventory Item..."));
    commission_type_->addItem(QStringLiteral("By Percent"));
    commission_type_->addItem(QStringLiteral("By Amount"));
    picture_->setFixedSize(160, 160);
    // Makes Enter press OK unless another button has taken the focus.
    ok_->setDefault(true);

    // Puts a list and its add button on one form row. The returned layout has no parent yet;
    // addRow takes it over.
    const auto with_button = [this](QWidget* field, QPushButton* button) {
        auto* row = new QHBoxLayout;
        row->addWidget(field, 1);
        row->addWidget(button);
        return row;
    };
    auto* flags = new QHBoxLayout;
    flags->addWidget(grouped_);
    flags->addWidget(active_);
    flags->addStretch();

    auto* general = new QFormLayout;
    general->addRow(QStringLiteral("Tax Group:"), with_button(tax_group_, add_tax_group_));
    general->addRow(QStringLiteral("SKU:"), sku_);
    general->addRow(QStringLiteral("Item Name:"), name_);
    general->addRow(QStringLiteral("Department:"), with_button(department_, add_department_));
    general->addRow(QStringLiteral("Category:"), with_button(category_, add_category_));
    general->addRow(QStringLiteral("Storage Location:"), location_);

    auto* prices = new QFormLayout;
    prices->addRow(QStringLiteral("Unit Price:"), unit_price_);
    prices->addRow(QStringLiteral("Unit Cost:"), unit_cost_);
    prices->addRow(QStringLiteral("Non-Invoice return price:"), return_price_);
    prices->addRow(QStringLiteral("Discount Price 1:"), discount1_);
    prices->addRow(QStringLiteral("Discount Price 2:"), discount2_);
    prices->addRow(QStringLiteral("Discount Price 3:"), discount3_);

    auto* stock = new QFormLayout;
    stock->addRow(QStringLiteral("Initial Inventory:"), initial_);
    stock->addRow(QStringLiteral("Minimum Level:"), minimum_);
    stock->addRow(QStringLiteral("Maximum Level:"), maximum_);
    stock->addRow(QStringLiteral("Reorder Level:"), reorder_);

    auto* commission = new QFormLayout;
    commission->addRow(commissionable_);
    commission->addRow(QStringLiteral("Commission Rate/Amount:"), commission_rate_);
    commission->addRow(QStringLiteral("Apply commission by:"), commission_type_);

    // The picture and its label were created as children of the dialog; adding them to this
    // frame's layout makes them children of the frame.
    auto* picture_frame = new QGroupBox(QStringLiteral("Product Picture:"), this);
    auto* picture_layout = new QVBoxLayout(picture_frame);
    picture_layout->addWidget(picture_, 0, Qt::AlignHCenter);
    picture_layout->addWidget(picture_name_, 0, Qt::AlignHCenter);
    picture_layout->addStretch();

    auto* left = new QVBoxLayout;
    left->addLayout(flags);
    left->addLayout(general);
    auto* numbers = new QHBoxLayout;
    numbers->addLayout(prices);
    numbers->addLayout(stock);
    left->addLayout(numbers);
    left->addLayout(commission);
    auto* body = new QHBoxLayout;
    body->addLayout(left, 1);
    body->addWidget(picture_frame);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addLayout(buttons);

    // Connected before Show runs, so ticking the box while the form is being filled already
    // updates the commission fields.
    connect(commissionable_, &QCheckBox::toggled, this,
            &InventoryItemDialog::UpdateCommissionControls);
    connect(add_category_, &QPushButton::clicked, this, &InventoryItemDialog::AddCategory);
    connect(add_department_, &QPushButton::clicked, this, &InventoryItemDialog::AddDepartment);
    connect(add_tax_group_, &QPushButton::clicked, this, &InventoryItemDialog::AddTaxGroup);
    connect(ok_, &QPushButton::clicked, this, &InventoryItemDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

    // Has to come last, since it writes to nearly all the widgets made above and reads the lists
    // through connection_.
    Show(item);
}

void InventoryItemDialog::Show(const ItemRecord& item) {
    grouped_->setChecked(IsYes(item.group_item));
    active_->setChecked(IsYes(item.active));
    // Each list is read from the database when the form is filled and is given the item's current
    // number to select. Item reads the choice back as a number through ChosenNumber.
    FillChoices(tax_group_, TaxGroups(connection_), item.tax_group);
    FillChoices(department_, ActiveDepartments(connection_), item.department);
    FillChoices(category_, CategoriesOfType(connection_, kStockCategories), item.category);
    sku_->setText(FromStored(item.scan_code));
    // Item trims the name as well, so a name stored with surrounding blanks comes back without
    // them even if the user never touches it.
    name_->setText(FromStored(item.name).trimmed());
    location_->setText(FromStored(item.location));
    // Pairs each number field with its text in the record. The pointers refer to the caller's item
    // and are used only within this call.
    const std::pair<controls::EntryField*, const std::string*> numbers[] = {
        {unit_price_, &item.unit_price},     {unit_cost_, &item.unit_cost},
        {return_price_, &item.return_price}, {discount1_, &item.discount_price1},
        {discount2_, &item.discount_price2}, {discount3_, &item.discount_price3},
        {initial_, &item.initial_inventory}, {minimum_, &item.minimum},
        {maximum_, &item.maximum},           {reorder_, &item.reorder_level},
    };
    for (const auto& [field, value] : numbers) {
        field->SetText(FromStored(*value));
    }
    commissionable_->setChecked(IsYes(item.commissionable));
    commission_rate_->setText(FromStored(item.commission_rate));
    // The list positions follow the order in which the constructor added the entries: 0 is percent
    // ("P") and 1 is amount ("A"). Other values select nothing (-1). Item maps the positions back,
    // so reordering the entries means changing both places.
    commission_type_->setCurrentIndex(item.commission_type == "P"   ? 0
                                      : item.commission_type == "A" ? 1
                                                                    : -1);
    // Needed although the toggled signal is connected: Qt emits it only on a change, and the box
    // starts unticked. For an item without commission no signal comes, and the two fields would
    // stay enabled.
    UpdateCommissionControls();
    picture_name_->setText(FromStored(item.picture_file));
    // Without a file name the path would be just the folder, so the picture is left unset.
    // Otherwise folder "c:\pics" and file "cup.jpg" are joined to "c:\pics\cup.jpg" before MapPath
    // turns that into a path for this platform.
    if (!item.picture_file.empty()) {
        picture_->SetPicturePath(QString::fromStdString(
            platform::MapPath(image_folder_ + "\\" + item.picture_file)));
    }
}

// Disabling leaves the contents in place, so Item still returns the rate and type when the box is
// unticked.
void InventoryItemDialog::UpdateCommissionControls() {
    commission_rate_->setEnabled(commissionable_->isChecked());
    commission_type_->setEnabled(commissionable_->isChecked());
}

ItemRecord InventoryItemDialog::Item() const {
    // Starting from the original keeps what the form cannot edit, such as the item number and the
    // picture file name.
    ItemRecord item = original_;
    item.group_item = YesNo(grouped_->isChecked());
    item.active = YesNo(active_->isChecked());
    item.tax_group = ChosenNumber(tax_group_);
    item.scan_code = CheckedToStored(sku_->text());
    item.name = Trimmed(name_->text());
    item.department = ChosenNumber(department_);
    item.category = ChosenNumber(category_);
    item.location = CheckedToStored(location_->text());
    item.unit_price = CheckedToStored(unit_price_->GetText());
    item.unit_cost = CheckedToStored(unit_cost_->GetText());
    item.return_price = CheckedToStored(return_price_->GetText());
    item.discount_price1 = CheckedToStored(discount1_->GetText());
    item.discount_price2 = CheckedToStored(discount2_->GetText());
    item.discount_price3 = CheckedToStored(discount3_->GetText());
    // The initial stock becomes a plain whole number, so an empty field gives "0". The minimum,
    // maximum and reorder level are passed on as the field holds them.
    item.initial_inventory = WholeNumber(initial_);
    item.minimum = CheckedToStored(minimum_->GetText());
    item.maximum = CheckedToStored(maximum_->GetText());
    item.reorder_level = CheckedToStored(reorder_->GetText());
    item.commissionable = YesNo(commissionable_->isChecked());
    item.commission_rate = CheckedToStored(commission_rate_->text());
    const int type = commission_type_->currentIndex();
    // With nothing selected the index is -1 and the type is stored empty.
    item.commission_type = type == 0 ? "P" : type == 1 ? "A" : "";
    return item;
}

// Replaces QDialog's accept, so the dialog closes with Accepted only after both checks pass. Each
// early return leaves it open with the entry intact.
void InventoryItemDialog::accept() {
    // Tests the typed texts before Item converts them to their stored form.
    if (!ui::CheckStorable({sku_->text(), name_->text(), location_->text()}, this)) {
        return;
    }
    const ItemRecord item = Item();
    // A new item's SKU is always checked, even when the caller pre-filled it.
    const std::string original_sku = original_.item_number.empty() ? "" : original_.scan_code;
    // Checks the converted record instead of the raw widgets, so the values judged are the ones
    // the caller will get from Item. An existing item passes its old SKU along, which lets the
    // check tell an unchanged SKU from a new one.
    const std::optional<UserMessage> failure = CheckItemEntry(
        connection_,
        {item.scan_code, original_sku, item.name, item.category, item.department, item.tax_group});
    if (failure) {
        ui::Messages().ShowMessage(FromStored(failure->text), FromStored(failure->caption),
                                   ui::MessageButtons::Ok, ui::MessageIcon::Warning, this);
        return;
    }
    QDialog::accept();
}

void InventoryItemDialog::AddCategory() {
    const std::optional<QString> name =
        ui::Messages().AskText(QStringLiteral("Please enter the new product category:"), false,
                               this);
    // No answer and a blank answer both end here without a message.
    if (!name || name->trimmed().isEmpty()) {
        return;
    }
    const std::string stored = Trimmed(*name);
    // The qualification is required: inside the class the plain name would find this method, which
    // hides the free function. AddDepartment and AddTaxGroup do the same.
    const AddOutcome added = backoffice::AddCategory(connection_, kStockCategories, stored);
    // A missing number means the category was refused, and the refusal then carries the text and
    // caption to show.
    if (!added.number) {
        ui::Messages().ShowMessage(FromStored(added.refusal.text), FromStored(added.refusal.caption),
                                   ui::MessageButtons::Ok, ui::MessageIcon::Warning, this);
        return;
    }
    // Extends the list in place under the new number, using the trimmed name that was stored. The
    // other entries on the form are not reloaded.
    AddChoice(category_, {*added.number, stored});
}

// Collects the new department in its own dialog, starting from an empty record. That dialog only
// gathers the values; the department is created after it has been accepted, and a refusal is shown
// over this form.
void InventoryItemDialog::AddDepartment() {
    DepartmentDialog dialog(DepartmentRecord{}, this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    const DepartmentRecord department = dialog.Department();
    const AddOutcome added = backoffice::AddDepartment(connection_, department);
    if (!added.number) {
        ui::Messages().ShowMessage(FromStored(added.refusal.text), FromStored(added.refusal.caption),
                                   ui::MessageButtons::Ok, ui::MessageIcon::Warning, this);
        return;
    }
    AddChoice(department_, {*added.number, department.name});
}

// The free function gets this dialog as parent and returns a group only when there is one to list.
// An empty result leaves the list as it was, with no message from here.
void InventoryItemDialog::AddTaxGroup() {
    const std::optional<TaxGroupEntry> group = backoffice::AddTaxGroup(connection_, this);
    if (group) {
        AddChoice(tax_group_, {group->number, group->name});
    }
}

}  // namespace varnly::backoffice
