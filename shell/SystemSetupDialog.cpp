/*
 * Keeps the list's row, index_ and the live page in step. A row change reaches ShowPage, which
 * asks the page whether it can be left, saves and deletes it, then creates the next; OK takes the
 * same path without creating one. CanLeave has to come before SaveAndDropPage, because after that
 * the typed values are gone.
 */
#include "shell/SystemSetupDialog.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "shell/SetupPage.h"
#include "shell/SetupPages.h"

namespace varnly::shell {

SystemSetupDialog::SystemSetupDialog(dbaccess::DatabaseConnection& connection, QWidget* parent)
    : SystemSetupDialog(ScreenContext{connection}, parent) {}

SystemSetupDialog::SystemSetupDialog(ScreenContext context, QWidget* parent)
    : QDialog(parent),
      context_(std::move(context)),
      list_(new QListWidget(this)),
      ok_(new QPushButton(QStringLiteral("OK"), this)),
      area_(new QWidget(this)) {
    setWindowTitle(QStringLiteral("System Setup"));
    list_->addItems(SetupPageNames());
    list_->setFixedWidth(150);
    ok_->setDefault(true);

    auto* area_layout = new QVBoxLayout(area_);
    area_layout->setContentsMargins(0, 0, 0, 0);
    area_->setMinimumSize(620, 440);

    auto* left = new QVBoxLayout;
    left->addWidget(list_, 1);
    left->addWidget(ok_);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addWidget(area_, 1);

    // Shown before the signal is connected, so selecting the row afterwards does not call ShowPage
    // a second time.
    ShowPage(static_cast<int>(SetupPageId::kVendors));
    list_->setCurrentRow(index_);
    connect(list_, &QListWidget::currentRowChanged, this, &SystemSetupDialog::ShowPage);
    connect(ok_, &QPushButton::clicked, this, &SystemSetupDialog::SaveAndClose);
}

void SystemSetupDialog::ShowPage(int index) {
    if (index == index_ || index < 0) {
        return;
    }
    if (page_ != nullptr && !page_->CanLeave()) {
        // The page stays, with what was typed; so does its name in the list.
        const QSignalBlocker blocker(list_);
        // If page 5 refuses when row 7 is clicked, the list has already moved to 7 and is set back
        // to 5 here, without emitting currentRowChanged again.
        list_->setCurrentRow(index_);
        return;
    }
    // The delete in this call is immediate, so the old page's recordsets are released before the
    // next page opens its own.
    SaveAndDropPage();
    page_ = CreateSetupPage(index, context_, area_);
    index_ = index;
    if (page_ != nullptr) {
        area_->layout()->addWidget(page_);
        // A child added to a parent that is already on screen stays hidden until it is shown.
        page_->show();
    }
}

void SystemSetupDialog::SaveAndDropPage() {
    if (page_ != nullptr) {
        page_->Save();
        delete page_;
        page_ = nullptr;
    }
    index_ = -1;
}

void SystemSetupDialog::SaveAndClose() {
    if (page_ != nullptr && !page_->CanLeave()) {
        return;
    }
    SaveAndDropPage();
    accept();
}

}  // namespace varnly::shell
