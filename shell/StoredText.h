#pragma once

// Database values are single-byte texts; screens show them as Latin-1, so
// that one character on screen is one stored byte and a column's length is a
// field's length.

#include <QString>

#include <string>

namespace varnly::shell {

inline QString FromStored(const std::string& text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string ToStored(const QString& text) { return text.toLatin1().toStdString(); }

}  // namespace varnly::shell
