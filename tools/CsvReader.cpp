#include "tools/CsvReader.h"

#include <algorithm>

namespace varnly::tools {

namespace {

// Where an unquoted field ends: the first comma, line break or quote from `i`.
size_t UnquotedEnd(std::string_view text, size_t i) {
    while (i < text.size()) {
        const char c = text[i];
        if (c == ',' || c == '\n' || c == '\r' || c == '"') {
            break;
        }
        ++i;
    }
    return i;
}

}  // namespace

std::optional<std::vector<CsvRecord>> CsvReader::Read(std::string_view text) {
    error_.clear();
    std::vector<CsvRecord> records;
    const auto fail = [this](int line, size_t field, const char* what) {
        error_ = "line " + std::to_string(line) + ", column " + std::to_string(field) + ": " + what;
        return std::nullopt;
    };
    int line = 1;
    size_t i = 0;
    size_t width = 0;  // fields of the record before, to reserve for the next
    while (i < text.size()) {
        CsvRecord record{line, {}};
        record.fields.reserve(width);
        bool record_done = false;
        while (!record_done) {
            std::string field;
            const size_t field_number = record.fields.size() + 1;
            if (i < text.size() && text[i] == '"') {
                const int opened_on = line;
                ++i;
                for (;;) {
                    const size_t quote = text.find('"', i);
                    if (quote == std::string_view::npos) {
                        return fail(opened_on, field_number, "a quoted field is not closed");
                    }
                    const std::string_view part = text.substr(i, quote - i);
                    line += static_cast<int>(std::count(part.begin(), part.end(), '\n'));
                    field.append(part);
                    i = quote + 1;
                    if (i < text.size() && text[i] == '"') {
                        field += '"';
                        ++i;
                        continue;
                    }
                    break;
                }
                if (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n') {
                    return fail(line, field_number, "text after a closing quote");
                }
            } else {
                const size_t end = UnquotedEnd(text, i);
                if (end < text.size() && text[end] == '"') {
                    return fail(line, field_number, "a quote inside an unquoted field");
                }
                field.assign(text.substr(i, end - i));
                i = end;
            }
            record.fields.push_back(std::move(field));
            if (i < text.size() && text[i] == ',') {
                ++i;
                continue;
            }
            // End of the record: CRLF, LF or the end of the text.
            if (i < text.size() && text[i] == '\r') ++i;
            if (i < text.size() && text[i] == '\n') ++i;
            ++line;
            record_done = true;
        }
        width = record.fields.size();
        const bool empty_line = record.fields.size() == 1 && record.fields[0].empty();
        if (!empty_line) {
            records.push_back(std::move(record));
        }
    }
    return records;
}

}  // namespace varnly::tools
