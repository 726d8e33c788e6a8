/*
 * Collects a price change from radio buttons, two name lists and two amount fields, and hands it
 * out as a PriceAdjustment; no price is changed here. The controls hold the whole state:
 * Adjustment() reads them afresh on each call, for the check in accept() as well as for the caller
 * once the dialog has closed. Each radio toggle runs UpdateControls(), which enables the list that
 * belongs to the chosen scope and words the amount labels. accept() ends the dialog as accepted
 * once the check passes and the user confirms.
 */
#include "backoffice/PriceAdjustmentsDialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "backoffice/CatalogueLists.h"
#include "backoffice/ChoiceBox.h"
#include "backoffice/GridSetupPage.h"
#include "controls/EntryField.h"
#include "ui/MessageService.h"
#include "ui/StoredText.h"

namespace varnly::backoffice {

namespace {

// Both amount fields are made here, so they share one number format and width.
controls::EntryField* AmountField(QWidget* parent) {
    auto* field = new controls::EntryField(parent);
    field->SetNumberFormat(9, 2);
    field->setMinimumWidth(110);
    return field;
}

}  // namespace

PriceAdjustmentsDialog::PriceAdjustmentsDialog(dbaccess::DatabaseConnection& connection,
                                               QWidget* parent)
    : QDialog(parent),
      all_(new QRadioButton(QStringLiteral("All Inventory Items"), this)),
      by_department_(new QRadioButton(QStringLiteral("By Department"), this)),
      by_category_(new QRadioButton(QStringLiteral("By Category"), this)),
      departments_(new QComboBox(this)),
      categories_(new QComboBox(this)),
      by_amount_(new QRadioButton(QStringLiteral("Adjust By Amount"), this)),
      by_percent_(new QRadioButton(QStringLiteral("Adjust By Percent"), this)),
      increase_label_(new QLabel(this)),
      decrease_label_(new QLabel(this)),
      increase_(AmountField(this)),
      decrease_(AmountField(this)),
      ok_(new QPushButton(QStringLiteral("OK"), this)),
      cancel_(new QPushButton(QStringLiteral("Cancel"), this)) {
    setWindowTitle(QStringLiteral("Price Adjustments"));
    // The lists are filled once, while the dialog is being built; nothing refreshes them later.
    FillChoices(departments_, ActiveDepartments(connection), {});
    FillChoices(categories_, CategoriesOfType(connection, kStockCategories), {});
    ok_->setDefault(true);

    auto* scope = new QGroupBox(this);
    // Scope and kind each get their own button group, so one button of each can be checked at the
    // same time. The radio buttons start as children of the dialog and move to the group box when
    // its layout takes them.
    auto* scope_group = new QButtonGroup(this);
    auto* scope_layout = new QGridLayout(scope);
    scope_layout->addWidget(all_, 0, 0);
    scope_layout->addWidget(by_department_, 1, 0);
    scope_layout->addWidget(departments_, 1, 1);
    scope_layout->addWidget(by_category_, 2, 0);
    scope_layout->addWidget(categories_, 2, 1);
    for (QRadioButton* choice : {all_, by_department_, by_category_}) scope_group->addButton(choice);

    auto* kind = new QGroupBox(this);
    auto* kind_group = new QButtonGroup(this);
    auto* kind_layout = new QHBoxLayout(kind);
    kind_layout->addWidget(by_amount_);
    kind_layout->addWidget(by_percent_);
    kind_group->addButton(by_amount_);
    kind_group->addButton(by_percent_);

    auto* amounts = new QGridLayout;
    amounts->addWidget(increase_label_, 0, 0);
    amounts->addWidget(increase_, 0, 1);
    amounts->addWidget(decrease_label_, 1, 0);
    amounts->addWidget(decrease_, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(scope);
    layout->addWidget(kind);
    layout->addLayout(amounts);
    layout->addLayout(buttons);

    // Moving from one choice to another toggles two buttons, so UpdateControls() runs twice. It
    // works from the current state alone, which makes the repeat harmless.
    for (QRadioButton* choice : {all_, by_department_, by_category_, by_amount_, by_percent_}) {
        connect(choice, &QRadioButton::toggled, this, &PriceAdjustmentsDialog::UpdateControls);
    }
    connect(ok_, &QPushButton::clicked, this, &PriceAdjustmentsDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    // No radio button is checked at the start, so this first call disables both lists and gives
    // the still empty labels their text.
    UpdateControls();
}

// The percent wording also stands while neither kind is checked.
void PriceAdjustmentsDialog::UpdateControls() {
    departments_->setEnabled(by_department_->isChecked());
    categories_->setEnabled(by_category_->isChecked());
    const bool amount = by_amount_->isChecked();
    increase_label_->setText(amount ? QStringLiteral("Price Increase$:")
                                    : QStringLiteral("Price Increase% :"));
    decrease_label_->setText(amount ? QStringLiteral("Price Decrease$:")
                                    : QStringLiteral("Price Decrease% :"));
}

// With no scope button checked the scope stays kNone, which lets CheckPriceAdjustment() see that
// nothing was chosen. A list without a current entry leaves chosen_name empty.
PriceAdjustment PriceAdjustmentsDialog::Adjustment() const {
    PriceAdjustment adjustment;
    if (all_->isChecked()) {
        adjustment.scope = PriceScope::kAllItems;
    } else if (by_department_->isChecked()) {
        adjustment.scope = PriceScope::kDepartment;
        if (departments_->currentIndex() >= 0) {
            adjustment.chosen_name = ui::CheckedToStored(departments_->currentText());
        }
    } else if (by_category_->isChecked()) {
        adjustment.scope = PriceScope::kCategory;
        if (categories_->currentIndex() >= 0) {
            adjustment.chosen_name = ui::CheckedToStored(categories_->currentText());
        }
    }
    // False for percent and also while neither kind is checked, in line with the labels. The flag
    // decides how the amounts count: an increase of 5 on a price of 10.00 gives 15.00 by amount
    // but 10.50 by percent.
    adjustment.by_amount = by_amount_->isChecked();
    adjustment.increase = ui::CheckedToStored(increase_->GetText());
    adjustment.decrease = ui::CheckedToStored(decrease_->GetText());
    return adjustment;
}

// A failed check returns with the dialog still open and the entries in place, whereas answering No
// to the confirmation closes it.
void PriceAdjustmentsDialog::accept() {
    if (const std::optional<std::string> failure = CheckPriceAdjustment(Adjustment())) {
        ShowMessage({*failure, ""}, this);
        return;
    }
    if (ui::Messages().AskYesNo(QStringLiteral("Are you sure you wish to adjust the prices?"),
                                QStringLiteral("Confirm Change"), this)) {
        QDialog::accept();
    } else {
        QDialog::reject();
    }
}

}  // namespace varnly::backoffice
