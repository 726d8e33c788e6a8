#pragma once

namespace varnly::sales {

// What the cashier asks the register page for, by pressing one of the
// register's buttons. The numbers travel with the register's command
// notification (WM_REGISTER_COMMAND) and never change.
enum class RegisterCommand : int {
    kSelectCustomer = 1,
    kNewOrder = 4,
    kViewOrder = 5,
    kAddItem = 6,
    kEditItem = 7,
    kDeleteItem = 8,
    kSaveOrder = 9,
    kPrintOrder = 10,
    kVoidOrder = 11,
};

// Whether the command works while a stored sale is shown.
constexpr bool AllowedWhenReadOnly(RegisterCommand command) {
    return command == RegisterCommand::kNewOrder || command == RegisterCommand::kViewOrder ||
           command == RegisterCommand::kPrintOrder || command == RegisterCommand::kVoidOrder;
}

}  // namespace varnly::sales
