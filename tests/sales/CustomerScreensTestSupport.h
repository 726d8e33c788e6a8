#pragma once

#include <QDialog>

#include <functional>
#include <string>

#include "WidgetDriver.h"
#include "model/ScopedRecordset.h"
#include "tests/model/ModelTestSupport.h"
#include "ui/ScriptedMessageService.h"

namespace varnly::sales::testing {

using varnly::testing::Click;
using varnly::testing::WhenModalShown;

// A retail database, a scripted message service and a picture folder for the
// customer screens.
class CustomerScreensTest : public model::testing::RetailDatabaseTest {
protected:
    // Answers the next modal dialog of type D with `fill`, then presses its
    // OK button (or Cancel when `cancel`).
    template <typename D>
    void Answer(std::function<void(D*)> fill, bool cancel = false) {
        WhenModalShown([fill, cancel](QWidget* modal) {
            auto* dialog = qobject_cast<D*>(modal);
            ASSERT_NE(dialog, nullptr);
            fill(dialog);
            if (dialog->isVisible()) Click(cancel ? dialog->CancelButton() : dialog->OkButton());
        });
    }
    // The message boxes shown so far as "caption|text".
    std::vector<std::string> Shown() const {
        std::vector<std::string> shown;
        for (const auto& box : messages_.MessageBoxes()) {
            shown.push_back((box.caption + "|" + box.text).toStdString());
        }
        return shown;
    }
    int Rows(const std::string& table) {
        model::ScopedRecordset rows(connection_);
        int count = -1;
        if (rows.Open(table)) connection_.RecordsetGetRowCount(rows.Id(), count);
        return count;
    }

    std::string image_folder_ = root_.File("images");
    ui::ScriptedMessageService messages_;
    ui::ScopedMessageService installed_{messages_};
};

}  // namespace varnly::sales::testing
