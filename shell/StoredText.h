#pragma once

// Transitional: the pages below still store an unstorable character as "?";
// they move to ui/StoredText.h, which refuses it.

#include "ui/StoredText.h"

namespace varnly::shell {

using ui::FromStored;

inline std::string ToStored(const QString& text) {
    std::string stored;
    for (const QChar c : text) {
        stored += ui::ToStored(QString(c)).value_or("?");
    }
    return stored;
}

}  // namespace varnly::shell
