/*
 * Keeps one sale together with its selected line and the first line in view. Changes to header,
 * customer, payment or lines set the modified flag, while moving the selection leaves it alone.
 * Selection and scroll position are indices into the lines, so a deletion clamps both.
 */
#include "sales/RegisterModel.h"

#include <algorithm>

namespace varnly::sales {

// The order number, date, employee, note and read-only flag stay as they were.
void RegisterModel::Clear() {
    sale_.lines.clear();
    sale_.customer_number.clear();
    sale_.customer_name = "Walk-In Customer";
    sale_.payment = {};
    sale_.taxable = true;
    sale_.modified = false;
    selected_.reset();
    first_visible_ = 0;
}

void RegisterModel::SetHeader(std::string order_number, std::string date,
                              std::string employee_number, std::string note) {
    sale_.order_number = std::move(order_number);
    sale_.order_date = std::move(date);
    sale_.employee_number = std::move(employee_number);
    sale_.note = std::move(note);
    sale_.modified = true;
}

void RegisterModel::SetCustomer(std::string number, std::string name, bool taxable) {
    sale_.customer_number = std::move(number);
    sale_.customer_name = std::move(name);
    sale_.taxable = taxable;
    sale_.modified = true;
}

void RegisterModel::SetPayment(Payment payment) {
    sale_.payment = std::move(payment);
    sale_.modified = true;
}

void RegisterModel::AddLine(const LineValues& values) {
    sale_.lines.push_back(MakeSaleLine(values));
    sale_.modified = true;
}

std::optional<LineValues> RegisterModel::GetLine(int index) const {
    if (index < 0 || index >= LineCount()) return std::nullopt;
    return ValuesOf(sale_.lines[static_cast<size_t>(index)]);
}

bool RegisterModel::SetLine(int index, const LineValues& values) {
    if (index < 0 || index >= LineCount()) return false;
    sale_.lines[static_cast<size_t>(index)] = MakeSaleLine(values);
    sale_.modified = true;
    return true;
}

bool RegisterModel::DeleteSelectedLine() {
    // CurrentSale() hands out a mutable sale, so the lines can shrink behind a stored selection;
    // the bound protects the erase.
    if (!selected_ || *selected_ >= LineCount()) return false;
    sale_.lines.erase(sale_.lines.begin() + *selected_);
    sale_.modified = true;
    if (sale_.lines.empty()) {
        selected_.reset();
        first_visible_ = 0;
    } else {
        // The line that moved up takes the selection; deleting the last of five gives min(4, 3),
        // the new last line.
        selected_ = std::min(*selected_, LineCount() - 1);
        first_visible_ = std::min(first_visible_, LineCount() - 1);
    }
    return true;
}

void RegisterModel::Select(int index, int visible_rows) {
    if (sale_.lines.empty()) return;
    selected_ = std::clamp(index, 0, LineCount() - 1);
    KeepInView(visible_rows);
}

void RegisterModel::MoveSelection(int delta, int visible_rows) {
    if (sale_.lines.empty()) return;
    // Without a selection, either direction lands on the first line.
    Select(selected_ ? *selected_ + delta : 0, visible_rows);
}

void RegisterModel::KeepInView(int visible_rows) {
    visible_rows = std::max(visible_rows, 1);
    if (*selected_ < first_visible_) first_visible_ = *selected_;
    if (*selected_ >= first_visible_ + visible_rows) first_visible_ = *selected_ - visible_rows + 1;
}

}  // namespace varnly::sales
