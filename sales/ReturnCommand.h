#pragma once

namespace varnly::sales {

// What the user asks of the return screen by pressing one of its buttons. The
// numbers travel with the return view's command notification
// (WM_REGISTER_COMMAND) and never change.
enum class ReturnCommand : int {
    kSelectCustomer = 1,
    kNewOrder = 4,
    kViewOrder = 5,
    kEditItem = 6,
    kDeleteItem = 7,
    kSaveOrder = 8,
    kPrintOrder = 9,
    kReturnWithReceipt = 10,
    kReturnWithoutReceipt = 11,
};

// Whether the command works while a stored return is shown.
constexpr bool AllowedWhenReadOnly(ReturnCommand command) {
    return command == ReturnCommand::kNewOrder || command == ReturnCommand::kViewOrder ||
           command == ReturnCommand::kPrintOrder;
}

}  // namespace varnly::sales
