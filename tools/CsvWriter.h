#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace varnly::tools {

// Writes rows as RFC 4180 CSV: fields separated by commas, each row ended by
// CRLF, and a field that holds a comma, a double quote, CR or LF enclosed in
// double quotes with its quotes doubled.
class CsvWriter {
public:
    explicit CsvWriter(std::ostream& out) : out_(out) {}

    void WriteRow(const std::vector<std::string>& fields);

    // One field as it appears in a row.
    static std::string Field(std::string_view text);

private:
    std::ostream& out_;
};

}  // namespace varnly::tools
