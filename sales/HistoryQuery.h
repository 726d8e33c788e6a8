#pragma once

#include <string>

#include "model/ScopedRecordset.h"

namespace varnly::sales {

// The three histories of the Miscellaneous menu.
enum class HistoryKind {
    kPayments,  // the payments of register sales, from invoice_header
    kRefunds,   // refunds
    kCredits,   // credits
};

// The rows a history shows: those whose sdate lies from `start` to `end`
// (YYYYMMDD, both included, compared as text), and for credits, when
// `customer_number` is not empty, only that customer's.
struct HistoryRange {
    std::string start = "19700101";
    std::string end;  // the dialogs start it at today
    std::string customer_number;
};

// The table a history reads.
std::string HistoryTable(HistoryKind kind);

// The grid's title over the range, its dates shown as MM/DD/YYYY:
// "Payments made from 01/01/1970 to 12/31/2024", "Refunds made during
// 01/01/1970-12/31/2024", "Credits issued to all customers during ...", or for
// one customer "Credits made to customer# 12 during ...".
std::string HistoryTitle(HistoryKind kind, const HistoryRange& range);

// Adds the range's filters to `rows` and opens it on the history's table.
// sdate is a key column, so only the range's rows are read. False when a step
// fails (the recordset's last error says why).
bool OpenHistory(model::ScopedRecordset& rows, HistoryKind kind, const HistoryRange& range);

}  // namespace varnly::sales
