#pragma once

#include <optional>
#include <string>

#include "sales/RegisterEntry.h"
#include "sales/Sale.h"
#include "sales/SaleTotals.h"

namespace varnly::sales {

// What the register view shows and edits, without the drawing: the sale, the
// entry row, and which line is selected and which is the first in view. Every
// change to the sale sets its modified flag; starting or loading a sale
// clears it.
class RegisterModel {
public:
    const Sale& CurrentSale() const { return sale_; }
    Sale& CurrentSale() { return sale_; }
    RegisterEntry& Entry() { return entry_; }
    const RegisterEntry& Entry() const { return entry_; }

    // No lines, the walk-in customer, no payment, taxable, not modified.
    void Clear();
    void SetHeader(std::string order_number, std::string date, std::string employee_number,
                   std::string note);
    void SetCustomer(std::string number, std::string name, bool taxable);
    void SetPayment(Payment payment);

    void AddLine(const LineValues& values);
    // Nothing (or false) for an index outside the lines.
    std::optional<LineValues> GetLine(int index) const;
    bool SetLine(int index, const LineValues& values);
    // Removes the selected line; the lines after it move up. False when none
    // is selected.
    bool DeleteSelectedLine();
    int LineCount() const { return static_cast<int>(sale_.lines.size()); }

    // The selected line; nothing when none is.
    std::optional<int> SelectedLine() const { return selected_; }
    // Selects a line (clamped into the lines), keeping it in view among
    // `visible_rows` rows.
    void Select(int index, int visible_rows);
    // Moves the selection by `delta` lines, stopping at the first and the last
    // line; with no selection a move down selects the first line.
    void MoveSelection(int delta, int visible_rows);
    int FirstVisible() const { return first_visible_; }

    bool IsChanged() const { return sale_.IsChanged(); }
    void ClearModified() { sale_.modified = false; }
    bool IsReadOnly() const { return sale_.read_only; }
    void SetReadOnly(bool read_only) { sale_.read_only = read_only; }

    // The totals, refreshing every line's discount amount.
    SaleTotals Totals() { return ComputeSaleTotals(sale_.lines, sale_.taxable, sale_.payment.amount); }

private:
    void KeepInView(int visible_rows);

    Sale sale_;
    RegisterEntry entry_;
    std::optional<int> selected_;
    int first_visible_ = 0;
};

}  // namespace varnly::sales
