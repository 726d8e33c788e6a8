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
//
// A fault is a quote inside an unquoted field, text after a closing quote, or
// a quoted field that never ends; Error() then names the line and the field
// (from 1).
class CsvReader {
public:
    CsvReader() = default;
    // For Next(): the text, which must outlive the reader.
    explicit CsvReader(std::string_view text) : text_(text) {}

    // The whole text at once; nothing when it is malformed.
    std::optional<std::vector<CsvRecord>> Read(std::string_view text);
    // The next record of the text given to the constructor, into `record`,
    // whose fields keep their storage from one record to the next. False at
    // the end of the text, and on a fault (Error() is then set).
    bool Next(CsvRecord& record);
    const std::string& Error() const { return error_; }

private:
    // Reads one record that may be an empty line.
    bool ReadRecord(CsvRecord& record);
    bool Fail(int line, size_t field, const char* what);

    std::string_view text_;
    size_t at_ = 0;
    int line_ = 1;
    std::string error_;
};

}  // namespace varnly::tools
