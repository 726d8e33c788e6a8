/*
 * Stores the cut text, then looks through the option slot on each call, so a display put there
 * later still takes effect.
 */
#include "engine/ErrorText.h"

namespace varnly::engine {

void ErrorText::Set(std::string_view text) {
    text_.assign(text.substr(0, std::min(text.size(), kMaxLength)));
    if (display_ != nullptr && *display_ != nullptr) {
        (*display_)->ShowFailure(text_);
    }
}

}  // namespace varnly::engine
