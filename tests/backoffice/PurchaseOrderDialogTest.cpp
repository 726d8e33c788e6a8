// The Purchase Order dialog driven like a user: new orders with the
// below-minimum proposal, lines through the item dialog, receiving, deleting,
// printing, finding an order and a second user's read-only view.

#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>

#include <gtest/gtest.h>

#include "BackOfficeWidgetTest.h"
#include "backoffice/PurchaseOrderDialog.h"
#include "backoffice/PurchaseOrderItemDialog.h"
#include "backoffice/PurchaseOrderStore.h"
#include "backoffice/PurchaseOrderView.h"
#include "controls/DataGrid.h"
#include "controls/EntryField.h"
#include "controls/SelectionDialog.h"
#include "tests/server/ServerProcess.h"

namespace varnly::backoffice {
namespace {

using varnly::testing::Click;
using varnly::testing::DoubleClick;
using varnly::testing::SaveScreenshot;
using varnly::testing::WhenModalShown;
using Answer = ui::MessageAnswer;

class PurchaseOrderDialogTest : public testing::BackOfficeWidgetTest {
protected:
    // ACME (5) sells WIDGET, and NEW VENDOR (6) sells nothing, which gives the tests one supplier
    // with a proposal and one without. The supplier list shows them in this order, so ChooseRow
    // uses row 0 for ACME and row 1 for NEW VENDOR.
    void SetUp() override {
        BackOfficeWidgetTest::SetUp();
        AddRow("suppliers", {{"identitysupplierno", "5"}, {"suppliername", "ACME SUPPLY"},
                             {"supplieraddress", "1 DOCK ROAD"}, {"suppliercity", "PORTVILLE"},
                             {"supplierstate", "OR"}, {"supplierzipcode", "97001"},
                             {"suppliertelephone", "(503) 555-0100"}, {"Active", "Y"}});
        AddRow("suppliers", {{"identitysupplierno", "6"}, {"suppliername", "NEW VENDOR"},
                             {"Active", "Y"}});
        AddRow("inventory", {{"identityitemno", "7"}, {"itemdescription", "WIDGET"},
                             {"currentinventory", "4"}, {"minquantity", "10"},
                             {"reorderlevel_aboveminimum", "5"}, {"orderedinventory", "0"},
                             {"Active", "Y"}, {"groupitem", "N"}});
        // Has no item_suppliers row, so it is not proposed for ACME. The tests add it by hand, and
        // a save that receives it has to create that row.
        AddRow("inventory", {{"identityitemno", "8"}, {"itemdescription", "GADGET"},
                             {"currentinventory", "5"}, {"Active", "Y"}, {"groupitem", "N"}});
        AddRow("item_suppliers", {{"identityitemno", "7"}, {"identitysupplierno", "5"},
                                  {"price", "2.00"}, {"discontinued", "N"}});
        context_.employee_no = "4";
    }

    // Reads the stock from the table, so it shows what was saved and not what the dialog currently
    // displays.
    std::string Stock(const std::string& item) {
        return Value("inventory", "identityitemno", item, "currentinventory");
    }

    // Picks row `row` (from 0) of the selection dialog titled `title`.
    static void ChooseRow(const QString& title, int row) {
        // Must be called before the click that opens the dialog, because a modal dialog holds up
        // the test until it closes. The handler runs after ChooseRow has returned, so title and
        // row are captured by value.
        WhenModalShown([title, row](QWidget* modal) {
            auto* list = qobject_cast<controls::SelectionDialog*>(modal);
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->windowTitle(), title);
            // Moves down from the first row, so row 0 needs no key press.
            for (int i = 0; i < row; ++i) varnly::testing::PressKey(list->Grid(), Qt::Key_Down);
            Click(list->OkButton());
        });
    }

