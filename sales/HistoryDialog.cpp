/*
 * Lists payments, refunds or credits within a date range and lets refunds and credits be deleted.
 * The kind given to the constructor fixes columns, texts and buttons for the dialog's lifetime.
 * Both show commands end in Open, which commits the old rows, opens a new recordset and hands it
 * to the grid. Open also records the range in shown_, from which DeleteCurrentRow reloads when a
 * deletion cannot be committed. No rows are read until a show command runs, so the delete commands
 * check HasRows first.
 */
#include "sales/HistoryDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

#include "controls/DataGrid.h"
#include "controls/GridColumn.h"
#include "controls/SelectionDialog.h"
#include "model/CreditsTable.h"
#include "model/CustomersTable.h"
#include "model/InvoiceHeaderTable.h"
#include "model/RefundsTable.h"
#include "model/ScopedRecordset.h"
#include "model/TextNumbers.h"
#include "resources/ResourceIds.h"
#include "sales/CreditDeletion.h"
#include "sales/DateChoice.h"
#include "sales/NoticeDisplay.h"
#include "sales/RecordsetErrors.h"
#include "ui/MessageService.h"

namespace varnly::sales {

namespace {

namespace credits = model::credits;
namespace customers = model::customers;
namespace invoice_header = model::invoice_header;
namespace refunds = model::refunds;

// One grid column as constant data. The name and title are not owned, so they must refer to text
// that lives as long as the static tables below.
struct ColumnSpec {
    std::string_view name;
    const char* title;
    controls::GridAlignment alignment;
    controls::GridColumnKind kind;
};

// Number columns show 9 whole digits and 2 decimals; every column is read-only.
void AddColumns(controls::DataGrid& grid, HistoryKind kind) {
    using controls::kAlignLeft;
    using controls::kAlignRight;
    using controls::kGridDate;
    using controls::kGridLookup;
    using controls::kGridNumber;
    using controls::kGridText;
    static constexpr ColumnSpec kPayments[] = {
        {invoice_header::kSDate, "Payment\nDate", kAlignLeft, kGridDate},
        {invoice_header::kIdentityInvoiceNo, "Invoice\nNumber", kAlignLeft, kGridText},
        {invoice_header::kPaymentAmount, "Payment\nAmount", kAlignRight, kGridNumber},
        {invoice_header::kPaymentBy, "Payment\nMethod", kAlignLeft, kGridText},
    };
    static constexpr ColumnSpec kRefunds[] = {
        {refunds::kDate, "Refund Date", kAlignLeft, kGridDate},
        {refunds::kRefundAmount, "Refund Amount", kAlignRight, kGridNumber},
        {refunds::kRefundReason, "Reason", kAlignLeft, kGridText},
    };
    static constexpr ColumnSpec kCredits[] = {
        {credits::kDate, "Credit Date", kAlignLeft, kGridDate},
        {credits::kIdentityCustomerNo, "Customer#", kAlignLeft, kGridLookup},
        {credits::kCreditAmount, "Credit Amount", kAlignRight, kGridNumber},
        {credits::kCreditReason, "Reason", kAlignLeft, kGridText},
    };
    // The parameter is generic because the three tables are arrays of different lengths and
    // therefore of different types. The two decimals are passed for each column, whatever its
    // kind.
    const auto add = [&grid](const auto& columns, int width) {
        for (const ColumnSpec& c : columns) {
            grid.AddColumn({.name = std::string(c.name),
                            .title = QString::fromLatin1(c.title),
                            .width = width,
                            .alignment = c.alignment,
                            .kind = c.kind,
                            .decimals = 2});
        }
    };
    switch (kind) {
        case HistoryKind::kPayments:
            add(kPayments, 110);
            return;
        case HistoryKind::kRefunds:
            add(kRefunds, 100);
            return;
        case HistoryKind::kCredits:
            add(kCredits, 100);
            // Ties the credit's customer number to the customers table, naming its number column
            // as the match and its name column as the other value. It follows add, which creates
            // the column it refers to.
            grid.SetLookup(std::string(model::credits::kIdentityCustomerNo),
                           std::string(customers::kTable),
                           std::string(customers::kIdentityCustomerNo),
                           std::string(customers::kCustomerName), 0);
            return;
    }
}

// Credits leave the switch and take the final return, so every path yields a value while the
// switch still names each enumerator. DialogNumber and Caption follow the same pattern; a new kind
// needs a case in all of them, or it would pass for credits.
QString ShowButtonText(HistoryKind kind) {
    switch (kind) {
        case HistoryKind::kPayments:
            return QStringLiteral("Show Payments");
        case HistoryKind::kRefunds:
            return QStringLiteral("Show Refunds");
        case HistoryKind::kCredits:
            break;
    }
    return QStringLiteral("Show All Credits");
}

}  // namespace

int HistoryDialog::DialogNumber(HistoryKind kind) {
    switch (kind) {
        case HistoryKind::kPayments:
            return resources::kPaymentHistoryDialog;
        case HistoryKind::kRefunds:
            return resources::kRefundHistoryDialog;
        case HistoryKind::kCredits:
            break;
    }
    return resources::kCreditsHistoryDialog;
}

QString HistoryDialog::Caption(HistoryKind kind) {
    switch (kind) {
        case HistoryKind::kPayments:
            return QStringLiteral("Payment History");
        case HistoryKind::kRefunds:
            return QStringLiteral("Refund History");
        case HistoryKind::kCredits:
            break;
    }
    return QStringLiteral("Credits History");
}

HistoryDialog::HistoryDialog(dbaccess::DatabaseConnection& connection, HistoryKind kind,
                             QWidget* parent)
    : QDialog(parent),
      connection_(connection),
      kind_(kind),
      grid_(new controls::DataGrid(this)),
      start_(new DateChoice(QStringLiteral("Select Start Date"), "19700101", this)),
      end_(new DateChoice(QStringLiteral("Select End Date"), model::TodayDateText(), this)),
      show_(new QPushButton(ShowButtonText(kind), this)),
      close_(new QPushButton(QStringLiteral("Close"), this)) {
    setWindowTitle(Caption(kind));
    AddColumns(*grid_, kind);

    auto* side = new QVBoxLayout;
    side->addWidget(new QLabel(QStringLiteral("Start Date:"), this));
    side->addWidget(start_);
    side->addWidget(new QLabel(QStringLiteral("End Date:"), this));
    side->addWidget(end_);
    side->addSpacing(12);
    side->addWidget(show_);
    connect(show_, &QPushButton::clicked, this, &HistoryDialog::ShowAll);
    // Only the buttons that suit the kind are created; the others keep their null initial value. A
    // payments dialog thus has neither, and callers of the button accessors must allow for null.
    if (kind == HistoryKind::kCredits) {
        by_customer_ = new QPushButton(QStringLiteral("Show By Customer"), this);
        delete_ = new QPushButton(QStringLiteral("Delete Credit"), this);
        side->addWidget(by_customer_);
        connect(by_customer_, &QPushButton::clicked, this, &HistoryDialog::ShowByCustomer);
        connect(delete_, &QPushButton::clicked, this, &HistoryDialog::DeleteCredit);
    } else if (kind == HistoryKind::kRefunds) {
        delete_ = new QPushButton(QStringLiteral("Delete Refund"), this);
        connect(delete_, &QPushButton::clicked, this, &HistoryDialog::DeleteRefund);
    }
    // Added here for both kinds, which places it below "Show By Customer" when that button exists.
    if (delete_ != nullptr) {
        side->addWidget(delete_);
    }
    side->addStretch();
    side->addWidget(close_);
    connect(close_, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(grid_, 1);
    layout->addLayout(side);
    resize(720, 420);
}

// An empty customer number stands for no restriction by customer.
void HistoryDialog::ShowAll() { Show({}); }

void HistoryDialog::ShowByCustomer() {
    controls::SelectionDialog choice(connection_, this);
    choice.SetTitle(QStringLiteral("Please select a customer"));
    choice.SetTable(std::string(customers::kTable));
    choice.AddFilter(std::string(customers::kActive), "=", "Y");
    choice.AddColumn(QStringLiteral("CustomerNo"), std::string(customers::kIdentityCustomerNo), 100);
    choice.AddColumn(QStringLiteral("Name"), std::string(customers::kCustomerName), 150);
    choice.AddColumn(QStringLiteral("Address"), std::string(customers::kCustomerAddress), 190);
    choice.SetKeyColumn(std::string(customers::kIdentityCustomerNo));
    // The empty key must be stopped here: Show takes an empty number to mean all customers, so
    // passing it on would list everyone's credits instead of one customer's.
    if (choice.exec() != QDialog::Accepted || choice.SelectedKey().empty()) {
        return;
    }
    Show(choice.SelectedKey());
}

void HistoryDialog::Show(const std::string& customer_number) {
    // The dates are read from the two choices at this moment, so changing a date has no effect on
    // the grid until a show button is pressed.
    Open({start_->Date(), end_->Date(), customer_number}, true);
}

void HistoryDialog::Open(const HistoryRange& range, bool commit) {
    // The commit has to come before Bind below replaces the recordset. DeleteCurrentRow passes
    // false because saving would retry the very deletion that has just failed.
    if (commit && HasRows()) {
        grid_->Save();
    }
    auto rows = std::make_unique<model::ScopedRecordset>(connection_);
    shown_ = range;
    // Until this succeeds the new recordset belongs only to this function. On failure it still
    // lives long enough to supply the error text, and the grid keeps its previous rows and title.
    if (!OpenHistory(*rows, kind_, range)) {
        ShowNotice(DatabaseErrorNotice(connection_, *rows), this, ui::MessageIcon::Error);
        return;
    }
    grid_->SetTitle(QString::fromStdString(HistoryTitle(kind_, range)));
    grid_->Bind(std::move(rows));
}

// The tests run from the weakest to the strongest: a recordset is bound, it was created, and the
// connection still knows its id. The number of rows is not examined, so this says that a recordset
// is usable, not that the range contained anything.
bool HistoryDialog::HasRows() const {
    const model::ScopedRecordset* rows = grid_->Recordset();
    return rows && rows->Created() && connection_.RecordsetIsConnected(rows->Id());
}

// True means that the row was both removed and committed; DeleteCredit passes this result on.
// Callers must have checked HasRows, since the failure path dereferences the grid's recordset.
bool HistoryDialog::DeleteCurrentRow() {
    if (!grid_->DeleteCurrentRow()) {
        return false;  // the grid has said why
    }
    if (grid_->Save()) {
        return true;
    }
    ShowNotice(DatabaseErrorNotice(connection_, *grid_->Recordset()), this,
               ui::MessageIcon::Error);
    // The deletion is still pending in the recordset: read the rows again
    // without it, so that no later commit stores it behind the user's back.
    Open(shown_, false);
    return false;
}

void HistoryDialog::DeleteRefund() {
    // HasRows comes first so that the question is not asked when there is nothing to delete.
    if (!HasRows() || !ui::Messages().AskYesNo(QStringLiteral("Delete selected refund?"),
                                               QStringLiteral("Confirm..."), this)) {
        return;
    }
    DeleteCurrentRow();
}

void HistoryDialog::DeleteCredit() {
    if (!HasRows() || !ui::Messages().AskYesNo(QStringLiteral("Delete selected credit?"),
                                               QStringLiteral("Confirm..."), this)) {
        return;
    }
    std::string customer_number;
    std::string amount;
    // Both values are read before the deletion, because afterwards the current row is no longer
    // this credit. If either cannot be read, nothing is deleted.
    if (!grid_->GetValue(std::string(model::credits::kIdentityCustomerNo), customer_number) ||
        !grid_->GetValue(std::string(model::credits::kCreditAmount), amount)) {
        return;
    }
    // The row's removal is handed over as a callback, so the function that receives the customer
    // and amount also decides when it runs and learns whether it worked. The sales:: prefix
    // reaches past the member of the same name.
    const CreditDeletion done =
        sales::DeleteCredit(connection_, customer_number, amount, [this] { return DeleteCurrentRow(); });
    if (done.notice) {
        ShowNotice(*done.notice, this, ui::MessageIcon::Error);
    }
}

}  // namespace varnly::sales
