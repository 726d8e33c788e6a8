/*
 * Converts between stored single-byte text and QString through the model's code page functions,
 * and refuses text that has no stored form. CheckStorable is meant to run before CheckedToStored,
 * which has no way to report a failure.
 */
#include "ui/StoredText.h"

#include <QList>

#include "model/CodePage.h"
#include "ui/MessageService.h"

namespace varnly::ui {

QString FromStored(std::string_view stored) {
    QString text;
    text.reserve(static_cast<qsizetype>(stored.size()));
    // The cast to unsigned char matters where char is signed: byte 0xE9 would otherwise arrive as
    // a negative number.
    for (const char byte : stored) {
        // Every character of the code page lies in the basic plane.
        text += QChar(static_cast<char16_t>(
            model::StoredByteToCodePoint(static_cast<unsigned char>(byte))));
    }
    return text;
}

std::optional<std::string> ToStored(const QString& text) {
    std::string stored;
    stored.reserve(static_cast<size_t>(text.size()));
    // toUcs4 joins surrogate pairs, so a character outside the basic plane is tested once as a
    // whole, not as two halves.
    for (const uint c : text.toUcs4()) {
        const std::optional<unsigned char> byte = model::CodePointToStoredByte(c);
        if (!byte) {
            return std::nullopt;
        }
        stored += static_cast<char>(*byte);
    }
    return stored;
}

std::string CheckedToStored(const QString& text) {
    // One unstorable character empties the whole result, which then looks like an empty entry.
    return ToStored(text).value_or(std::string());
}

std::optional<QString> FirstUnstorableCharacter(const QString& text) {
    for (const uint c : text.toUcs4()) {
        if (!model::CodePointToStoredByte(c)) {
            const char32_t character = c;
            return QString::fromUcs4(&character, 1);
        }
    }
    return std::nullopt;
}

const QString kUnstorableCharacterCaption = QStringLiteral("Invalid Character");

QString UnstorableCharacterMessage(const QString& character) {
    return QStringLiteral("The character \"%1\" cannot be stored in the database.").arg(character);
}

bool CheckStorable(std::initializer_list<QString> texts, QWidget* parent) {
    for (const QString& text : texts) {
        // Stops at the first failure, so at most one message appears per call.
        if (const std::optional<QString> character = FirstUnstorableCharacter(text)) {
            Messages().ShowMessage(UnstorableCharacterMessage(*character),
                                   kUnstorableCharacterCaption, MessageButtons::Ok,
                                   MessageIcon::Warning, parent);
            return false;
        }
    }
    return true;
}

}  // namespace varnly::ui
