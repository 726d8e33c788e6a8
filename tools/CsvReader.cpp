/*
 * Splits CSV text into records, keeping its place in at_ and line_ between calls. Read restarts
 * the reader and collects what Next delivers, while Next skips empty lines and leaves the parsing
 * to ReadRecord. Once error_ is set Next returns false, as it does at the end of the text, so only
 * the error tells the two apart.
 */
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

bool CsvReader::Fail(int line, size_t field, const char* what) {
    error_ = "line " + std::to_string(line) + ", column " + std::to_string(field) + ": " + what;
    return false;
}

std::optional<std::vector<CsvRecord>> CsvReader::Read(std::string_view text) {
    *this = CsvReader(text);
    std::vector<CsvRecord> records;
    CsvRecord record;
    while (Next(record)) {
        records.push_back(record);
    }
    if (!error_.empty()) {
        return std::nullopt;
    }
    return records;
}

bool CsvReader::Next(CsvRecord& record) {
    while (error_.empty() && at_ < text_.size()) {
        if (!ReadRecord(record)) {
            return false;
        }
        // A line holding just "" counts as empty too, since the quotes are gone by now. A lone
        // comma makes two fields and is kept.
        const bool empty_line = record.fields.size() == 1 && record.fields[0].empty();
        if (!empty_line) {
            return true;
        }
    }
    return false;
}

bool CsvReader::ReadRecord(CsvRecord& record) {
    const std::string_view text = text_;
    size_t& i = at_;
    record.line = line_;
    size_t count = 0;  // fields read; record.fields may hold more from the record before
    for (;;) {
        if (count == record.fields.size()) {
            record.fields.emplace_back();
        }
        std::string& field = record.fields[count];
        field.clear();
        const size_t field_number = ++count;
        if (i < text.size() && text[i] == '"') {
            // An unclosed quote swallows the rest of the text, so the error names the line where
            // it opened.
            const int opened_on = line_;
            ++i;
            for (;;) {
                const size_t quote = text.find('"', i);
                if (quote == std::string_view::npos) {
                    return Fail(opened_on, field_number, "a quoted field is not closed");
                }
                const std::string_view part = text.substr(i, quote - i);
                // Counting only '\n' makes a CRLF inside quotes one line.
                line_ += static_cast<int>(std::count(part.begin(), part.end(), '\n'));
                field.append(part);
                i = quote + 1;
                // A doubled quote stands for one: "a""b" appends a, a quote, then b.
                if (i < text.size() && text[i] == '"') {
                    field += '"';
                    ++i;
                    continue;
                }
                break;
            }
            if (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n') {
                return Fail(line_, field_number, "text after a closing quote");
            }
        } else {
            const size_t end = UnquotedEnd(text, i);
            if (end < text.size() && text[end] == '"') {
                return Fail(line_, field_number, "a quote inside an unquoted field");
            }
            field.assign(text.substr(i, end - i));
            i = end;
        }
        if (i < text.size() && text[i] == ',') {
            // Another field must follow, even at the end of the text: "a," gives a and an empty
            // field.
            ++i;
            continue;
        }
        // End of the record: CRLF, LF or the end of the text.
        if (i < text.size() && text[i] == '\r') ++i;
        if (i < text.size() && text[i] == '\n') ++i;
        ++line_;
        // Drops leftovers of a longer record before: after five fields, a record of three would
        // otherwise keep two old ones.
        record.fields.resize(count);
        return true;
    }
}

}  // namespace varnly::tools
