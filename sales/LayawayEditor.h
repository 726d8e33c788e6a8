#pragma once

#include <optional>
#include <string>

#include "sales/Layaway.h"
#include "sales/Notice.h"

namespace varnly::sales {

// The layaway screen without its widgets: the layaway on screen, whether its
// lines changed since it was started, loaded or saved, and the rules of the
// item and payment commands. Checks return the message to show and change
// nothing; indexes out of range change nothing.
class LayawayEditor {
public:
    // Whether Create or View has put a layaway on screen.
    bool HasLayaway() const { return has_layaway_; }
    const Layaway& Current() const { return layaway_; }
    Layaway& Current() { return layaway_; }
    bool Modified() const { return modified_; }
    LayawayTotals Totals() const { return ComputeLayawayTotals(layaway_); }

    // A new layaway for the customer, without lines and number.
    void StartNew(std::string customer_number, std::string first_name, std::string last_name);
    // A stored layaway, as loaded.
    void Show(Layaway layaway);
    // After a successful save.
    void Saved() { modified_ = false; }

    void AddItem(const LayawayItem& item);
    void SetItem(size_t index, const LayawayItem& item);

    // Why the line may not be deleted (part of it delivered); nothing when it
    // may, after the user's confirmation.
    std::optional<Notice> CheckDeleteItem(size_t index) const;
    void DeleteItem(size_t index);

    // Deliver Item: "fully delivered" before the quantity is asked for.
    std::optional<Notice> CheckDeliver(size_t index) const;
    // Adds `entry` units to the line's delivered quantity. An entry below 1
    // does nothing; one that would deliver more than is on layaway is refused.
    std::optional<Notice> Deliver(size_t index, long long entry);

    // Add Payment: refused when nothing is left to pay.
    std::optional<Notice> CheckAddPayment() const;
    // Refused when `amount` exceeds the balance by more than a cent.
    std::optional<Notice> CheckPaymentAmount(const std::string& amount) const;
    void AddPayment(const std::string& date, const std::string& amount, const std::string& method,
                    const std::string& employee_number);
    // Keeps the payment with active "N", stamped with who deleted it.
    void DeletePayment(size_t index, const std::string& employee_number);

private:
    Layaway layaway_;
    bool has_layaway_ = false;
    bool modified_ = false;
};

// The first reason OK of the Layaway Item dialog is refused: no item, an
// ordered quantity below the delivered one, or one not above 0 (quantities
// read as whole numbers).
std::optional<Notice> CheckLayawayItem(const std::string& item_number,
                                       const std::string& ordered_quantity,
                                       const std::string& delivered_quantity);

// The balance message of a payment that is too large.
Notice PaymentExceedsBalance(double balance);

}  // namespace varnly::sales
