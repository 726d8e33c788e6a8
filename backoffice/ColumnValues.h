#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace varnly::backoffice {

// A column's name (one of the names in model/*Table.h) and the text to store
// in it.
struct ColumnValue {
    ColumnValue(std::string_view column_name, std::string text)
        : column(column_name), value(std::move(text)) {}

    std::string column;
    std::string value;

    bool operator==(const ColumnValue&) const = default;
};

// Columns and their texts, in the order they are written.
using ColumnValues = std::vector<ColumnValue>;

// A message for the user: its text and the caption of its box (empty for the
// application's title).
struct UserMessage {
    std::string text;
    std::string caption;

    bool operator==(const UserMessage&) const = default;
};

}  // namespace varnly::backoffice
