/*
 * Writes rows of text to the caller's stream as CSV, passing each value through the quoting step
 * before the commas and the line end go in.
 */
#include "tools/CsvWriter.h"

namespace varnly::tools {

std::string CsvWriter::Field(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        return std::string(text);
    }
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"') {
            // The text a"b comes out as "a""b".
            quoted += '"';
        }
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

void CsvWriter::WriteRow(const std::vector<std::string>& fields) {
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            out_ << ',';
        }
        out_ << Field(fields[i]);
    }
    out_ << "\r\n";
}

}  // namespace varnly::tools
