#pragma once

// Fonts of the painted controls, dialogs and printouts. The screens name their
// face "Ms Sans Serif"; on this system that name stands for one configured
// sans-serif face, so every control draws with the same one.

#include <QFont>
#include <QString>

namespace varnly::ui {

// The face name the screens use for their standard font.
inline constexpr const char* kStandardFaceName = "Ms Sans Serif";

// The family "Ms Sans Serif" maps to; "DejaVu Sans" unless configured.
QString SansSerifFamily();
// Configures the family; an empty name restores the default. Set it at
// start-up, before any control is painted.
void SetSansSerifFamily(const QString& family);

// The standard face at `pointSize`, bold or not. When the configured family is
// not installed, Qt's sans-serif fallback is used.
QFont StandardFont(int pointSize, bool bold = false);

// A font by the face name a screen gives: "Ms Sans Serif" (any case) becomes
// the configured family; any other face is asked for by its name with the
// sans-serif fallback.
QFont FontForFace(const QString& face, int pointSize, bool bold = false);

}  // namespace varnly::ui
