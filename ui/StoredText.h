#pragma once

// Stored text on screen: database values are single-byte Windows-1252 texts
// (model/CodePage.h), so that one character on screen is one stored byte and
// a column's length is a field's length in characters.

#include <QString>

#include <initializer_list>

#include <optional>
#include <string>
#include <string_view>

class QWidget;

namespace varnly::ui {

// A stored text as shown.
QString FromStored(std::string_view stored);

// A shown text as stored, or nothing when it holds a character the code page
// cannot store (the caller refuses the entry rather than store a "?").
std::optional<std::string> ToStored(const QString& text);

// A shown text as stored, for text already passed through CheckStorable or
// made only of stored text and digits; an unstorable text gives "".
std::string CheckedToStored(const QString& text);

// The first character of `text` the code page cannot store, or nothing when
// every character can be stored.
std::optional<QString> FirstUnstorableCharacter(const QString& text);

// The message that refuses an entry holding `character`, and its caption.
QString UnstorableCharacterMessage(const QString& character);
extern const QString kUnstorableCharacterCaption;

// Whether every character of each text can be stored. When one cannot, says
// so through the message service (UnstorableCharacterMessage, owned by
// `parent`) and returns false: the caller keeps the entry open.
bool CheckStorable(std::initializer_list<QString> texts, QWidget* parent = nullptr);

}  // namespace varnly::ui
