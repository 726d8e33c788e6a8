#pragma once

// Colours and drawing shared by the month calendar and the date strip.

#include <QColor>
#include <QString>

class QPainter;
class QPalette;
class QRect;

namespace varnly::controls::calendar_painting {

inline const QColor kDarkBlue(35, 66, 101);
inline const QColor kTeal(0, 213, 213);
inline const QColor kDarkTeal(0, 192, 192);
inline const QColor kGrey(192, 192, 192);
inline const QColor kMaroon(128, 0, 0);
inline const QColor kNavy(0, 0, 128);
inline const QColor kLightYellow(255, 255, 200);

// The weekday letters from Sunday.
inline constexpr const char* kWeekdayLetters[7] = {"S", "M", "T", "W", "T", "F", "S"};
// The month names of the month cells, January first.
inline constexpr const char* kMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Fills `rect` with `fill` and draws `text` centred on it in `ink`.
void DrawCell(QPainter& painter, const QRect& rect, const QColor& fill, const QColor& ink,
              const QString& text);
// The same with a black frame around the cell.
void DrawFramedCell(QPainter& painter, const QRect& rect, const QColor& fill, const QColor& ink,
                    const QString& text);
// A raised push-button face with `text` centred in `ink`.
void DrawButtonFace(QPainter& painter, const QRect& rect, const QPalette& palette,
                    const QColor& ink, const QString& text);

}  // namespace varnly::controls::calendar_painting
