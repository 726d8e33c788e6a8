/*
 * Builds the fonts from one process-wide family setting, read at each call, so a font made before
 * a change keeps its old family.
 */
#include "ui/UiFonts.h"

namespace varnly::ui {
namespace {

const QString kDefaultFamily = QStringLiteral("DejaVu Sans");

QString& ConfiguredFamily() {
    static QString family = kDefaultFamily;
    return family;
}

QFont MakeFont(const QString& family, int pointSize, bool bold) {
    QFont font(family);
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(pointSize);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    return font;
}

}  // namespace

QString SansSerifFamily() { return ConfiguredFamily(); }

void SetSansSerifFamily(const QString& family) {
    // Trimmed first, so a name of blanks also restores the default.
    ConfiguredFamily() = family.trimmed().isEmpty() ? kDefaultFamily : family.trimmed();
}

QFont StandardFont(int pointSize, bool bold) {
    return MakeFont(ConfiguredFamily(), pointSize, bold);
}

QFont FontForFace(const QString& face, int pointSize, bool bold) {
    // Surrounding blanks and case are ignored: " MS SANS SERIF " still maps to the configured
    // family.
    if (face.trimmed().compare(QLatin1String(kStandardFaceName), Qt::CaseInsensitive) == 0) {
        return StandardFont(pointSize, bold);
    }
    return MakeFont(face.trimmed(), pointSize, bold);
}

}  // namespace varnly::ui