    // Answers the item dialog with an item, quantities and a cost.
    static void EnterItem(const QString& item, const QString& ordered, const QString& received,
                          const QString& cost, const QString& screenshot = {}) {
        // Like ChooseRow, this only prepares the answer and has to come before the click. [=]
        // copies the strings, since the caller's temporaries are gone by the time the item dialog
        // appears.
        WhenModalShown([=](QWidget* modal) {
            auto* dialog = qobject_cast<PurchaseOrderItemDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), "Purchase Order Item");
            // With an empty item name the dialog keeps whatever item it already shows.
            if (!item.isEmpty()) {
                dialog->ItemList()->setCurrentIndex(dialog->ItemList()->findText(item));
            }
            dialog->OrderQuantityField()->setText(ordered);
            dialog->ReceivedQuantityField()->setText(received);
            dialog->UnitCostField()->SetText(cost);
            if (!screenshot.isEmpty()) SaveScreenshot(dialog, screenshot);
            Click(dialog->OkButton());
        });
    }
};

// One order taken through its whole life. Every stage relies on the rows, the stock and the button
// states left by the one before, so steps cannot be moved or dropped without recalculating the
// numbers that follow.
TEST_F(PurchaseOrderDialogTest, NewOrderIsProposedFilledSavedReceivedAndPrinted) {
    PurchaseOrderDialog dialog(context_);
    dialog.show();
    // With no order started there is nothing to add to, delete from, save or print.
    for (QPushButton* button : {dialog.AddItemButton(), dialog.DeleteItemButton(),
                                dialog.SaveButton(), dialog.PrintButton()}) {
        EXPECT_FALSE(button->isEnabled()) << button->text().toStdString();
    }

    // New Order for ACME, with WIDGET proposed: min 10 - stock 4 + reorder 5.
    ChooseRow(QStringLiteral("Please select a supplier"), 0);
    // Answers the below-minimum question, which appears once the supplier has been chosen. Answers
    // are queued ahead of the click for the same reason as the modal handlers.
    messages_.Press(Answer::Yes);
    Click(dialog.NewOrderButton());
    EXPECT_EQ(messages_.MessageBoxes().back().text.toStdString(),
              "Would you like the system to automatically load inventory items that are below "
              "minimum?");
    PurchaseOrderView* view = dialog.View();
    ASSERT_EQ(view->LineCount(), 1);
    EXPECT_EQ(view->Line(0)->order_quantity, "11");
    // The cost is the price in ACME's item_suppliers row for the item.
    EXPECT_EQ(view->Line(0)->unit_price, "2.00");
    EXPECT_EQ(view->Document().vendor.name, "ACME SUPPLY");
    EXPECT_TRUE(dialog.SaveButton()->isEnabled());
    SaveScreenshot(&dialog, QStringLiteral("purchase_order_new"));

    // A line by hand: the item dialog's checks first.
    WhenModalShown([](QWidget* modal) {
        auto* item = qobject_cast<PurchaseOrderItemDialog*>(modal);
        ASSERT_NE(item, nullptr);
        // The first OK is pressed with no item chosen. The second has GADGET but a blank quantity,
        // which counts as zero. The dialog stays open after each refusal, so the same handler can
        // go on and finally cancel.
        Click(item->OkButton());
        item->ItemList()->setCurrentIndex(item->ItemList()->findText("GADGET"));
        item->OrderQuantityField()->setText(" ");
        Click(item->OkButton());
        EXPECT_TRUE(item->isVisible());
        Click(item->CancelButton());
    });
    // The two message boxes come up while the handler above is running, so their answers have to
    // be queued before Add Item is clicked.
    messages_.Press(Answer::Ok).Press(Answer::Ok);
    Click(dialog.AddItemButton());
    const auto boxes = messages_.MessageBoxes();
    // Guards the size() - 2 below, which would wrap around to a huge index if fewer than two boxes
    // had been shown.
    ASSERT_GE(boxes.size(), 2u);
    EXPECT_EQ(boxes[boxes.size() - 2].text, "Please select an item.");
    EXPECT_EQ(boxes[boxes.size() - 2].caption, "Error");
    EXPECT_EQ(boxes.back().text, "Please enter an order quantity greater than zero.");
    EXPECT_EQ(boxes.back().caption, "Invalid order quantity");
    // Cancel leaves just the proposed line.
    EXPECT_EQ(view->LineCount(), 1);

    EnterItem("GADGET", "4", "4", "1.25", QStringLiteral("purchase_order_item_dialog"));
    Click(dialog.AddItemButton());
    ASSERT_EQ(view->LineCount(), 2);
    // GADGET was set up without a tax group, and its line carries "0".
    EXPECT_EQ(view->Line(1)->tax_group, "0");
    // Printing has to wait until the order is stored; the Save button behaves the other way round,
    // as the checks after the save show.
    EXPECT_FALSE(dialog.PrintButton()->isEnabled());
    SaveScreenshot(&dialog, QStringLiteral("purchase_order_with_lines"));

    Click(dialog.SaveButton());
    // The number is issued by the save, not when the order is started.
    EXPECT_EQ(view->Header().order_number, "1");
    EXPECT_FALSE(dialog.SaveButton()->isEnabled());
    EXPECT_TRUE(dialog.PrintButton()->isEnabled());
    // Stock moves by what was received, not by what was ordered. WIDGET has 11 ordered but 0
    // received and stays at 4, while GADGET goes from 5 to 5 + 4 = 9.
    EXPECT_EQ(Stock("7"), "4");
    EXPECT_EQ(Stock("8"), "9");
    EXPECT_EQ(Value("purchase_order", "identityitemno", "8", "receivedinfull"), "Y");
    EXPECT_EQ(Value("purchases", "identityitemno", "8", "quantity"), "4");
    // The save added a supplier row for GADGET with the cost typed into the dialog.
    EXPECT_EQ(Value("item_suppliers", "identityitemno", "8", "price"), "1.25");

    // Receiving: the WIDGET line's received quantity raised to 11.
    EnterItem("WIDGET", "11", "11", "2.00");
    // Opens the item dialog on the existing line, where the handler queued just before fills in
    // the new quantity.
    DoubleClick(view, view->LineRect(0).center());
    EXPECT_TRUE(dialog.IsChanged());
    Click(dialog.SaveButton());
    // The received quantity went from 0 to 11, so the stock goes from 4 to 15.
    EXPECT_EQ(Stock("7"), "15");
    EXPECT_EQ(Value("purchase_order", "identityitemno", "7", "receivedinfull"), "Y");

    // Deleting the GADGET line takes its goods back out.
    view->SelectLine(1);
    // Confirms the deletion question for the line selected above.
    messages_.Press(Answer::Yes);
    Click(dialog.DeleteItemButton());
    EXPECT_EQ(messages_.MessageBoxes().back().text, "Delete selected item?");
    EXPECT_EQ(messages_.MessageBoxes().back().caption, "Confirm Deletion");
    ASSERT_EQ(view->LineCount(), 1);
    // Deleting changes the order on screen; the goods leave the stock with this save. GADGET goes
    // from 9 back to 9 - 4 = 5 and its row is removed.
    Click(dialog.SaveButton());
    EXPECT_EQ(Stock("8"), "5");
    EXPECT_EQ(RowCount("purchase_order"), 1);

    const QString pdf = QString::fromStdString(root_.File("order.pdf"));
    // Sends the coming print job to a PDF file, so it has to be set before the Print button is
    // clicked.
    messages_.PrintToPdf(pdf);
    Click(dialog.PrintButton());
    const QString printed = varnly::testing::PdfText(pdf);
    // 22.00 is the WIDGET amount, 11 x 2.00. With GADGET deleted it is the only line of the order.
    for (const char* expected : {"PURCHASE ORDER", "Order#:", "Date:", "Vendor", "Ship-To",
                                 "ACME SUPPLY", "PORTVILLE, OR 97001", "Ordered", "Received",
                                 "Description", "Price", "Amount", "WIDGET", "22.00", "Total:"}) {
        EXPECT_TRUE(printed.contains(QString::fromLatin1(expected))) << expected;
    }
    EXPECT_FALSE(printed.contains("GADGET"));
    // Draws the page as a picture to look at. The exit code is not checked, so this step does not
    // decide whether the test passes.
    QProcess::execute(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                       QStringLiteral("-singlefile"), pdf,
                       QStringLiteral(VARNLY_SCREENSHOT_DIR "/purchase_order_printed_page")});

    // Everything is saved, so the dialog closes without asking; no answer is queued for it.
    Click(dialog.CloseButton());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(messages_.ScriptProblems().isEmpty())
        << messages_.ScriptProblems().join("; ").toStdString();
}

