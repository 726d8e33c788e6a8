#pragma once

// Superseded by ui/StoredText.h, whose ToStored refuses a character the code
// page cannot hold (check the entry with ui::CheckStorable first). Kept only
// for screens that have not moved yet: their unstorable characters still
// become "?".

#include <QList>

#include "ui/StoredText.h"

namespace varnly::shell {

using ui::FromStored;

inline std::string ToStored(const QString& text) {
    std::string stored;
    for (const uint c : text.toUcs4()) {
        const char32_t character = c;
        stored += ui::ToStored(QString::fromUcs4(&character, 1)).value_or("?");
    }
    return stored;
}

}  // namespace varnly::shell
