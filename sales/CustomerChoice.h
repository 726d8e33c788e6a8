#pragma once

#include <optional>
#include <string>

#include "shell/ScreenContext.h"

class QWidget;

namespace varnly::sales {

// The customer a document is made out to.
struct ChosenCustomer {
    std::string number;
    std::string name;  // first and last name
    bool taxable = true;
};

// "Select Customer" of the register and the return screen: the customer list
// ("Please select a customer"), whose "New" (for users allowed to add
// customers) enters and stores a new customer instead. Failures are shown
// here. Nothing when the list was cancelled or nothing could be stored.
std::optional<ChosenCustomer> ChooseCustomer(const shell::ScreenContext& context, QWidget* parent);

}  // namespace varnly::sales
