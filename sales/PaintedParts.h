#pragma once

// The pieces the painted sales screens (the register and the return invoice)
// are drawn from, so that both look alike: the company header, boxed fields,
// raised buttons and the list's arrow buttons.

#include <QColor>
#include <QRect>
#include <QString>

#include "sales/CompanyBlock.h"

class QPainter;

namespace varnly::sales {

inline const QColor kPaintedFace(212, 208, 200);
inline const QColor kPaintedSelection(58, 110, 165);
inline const QColor kPaintedGreyText(128, 128, 128);
inline const QColor kPaintedLabel(0, 0, 128);

// The logo (when the file exists) at the top left of `header`, the company's
// three lines beside it, and three labels with their values on the right,
// `row_height` apart.
void PaintCompanyHeader(QPainter& painter, const QRect& header, int row_height,
                        const QString& logo_path, const CompanyBlock& company,
                        const QString (&labels)[3], const QString (&values)[3]);

// A white box with a grey frame (blue while `active`) holding `text`; a caret
// before character `caret` when active and caret >= 0.
void PaintBox(QPainter& painter, const QRect& rect, const QString& text,
              Qt::Alignment alignment, bool active = false, int caret = -1);

// A raised button, sunken while pressed, its caption grey when disabled.
void PaintRaisedButton(QPainter& painter, const QRect& rect, const QString& caption,
                       bool sunken, bool enabled);

// A list's up or down arrow button, sunken while held.
void PaintArrowButton(QPainter& painter, const QRect& arrow, bool up, bool held);

}  // namespace varnly::sales
