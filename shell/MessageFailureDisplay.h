#pragma once

#include <string>

#include "engine/ErrorText.h"

namespace varnly::shell {

// The engine's show-failures display of debug mode: every failure text the
// engine stores is shown in a message box through the message service.
class MessageFailureDisplay : public engine::FailureDisplay {
public:
    static constexpr const char* kCaption = "Database Error";

    void ShowFailure(const std::string& text) override;
};

}  // namespace varnly::shell
