/*
 * Translates between lists of text fields and the framed form they travel in. BuildRequest and
 * BuildReply write frames, Consume picks replies out of a byte stream and cuts them up with
 * SplitReply, and the field readers interpret the outcome. A frame may arrive in pieces:
 * collected_ and collecting_ hold its state from one Consume to the next until BeginReply resets
 * them. Framing bytes have no escape, so text must be free of them before it is framed.
 */
#include "dbaccess/WireCodec.h"

#include <charconv>
#include <climits>

#include "dbaccess/WireCommands.h"

namespace varnly::dbaccess {

namespace {

// Strips spaces only, not tabs. The result is a view into the caller's text and lives no longer
// than that text.
std::string_view TrimBlanks(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    const size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

bool IsFramingByte(char c) {
    return c == WireCodec::kSeparator || c == WireCodec::kFrameStart || c == WireCodec::kFrameEnd;
}

}  // namespace

// Each framing byte becomes one space, so the length stays the same but the original byte cannot
// be recovered.
std::string WireCodec::DataText(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (IsFramingByte(c)) {
            c = ' ';
        }
    }
    return out;
}

// Refuses framing bytes where BuildReply replaces them, so data must pass through DataText first.
// The command is copied unchecked and must contain none.
std::optional<std::string> WireCodec::BuildRequest(std::string_view command,
                                                   const std::vector<std::string>& arguments) {
    std::string frame;
    frame.reserve(command.size() + 16 * arguments.size() + 2);
    frame += kFrameStart;
    frame += command;
    for (const std::string& argument : arguments) {
        for (char c : argument) {
            if (IsFramingByte(c)) {
                return std::nullopt;
            }
        }
        frame += kSeparator;
        frame += argument;
    }
    frame += kFrameEnd;
    return frame;
}

std::string WireCodec::BuildReply(std::string_view echo, const std::vector<std::string>& fields) {
    std::string frame;
    frame += kFrameStart;
    frame += DataText(echo);
    for (const std::string& field : fields) {
        frame += kSeparator;
        // SplitReply skips a field of no length, which would shift the indexes of those after it.
        // A blank holds the place and is trimmed back to empty on reading. An empty last field is
        // still lost when the whole text is trimmed, but TextField gives empty text past the end
        // too.
        frame += field.empty() ? std::string(" ") : DataText(field);
    }
    frame += kFrameEnd;
    return frame;
}

std::vector<std::string> WireCodec::SplitReply(std::string_view collected) {
    std::vector<std::string> fields;
    const std::string_view text = TrimBlanks(collected);
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(kSeparator, start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        if (end > start) {
            fields.emplace_back(TrimBlanks(text.substr(start, end - start)));
        }
        start = end + 1;
    }
    return fields;
}

// Field 0 is the echo and field 1 the status, so a reply with nothing but its echo does not count
// as failed.
bool WireCodec::IsFailed(const std::vector<std::string>& fields) {
    return fields.size() > 1 && EqualsIgnoringCase(fields[1], wire::kFailed);
}

std::string WireCodec::TextField(const std::vector<std::string>& fields, size_t index) {
    return index < fields.size() ? fields[index] : std::string();
}

bool WireCodec::ArgumentNumber(std::string_view text, long long& out) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    // from_chars does not accept a leading plus sign, so it is skipped here.
    if (begin != end && *begin == '+') {
        ++begin;
    }
    // The whole text must be the number: "12x" fails, though `out` may already hold 12, so use
    // `out` only after true.
    const auto [stop, error] = std::from_chars(begin, end, out);
    return begin != end && error == std::errc() && stop == end;
}

// Lenient where ArgumentNumber is strict: " -12abc" gives -12, and text without leading digits
// gives 0.
int WireCodec::IntegerField(const std::vector<std::string>& fields, size_t index) {
    if (index >= fields.size()) {
        return 0;
    }
    const std::string& text = fields[index];
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Holding the value at INT_MAX + 1 stops long digit strings from overflowing, yet leaves
        // room for INT_MIN. With a 32-bit int, "99999999999" gives 2147483647 and "-2147483648"
        // comes out exact.
        if (value > static_cast<long long>(INT_MAX) + 1) {
            value = static_cast<long long>(INT_MAX) + 1;
        }
    }
    if (negative) {
        value = -value;
    }
    if (value > INT_MAX) {
        return INT_MAX;
    }
    return value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

void WireCodec::BeginReply() {
    collected_.clear();
    collecting_ = false;
}

size_t WireCodec::Consume(std::string_view bytes, std::string_view echo,
                          std::optional<std::vector<std::string>>& reply) {
    reply.reset();
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == kFrameStart) {
            collecting_ = true;
        } else if (c == kFrameEnd) {
            std::vector<std::string> fields = SplitReply(collected_);
            collected_.clear();
            collecting_ = false;
            // A frame with another echo is dropped and the search goes on in the same bytes.
            if (!fields.empty() && EqualsIgnoringCase(fields[0], echo)) {
                reply = std::move(fields);
                return i + 1;
            }
        } else if (c != '\0' && collecting_) {
            collected_ += c;
        }
    }
    // No match yet: all bytes count as used, because the start of an unfinished frame is already
    // in collected_.
    return bytes.size();
}

}  // namespace varnly::dbaccess
