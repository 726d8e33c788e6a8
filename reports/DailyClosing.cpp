/*
 * Adds up one day's rows from six tables and turns the sums into the text of a report.
 * ComputeDailyClosing goes through the tables one after another with ForEachRowOfDay, whose
 * callbacks add into a single DailyClosingFigures. DailyClosingLines then formats those figures
 * without touching the database. The sums stay uncut until they are shown, except the layaway
 * ones, which are cut after each payment.
 */
#include "reports/DailyClosing.h"

#include <algorithm>
#include <functional>

#include "model/InvoiceDetailTable.h"
#include "model/InvoiceHeaderTable.h"
#include "model/LayawayPaymentsTable.h"
#include "model/PurchasesTable.h"
#include "model/RefundsTable.h"
#include "model/ReturnsTable.h"
#include "model/ScopedRecordset.h"
#include "model/TextNumbers.h"
#include "model/YesNo.h"

namespace varnly::reports {
namespace {

using model::TextToNumber;

namespace layaway_payments = model::layaway_payments;
namespace purchases = model::purchases;
namespace returns = model::returns;

// Every table read here names its date column alike.
constexpr std::string_view kDate = model::invoice_header::kSDate;
// A date column renamed in one of these tables stops the build here, before ForEachRowOfDay could
// filter by a name the table lacks.
static_assert(kDate == model::refunds::kDate && kDate == returns::kSDate &&
              kDate == purchases::kSDate && kDate == layaway_payments::kSDate);

// Calls `row` for each of the table's rows dated `date`; nothing when the
// table cannot be opened.
void ForEachRowOfDay(dbaccess::DatabaseConnection& connection, std::string_view table,
                     const std::string& date,
                     const std::function<void(model::ScopedRecordset&)>& row) {
    // The recordset ends with this call, so `row` must copy what it needs and keep no reference to
    // it.
    model::ScopedRecordset rows(connection);
    // The filter is set before the table is opened. When either step fails `row` is not called,
    // and the caller's sum keeps its starting 0.
    if (!rows.Filter(kDate, "=", date) || !rows.Open(table)) return;
    for (bool more = rows.MoveFirst(); more; more = rows.MoveNext()) row(rows);
}

// The quantity column is a parameter because sales and returns name it differently; price and
// discount are read by the same names for both. The discount comes off once per row, not per unit:
// 3 x 10.00 with a discount of 5.00 gives 25.00.
double NetAmount(model::ScopedRecordset& row, std::string_view quantity) {
    namespace detail = model::invoice_detail;
    return TextToNumber(row.Get(quantity)) * TextToNumber(row.Get(detail::kUnitPrice)) -
           TextToNumber(row.Get(detail::kDiscountAmount));
}

// A shown amount read back, as the report adds to it.
double Cut(double amount) { return TextToNumber(model::DisplayMoney(amount)); }

}  // namespace

DailyClosingFigures ComputeDailyClosing(dbaccess::DatabaseConnection& connection,
                                        const std::string& date) {
    namespace detail = model::invoice_detail;
    DailyClosingFigures f;
    ForEachRowOfDay(connection, detail::kTable, date, [&f](model::ScopedRecordset& row) {
        f.sales += NetAmount(row, detail::kOrderQuantity);
        f.taxes += TextToNumber(row.Get(detail::kTaxAmount));
    });
    ForEachRowOfDay(connection, purchases::kTable, date, [&f](model::ScopedRecordset& row) {
        f.purchases +=
            TextToNumber(row.Get(purchases::kQuantity)) * TextToNumber(row.Get(purchases::kUnitCost));
    });
    ForEachRowOfDay(connection, returns::kTable, date, [&f](model::ScopedRecordset& row) {
        const double amount = NetAmount(row, returns::kReturnedQuantity);
        f.returns += amount;
        // The rate is a percentage and applies to the amount after discount: 50.00 at a rate of 8
        // adds 4.00.
        f.refunded_taxes += amount * TextToNumber(row.Get(returns::kTaxRate)) * 0.01;
    });
    ForEachRowOfDay(connection, model::refunds::kTable, date, [&f](model::ScopedRecordset& row) {
        f.refunds += TextToNumber(row.Get(model::refunds::kRefundAmount));
    });
    ForEachRowOfDay(connection, model::invoice_header::kTable, date,
                    [&f](model::ScopedRecordset& row) {
                        f.payments += TextToNumber(row.Get(model::invoice_header::kPaymentAmount));
                    });
    ForEachRowOfDay(connection, layaway_payments::kTable, date, [&f](model::ScopedRecordset& row) {
        // This leaves only the callback, so the loop goes on with the next payment.
        if (!model::IsYes(row.Get(layaway_payments::kActive))) return;
        const std::string type = row.Get(layaway_payments::kPaymentType);
        const double amount = TextToNumber(row.Get(layaway_payments::kPaymentAmount));
        auto& sums = f.layaway_payments;
        // A linear search in a vector keeps the types in the order they first occur, which a
        // sorted map would lose. The match is exact, so types that differ only in case get
        // separate lines.
        auto found = std::ranges::find(sums, type, &std::pair<std::string, double>::first);
        if (found == sums.end()) {
            sums.emplace_back(type, Cut(amount));
        } else {
            // Cutting at each step can differ from cutting once at the end: 1.239 twice gives
            // 1.23, then 2.469 cut to 2.46, while the whole sum 2.478 would show 2.47.
            found->second = Cut(found->second + amount);
        }
    });
    return f;
}

std::vector<DailyClosingLine> DailyClosingLines(const DailyClosingFigures& f) {
    const auto line = [](const char* item, double amount) {
        return DailyClosingLine{item, model::DisplayMoney(amount)};
    };
    std::vector<DailyClosingLine> lines = {
        line("Total Sales(Excluding Taxes)", f.sales),
        line("Total Taxes Charged On Sales", f.taxes),
        line("Total Purchases", f.purchases),
        line("Total Returns", f.returns),
        line("Total Refunded Taxes", f.refunded_taxes),
        line("Total Refunds", f.refunds),
        line("Total Payments", f.payments),
    };
    for (const auto& [type, amount] : f.layaway_payments) {
        lines.push_back({type + "(Layaway Payment)", model::DisplayMoney(amount)});
    }
    return lines;
}

std::string DailyClosingTitle(const std::string& date) {
    // A shorter text is shown as it stands, since substr throws when its start lies past the end.
    // From eight characters on, the first four are the year, the next two the month and the next
    // two the day.
    if (date.size() < 8) return "Closing Report for " + date;
    return "Closing Report for " + date.substr(4, 2) + "/" + date.substr(6, 2) + "/" +
           date.substr(0, 4);
}

}  // namespace varnly::reports
