#pragma once

#include <QDialog>

#include <string>

#include "dbaccess/DatabaseConnection.h"
#include "sales/HistoryQuery.h"

class QPushButton;

namespace varnly::controls {
class DataGrid;
}

namespace varnly::sales {

class DateChoice;

// The Payment History, Refund History and Credits History dialogs: a grid of
// the rows dated within a range, the range's start (01/01/1970 at first) and
// end (today at first) each with a button that picks it in the calendar, the
// show buttons, and Close. Refund History can delete the current refund;
// Credits History can show one customer's credits and delete the current
// credit, giving its amount back to the customer's balance.
//
// The dialog holds at most one recordset, replaced (after committing it) by
// every show button; only the range's rows are read, a page at a time.
class HistoryDialog : public QDialog {
    Q_OBJECT

public:
    HistoryDialog(dbaccess::DatabaseConnection& connection, HistoryKind kind,
                  QWidget* parent = nullptr);

    // The dialog's number among the program's dialogs, and its caption.
    static int DialogNumber(HistoryKind kind);
    static QString Caption(HistoryKind kind);

    // "Show Payments", "Show Refunds" or "Show All Credits".
    void ShowAll();
    // "Show By Customer": the credits of an active customer chosen in a list.
    void ShowByCustomer();
    // "Delete Refund" and "Delete Credit": asked first, and only while rows
    // are shown.
    void DeleteRefund();
    void DeleteCredit();

    controls::DataGrid* Grid() const { return grid_; }
    DateChoice* StartDate() const { return start_; }
    DateChoice* EndDate() const { return end_; }
    QPushButton* ShowButton() const { return show_; }
    // Null where the dialog has no such button.
    QPushButton* ByCustomerButton() const { return by_customer_; }
    QPushButton* DeleteButton() const { return delete_; }
    QPushButton* CloseButton() const { return close_; }

private:
    // Replaces the rows by those of the range chosen (one customer's when
    // `customer_number` is not empty), committing the rows shown so far.
    void Show(const std::string& customer_number);
    // Opens `range` and binds the grid to it. A recordset shown before is
    // committed first when `commit`, else dropped with whatever it holds
    // uncommitted.
    void Open(const HistoryRange& range, bool commit);
    bool HasRows() const;
    // Removes the current row through the grid and commits it; a failure is
    // shown, and the rows are read again so that nothing uncommitted stays.
    bool DeleteCurrentRow();

    dbaccess::DatabaseConnection& connection_;
    HistoryKind kind_;
    HistoryRange shown_;
    controls::DataGrid* grid_;
    DateChoice* start_;
    DateChoice* end_;
    QPushButton* show_;
    QPushButton* by_customer_ = nullptr;
    QPushButton* delete_ = nullptr;
    QPushButton* close_;
};

}  // namespace varnly::sales
