#pragma once

// Stored text on screen: database values are single-byte Windows-1252 texts
// (model/CodePage.h), so that one character on screen is one stored byte and
// a column's length is a field's length in characters.

#include <QString>

#include <optional>
#include <string>
#include <string_view>

namespace varnly::ui {

// A stored text as shown.
QString FromStored(std::string_view stored);

// A shown text as stored, or nothing when it holds a character the code page
// cannot store (the caller refuses the entry rather than store a "?").
std::optional<std::string> ToStored(const QString& text);

// The first character of `text` the code page cannot store, or nothing when
// every character can be stored.
std::optional<QString> FirstUnstorableCharacter(const QString& text);

}  // namespace varnly::ui
