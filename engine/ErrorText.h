#pragma once

#include <string>
#include <string_view>

namespace varnly::engine {

// Shows engine failures to the user when the engine's show-failures option is
// on. The engine knows no user interface; the application fills this in.
class FailureDisplay {
public:
    virtual ~FailureDisplay() = default;
    virtual void ShowFailure(const std::string& text) = 0;
};

// A last error text: the engine's own or one recordset's. Texts are cut to 255
// characters. When a display is attached through the engine's option, every
// text set here is also shown.
class ErrorText {
public:
    static constexpr size_t kMaxLength = 255;

    // `display` points at the engine's option slot: null or holding null means
    // failures are only stored.
    explicit ErrorText(FailureDisplay* const* display = nullptr) : display_(display) {}

    void Set(std::string_view text);
    const std::string& Text() const { return text_; }

private:
    std::string text_;
    FailureDisplay* const* display_;
};

}  // namespace varnly::engine
