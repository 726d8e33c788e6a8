#pragma once

#include <string>

#include "engine/ErrorText.h"

namespace varnly::shell {

// The engine's show-failures display of debug mode: every failure text the
// engine stores is shown in a message box through the message service, with
// an empty caption (so the program's title) and OK.
class MessageFailureDisplay : public engine::FailureDisplay {
public:
    void ShowFailure(const std::string& text) override;
};

}  // namespace varnly::shell
