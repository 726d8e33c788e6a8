#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varnly::dbaccess {

// The framing of the database server protocol, shared by the network client
// and the server.
//
// A request is STX, the command word, then "~" and one argument per argument,
// then ETX; nothing else travels (no length, no line end). A reply is STX,
// fields separated by "~", ETX: field 0 echoes the command word, field 1 is
// the status ("FAILED" in any case means failure) or, for a few commands, the
// first result. Texts are single bytes. This layout is the wire format that
// every client and server must speak; it never changes.
//
// Reading a reply follows fixed rules: outside a frame bytes are ignored; a
// second STX inside a frame does not restart it; 0x00 is dropped; at ETX the
// collected text is trimmed of blanks and split at runs of "~" (empty fields
// never appear) and every field is trimmed. A frame whose echo is not the one
// awaited is thrown away, which skips a late reply to an earlier request.
class WireCodec {
public:
    static constexpr char kFrameStart = '\x02';
    static constexpr char kFrameEnd = '\x03';
    static constexpr char kSeparator = '~';

    // A text that carries data (filter value, field value, find text, location
    // text) as it travels: every "~", STX and ETX becomes a blank, since none
    // of them can stand inside a field without changing the frame.
    static std::string DataText(std::string_view text);

    // The request frame. Names and ints go as they are, so an argument that
    // still holds "~", STX or ETX (a name that cannot travel) gives nullopt:
    // such a request is never sent.
    static std::optional<std::string> BuildRequest(std::string_view command,
                                                   const std::vector<std::string>& arguments);

    // A reply frame as a server sends it. Every field passes through DataText,
    // and an empty field travels as one blank: the reader drops empty fields
    // but keeps a blank one (trimmed to empty), so later fields keep their
    // places.
    static std::string BuildReply(std::string_view echo, const std::vector<std::string>& fields);

    // The fields of a frame's collected text, by the reading rules above.
    static std::vector<std::string> SplitReply(std::string_view collected);

    // Whether field 1 is "FAILED" in any case.
    static bool IsFailed(const std::vector<std::string>& fields);
    // Field `index` as text; empty when the reply has no such field.
    static std::string TextField(const std::vector<std::string>& fields, size_t index);
    // Field `index` read as a decimal integer the usual way (leading blanks,
    // a sign, digits up to the first other character; clamped to int). Empty or
    // missing gives 0.
    static int IntegerField(const std::vector<std::string>& fields, size_t index);
    // A request's number argument read strictly, as a server does: an
    // optional "+" or "-" sign and decimal digits, nothing else (no blanks),
    // within the range of long long.
    static bool ArgumentNumber(std::string_view text, long long& out);

    // Reading one reply: starts with nothing collected and outside a frame.
    void BeginReply();
    // Reads `bytes` until a frame whose field 0 equals `echo` (ignoring case)
    // ends, and returns how many bytes it used; the rest belongs to whatever
    // the peer sends next. When such a frame ended, `reply` holds its fields
    // (whatever its status); otherwise `reply` is left empty and every byte
    // was used.
    size_t Consume(std::string_view bytes, std::string_view echo,
                   std::optional<std::vector<std::string>>& reply);

private:
    std::string collected_;
    bool collecting_ = false;
};

}  // namespace varnly::dbaccess
