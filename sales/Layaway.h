#pragma once

#include <string>
#include <vector>

namespace varnly::sales {

// One item line of a layaway, as the layaway table stores it (quantities and
// money as text).
struct LayawayItem {
    std::string identityitemno;
    std::string description;
    std::string quantity;           // on layaway
    std::string deliveredquantity;  // handed over so far ("" for none)
    std::string unitprice;
    std::string taxrate;            // per cent

    bool operator==(const LayawayItem&) const = default;
};

// One payment line of a layaway. A deleted payment stays with active "N".
struct LayawayPayment {
    std::string sdate;  // YYYYMMDD
    std::string paymentamount;
    std::string paymenttype;
    std::string identityemployeeno;
    std::string active;  // "Y", or "N" once deleted

    // Whether it counts as tendered: anything but "N", ignoring case.
    bool Counts() const;

    bool operator==(const LayawayPayment&) const = default;
};

// The layaway on screen: its customer, its lines and, once saved, its number.
struct Layaway {
    std::string number;  // empty until the first save
    std::string customer_number;
    std::string customer_first_name;
    std::string customer_last_name;
    std::vector<LayawayItem> items;
    std::vector<LayawayPayment> payments;

    bool IsNew() const;
    // First name + " " + last name.
    std::string CustomerName() const;
};

// What the layaway comes to. Tax is on the full amount; delivered quantities
// play no part.
struct LayawayTotals {
    double total = 0;     // sum of quantity x price, plus rate x quantity x price / 100
    double tendered = 0;  // sum of the payments that count
    double Balance() const { return total - tendered; }  // may be negative

    // The three texts shown, rounded ("%0.2f").
    std::string TotalText() const;
    std::string TenderedText() const;
    std::string BalanceText() const;
};

LayawayTotals ComputeLayawayTotals(const Layaway& layaway);

}  // namespace varnly::sales