TEST_F(PurchaseOrderDialogTest, UnsavedChangesAreOfferedAndAVendorWithoutItemsIsExplained) {
    PurchaseOrderDialog dialog(context_);
    dialog.show();
    ChooseRow(QStringLiteral("Please select a supplier"), 1);
    // Yes asks for the proposal, and Ok closes the explanation that follows because NEW VENDOR has
    // no item_suppliers rows.
    messages_.Press(Answer::Yes).Press(Answer::Ok);
    Click(dialog.NewOrderButton());
    EXPECT_EQ(messages_.MessageBoxes().back().caption, "Information");
    EXPECT_TRUE(messages_.MessageBoxes().back().text.startsWith(
        "You have not specified this supplier as a supplier of any items"));
    EXPECT_EQ(dialog.View()->LineCount(), 0);

    // An unsaved line is what makes the next New Order ask about saving.
    EnterItem("WIDGET", "2", "0", "3.00");
    Click(dialog.AddItemButton());
    // Another New Order offers to save the changed one: No drops it.
    ChooseRow(QStringLiteral("Please select a supplier"), 0);
    // The first No drops the changed order, the second turns down the proposal for the new ACME
    // order. Swapping the situations would still press No twice, so the checks below look at the
    // texts as well.
    messages_.Press(Answer::No).Press(Answer::No);
    Click(dialog.NewOrderButton());
    const auto boxes = messages_.MessageBoxes();
    // The save question is the last box but one, since the below-minimum question came after it.
    EXPECT_EQ(boxes[boxes.size() - 2].text, "Save current invoice?");
    EXPECT_EQ(boxes[boxes.size() - 2].caption, "Confirm Save");
    EXPECT_EQ(RowCount("purchase_order"), 0);

    // Close with a change: Yes saves it.
    EnterItem("GADGET", "3", "1", "1.00");
    Click(dialog.AddItemButton());
    // Closing with an unsaved line asks once more, this time with its own text.
    messages_.Press(Answer::Yes);
    Click(dialog.CloseButton());
    EXPECT_EQ(messages_.MessageBoxes().back().text, "Save Changes?(Y/N)");
    // One row, for GADGET alone: the WIDGET line went with the dropped order. One of the three
    // ordered was received, so the stock is 5 + 1 = 6.
    EXPECT_EQ(RowCount("purchase_order"), 1);
    EXPECT_EQ(Stock("8"), "6");
    EXPECT_TRUE(messages_.ScriptProblems().isEmpty())
        << messages_.ScriptProblems().join("; ").toStdString();
}

