#pragma once

#include <string>
#include <vector>

#include "dbaccess/DatabaseConnection.h"

namespace varnly::reports {

// The figures of one day's closing: each sum over the rows of a table whose
// sdate is the day.
struct DailyClosingFigures {
    double sales = 0;           // invoice_detail: orderquantity x unitprice - discountamount
    double taxes = 0;           // invoice_detail: taxamount
    double purchases = 0;       // purchases: quantity x unitcost
    double returns = 0;         // returns: returnedquantity x unitprice - discountamount
    double refunded_taxes = 0;  // returns: that amount x taxrate / 100
    double refunds = 0;         // refunds: refundamount
    double payments = 0;        // invoice_header: paymentamount
    // The active layaway payments by payment type, in the order the types
    // first occur. Each amount is the running sum cut to two decimals after
    // every payment, as the report shows it.
    std::vector<std::pair<std::string, double>> layaway_payments;
};

// One line of the report: its item and its amount as shown (cut to two
// decimals).
struct DailyClosingLine {
    std::string item;
    std::string amount;
    bool operator==(const DailyClosingLine&) const = default;
};

// Reads a day's figures. A table that cannot be opened, or has no rows for the
// day, gives 0: the report shows no messages.
DailyClosingFigures ComputeDailyClosing(dbaccess::DatabaseConnection& connection,
                                        const std::string& date);

// The report's lines: the seven totals in their fixed order, then one line
// per layaway payment type, its item the type followed by "(Layaway Payment)".
std::vector<DailyClosingLine> DailyClosingLines(const DailyClosingFigures& figures);

// "Closing Report for MM/DD/YYYY" for a date stored as YYYYMMDD.
std::string DailyClosingTitle(const std::string& date);

}  // namespace varnly::reports
