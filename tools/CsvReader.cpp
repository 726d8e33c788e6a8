#include "tools/CsvReader.h"

namespace varnly::tools {

std::optional<std::vector<CsvRecord>> CsvReader::Read(std::string_view text) {
    error_.clear();
    std::vector<CsvRecord> records;
    const auto fail = [this](int line, size_t field, const char* what) {
        error_ = "line " + std::to_string(line) + ", column " + std::to_string(field) + ": " + what;
        return std::nullopt;
    };
    int line = 1;
    size_t i = 0;
    while (i < text.size()) {
        CsvRecord record{line, {}};
        std::string field;
        bool record_done = false;
        while (!record_done) {
            field.clear();
            const size_t field_number = record.fields.size() + 1;
            if (i < text.size() && text[i] == '"') {
                const int opened_on = line;
                ++i;
                for (;;) {
                    if (i >= text.size()) {
                        return fail(opened_on, field_number, "a quoted field is not closed");
                    }
                    const char c = text[i++];
                    if (c == '"') {
                        if (i < text.size() && text[i] == '"') {
                            field += '"';
                            ++i;
                            continue;
                        }
                        break;
                    }
                    if (c == '\n') ++line;
                    field += c;
                }
                if (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n') {
                    return fail(line, field_number, "text after a closing quote");
                }
            } else {
                while (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n') {
                    if (text[i] == '"') {
                        return fail(line, field_number, "a quote inside an unquoted field");
                    }
                    field += text[i++];
                }
            }
            record.fields.push_back(field);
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
        const bool empty_line = record.fields.size() == 1 && record.fields[0].empty();
        if (!empty_line) {
            records.push_back(std::move(record));
        }
    }
    return records;
}

}  // namespace varnly::tools