TEST_F(PurchaseOrderDialogTest, FindOrderReportsAnOrderWithoutLines) {
    // A header with no purchase_order rows: the order shows up in the list but cannot be loaded.
    AddRow("purchase_order_header", {{"identityorderno", "3"}, {"identitysupplierno", "5"},
                                     {"sdate", "20261201"}});
    PurchaseOrderDialog dialog(context_);
    dialog.show();
    ChooseRow(QStringLiteral("Please select the order you wish to edit"), 0);
    messages_.Press(Answer::Ok);
    Click(dialog.FindOrderButton());
    EXPECT_EQ(LastMessage(), "Error retrieving invoice (4)");
    EXPECT_EQ(LastCaption(), "Error");
    // After a failed open the dialog falls back to read-only, so no line can be added to an order
    // that was not loaded.
    EXPECT_TRUE(dialog.IsReadOnly());
    EXPECT_FALSE(dialog.AddItemButton()->isEnabled());
}

TEST_F(PurchaseOrderDialogTest, TheCommandOpensTheDialog) {
    EXPECT_NE(shell::Screens().FindCommand(shell::CommandId::PurchaseOrders), nullptr);
}

// An order another user has open, over the database server.
TEST_F(PurchaseOrderDialogTest, ASecondUserSeesTheOpenOrderReadOnly) {
    {
        // Stores the order directly through a PurchaseOrderStore, without the dialog. The block
        // ends the store's life before its connection is closed below.
        PurchaseOrder order;
        order.order_date = "20261201";
        order.supplier_number = "5";
        order.lines = {PurchaseOrderLine{"7", "", "6", "6", "2.00", "0", "0"}};
        PurchaseOrderStore store(connection_, "4");
        ASSERT_EQ(store.Save(order, "20261201"), PurchaseOrderStore::SaveResult::kSaved);
    }
    // The test has to let go of the database before the server process opens the same path.
    connection_.Disconnect();
    server::testing::ServerProcess server;
    // Port 0 lets the system pick a free port; server.Port() tells which one it was.
    ASSERT_TRUE(server.Start({"--database", path_, "--port", "0"})) << server.Log();
    const auto connect = [&](dbaccess::DatabaseConnection& connection) {
        return connection.CreateSocketWindow(path_, "W", "127.0.0.1", server.Port()) == 1;
    };
    dbaccess::DatabaseConnection first_user;
    ASSERT_TRUE(connect(first_user));
    // The dialog's side reconnects through the server, so that both users meet there and one can
    // see the other's lock.
    ASSERT_TRUE(connect(connection_));
    {
        // Holds order 1 open for the length of this block. The store and the dialog are both gone
        // before the connections are closed after it.
        PurchaseOrderStore first(first_user, "9");
        PurchaseOrder held;
        ASSERT_EQ(first.Open("1", held), PurchaseOrderStore::OpenResult::kEditable);

        PurchaseOrderDialog dialog(context_);
        dialog.show();
        ChooseRow(QStringLiteral("Please select the order you wish to edit"), 0);
        messages_.Press(Answer::Ok);
        Click(dialog.FindOrderButton());
        EXPECT_EQ(LastMessage(), "Cannot lock order, will be open in read-only mode.");
        EXPECT_EQ(LastCaption(), "Warning");
        EXPECT_TRUE(dialog.IsReadOnly());
        // The other user's lock keeps the lines from being changed, not from
        // being read.
        ASSERT_EQ(dialog.View()->LineCount(), 1);
        const PurchaseOrderLine* line = dialog.View()->Line(0);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->item_number, "7");
        // The line was stored with an empty description, so this text was looked up from the item.
        EXPECT_EQ(line->description, "WIDGET");
        EXPECT_EQ(line->order_quantity, "6");
        EXPECT_EQ(line->received_quantity, "6");
        EXPECT_EQ(line->unit_price, "2.00");
        // Print is left out of the list, as it is not one of the buttons that change the order.
        for (QPushButton* button : {dialog.AddItemButton(), dialog.DeleteItemButton(),
                                    dialog.SaveButton()}) {
            EXPECT_FALSE(button->isEnabled()) << button->text().toStdString();
        }
        SaveScreenshot(&dialog, QStringLiteral("purchase_order_read_only"));
        // Editing a line does nothing: no item dialog opens.
        DoubleClick(dialog.View(), dialog.View()->LineRect(0).center());
        EXPECT_FALSE(dialog.IsChanged());
        Click(dialog.CloseButton());
    }
    first_user.Disconnect();
    connection_.Disconnect();
}

}  // namespace
}  // namespace varnly::backoffice
