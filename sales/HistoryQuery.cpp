/*
 * Translates a history kind and a range into a table, a title and a filtered recordset. The caller
 * supplies an unopened recordset; OpenHistory adds the filters first and opens it last.
 */
#include "sales/HistoryQuery.h"

#include "controls/CalendarMath.h"
#include "model/CreditsTable.h"
#include "model/InvoiceHeaderTable.h"
#include "model/RefundsTable.h"

namespace varnly::sales {

namespace {

// The three histories name their date column alike.
constexpr std::string_view kDateColumn = model::invoice_header::kSDate;
// OpenHistory filters all three tables by this one name. If a table's date column were renamed,
// compilation would stop here instead of a query failing at run time.
static_assert(kDateColumn == model::refunds::kDate && kDateColumn == model::credits::kDate);

}  // namespace

std::string HistoryTable(HistoryKind kind) {
    switch (kind) {
        case HistoryKind::kPayments:
            return std::string(model::invoice_header::kTable);
        case HistoryKind::kRefunds:
            return std::string(model::refunds::kTable);
        case HistoryKind::kCredits:
            break;
    }
    return std::string(model::credits::kTable);
}

std::string HistoryTitle(HistoryKind kind, const HistoryRange& range) {
    const std::string start = controls::DisplayDateText(range.start);
    const std::string end = controls::DisplayDateText(range.end);
    switch (kind) {
        case HistoryKind::kPayments:
            return "Payments made from " + start + " to " + end;
        case HistoryKind::kRefunds:
            return "Refunds made during " + start + "-" + end;
        case HistoryKind::kCredits:
            break;
    }
    // Only credits reach this point, so a customer number set for another kind does not alter its
    // title.
    if (!range.customer_number.empty()) {
        return "Credits made to customer# " + range.customer_number + " during " + start + "-" +
               end;
    }
    return "Credits issued to all customers during " + start + "-" + end;
}

bool OpenHistory(model::ScopedRecordset& rows, HistoryKind kind, const HistoryRange& range) {
    // Fixed-width YYYYMMDD text sorts in date order: "20240131" is below "20240201". A start later
    // than the end matches no row. The first filter that fails ends the chain, leaving its error
    // as the last one.
    if (!rows.Filter(kDateColumn, ">=", range.start) || !rows.Filter(kDateColumn, "<=", range.end)) {
        return false;
    }
    // The customer filter is limited to credits, so a number left in the range is ignored for the
    // other kinds.
    if (kind == HistoryKind::kCredits && !range.customer_number.empty() &&
        !rows.Filter(std::string(model::credits::kIdentityCustomerNo), "=",
                     range.customer_number)) {
        return false;
    }
    return rows.Open(HistoryTable(kind));
}

}  // namespace varnly::sales
