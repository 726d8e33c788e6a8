#pragma once

#include <span>
#include <string>
#include <string_view>

namespace varnly::shell {

// A pay period: the one-letter code stored in generalsetup.payroll_period and
// the name the General Setup page shows for it.
struct PayrollPeriod {
    const char* code;
    const char* name;
};

// The eight periods in the order the period list shows them: Daily, Weekly,
// Bi-Weekly, Semi-Monthly, Monthly, Quarterly, Semi-Annually, Annually.
std::span<const PayrollPeriod> PayrollPeriods();

// The position of `code` (compared ignoring case) in PayrollPeriods(); -1 for
// an empty or unknown code.
int PayrollPeriodIndex(std::string_view code);

// The code at `index` of PayrollPeriods(); empty when the index is out of
// range (no period chosen).
std::string PayrollPeriodCode(int index);

}  // namespace varnly::shell
