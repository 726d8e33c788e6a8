#pragma once

#include <QComboBox>
#include <QPushButton>

#include <functional>
#include <string>

#include <QListWidget>

#include "WidgetDriver.h"
#include "backoffice/BackOfficeScreens.h"
#include "model/ScopedRecordset.h"
#include "shell/ScreenContext.h"
#include "shell/ScreenRegistry.h"
#include "shell/SetupPages.h"
#include "shell/SystemSetupDialog.h"
#include "tests/model/ModelTestSupport.h"
#include "ui/ScriptedMessageService.h"

namespace varnly::backoffice::testing {

// A retail database with the scripted message service installed, a screen
// context over it, and helpers that answer the modal dialogs a command opens.
class BackOfficeWidgetTest : public model::testing::RetailDatabaseTest {
protected:
    void SetUp() override {
        RetailDatabaseTest::SetUp();
        RegisterBackOfficeScreens(shell::Screens());
    }
    void TearDown() override {
        shell::Screens().Clear();
        RetailDatabaseTest::TearDown();
    }

    // Chooses a page of the System Setup dialog; the page as a P, or null.
    template <typename P>
    static P* Open(shell::SystemSetupDialog& dialog, shell::SetupPageId id) {
        dialog.PageList()->setCurrentRow(static_cast<int>(id));
        return qobject_cast<P*>(dialog.CurrentPage());
    }

    // Answers the next modal dialog, which must be a D, with `fill`, then
    // presses its OK button (or Cancel when `cancel`).
    template <typename D>
    static void Answer(std::function<void(D*)> fill, bool cancel = false) {
        varnly::testing::WhenModalShown([fill, cancel](QWidget* modal) {
            auto* dialog = qobject_cast<D*>(modal);
            ASSERT_NE(dialog, nullptr) << "another dialog is showing";
            fill(dialog);
            if (dialog->isVisible()) {
                varnly::testing::Click(cancel ? dialog->CancelButton() : dialog->OkButton());
            }
        });
    }

    // Selects the entry of a drop-down list that shows `name`.
    static void Choose(QComboBox* box, const QString& name) {
        const int index = box->findText(name);
        ASSERT_GE(index, 0) << name.toStdString();
        box->setCurrentIndex(index);
    }

    int RowCount(const std::string& table) {
        model::ScopedRecordset rows(connection_);
        int count = 0;
        if (!rows.Open(table) || !connection_.RecordsetGetRowCount(rows.Id(), count)) return -1;
        return count;
    }

    // The last message box's text, or "<none>".
    std::string LastMessage() const {
        const auto boxes = messages_.MessageBoxes();
        return boxes.empty() ? "<none>" : boxes.back().text.toStdString();
    }
    std::string LastCaption() const {
        const auto boxes = messages_.MessageBoxes();
        return boxes.empty() ? "<none>" : boxes.back().caption.toStdString();
    }

    // Catalogue rows most tests start from: tax group 1 "STATE" (7.50),
    // active department 1 "HARDWARE", stock category 1 "TOOLS".
    void AddReferenceRows() {
        AddRow("taxgroup", {{"identitysalestaxno", "1"}, {"groupname", "STATE"}, {"percent", "7.50"}});
        AddRow("department", {{"identitydeptno", "1"}, {"deptdescription", "HARDWARE"}, {"active", "Y"}});
        AddRow("categories", {{"identitycategoryno", "1"}, {"categorytype", "STOCK"}, {"categoryname", "TOOLS"}});
    }

    ui::ScriptedMessageService messages_;
    ui::ScopedMessageService installed_{messages_};
    shell::ScreenContext context_{connection_, "0", {}};
};

}  // namespace varnly::backoffice::testing
