#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varnly::tools {

// One record of a CSV text and the line it starts on (from 1).
struct CsvRecord {
    int line = 0;
    std::vector<std::string> fields;
};

// Reads RFC 4180 CSV: fields separated by commas, records ended by CRLF or
// LF, a field enclosed in double quotes may hold commas, quotes (doubled) and
// line breaks. A final line break is optional; empty lines are skipped.
class CsvReader {
public:
    // Nothing when the text is malformed; Error() then names the line and
    // the field (from 1): a quote inside an unquoted field, text after a
    // closing quote, or a quoted field that never ends.
    std::optional<std::vector<CsvRecord>> Read(std::string_view text);
    const std::string& Error() const { return error_; }

private:
    std::string error_;
};

}  // namespace varnly::tools
