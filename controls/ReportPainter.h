#pragma once

#include <QRect>

#include <cstddef>
#include <vector>

#include "controls/ReportTables.h"

class QPainter;
class QPaintDevice;

namespace varnly::controls {

// Draws the content of a report as a list of lines, top to bottom: the title,
// then for each table its title, its column titles, its rows and, when a
// column is totalled, its TOTALS row. The report grid on screen and printed
// reports draw with it, so that paper shows what the screen shows.
class ReportPainter {
public:
    enum class LineKind { kTitle, kTableTitle, kColumnTitles, kRow, kTotals };
    struct Line {
        LineKind kind = LineKind::kTitle;
        int table = -1;
        int row = -1;
        bool operator==(const Line&) const = default;
    };

    // The lines of `report` in the order they are drawn.
    static std::vector<Line> Lines(const ReportTables& report);

    // The height of a line drawn on `device` (its font's height with a margin).
    static int LineHeight(const Line& line, QPaintDevice* device);

    // Draws lines from `first` into `area` for as long as each fits whole, and
    // returns the index of the first line not drawn (lines.size() when all
    // were). At least one line is drawn when `first` is valid, so that a page
    // smaller than a line still makes progress.
    static size_t Paint(QPainter& painter, const ReportTables& report,
                        const std::vector<Line>& lines, size_t first, const QRect& area);

    // The index of the first line that lets the last line end inside a height
    // of `height`: the furthest the grid scrolls.
    static size_t LastFirstLine(const std::vector<Line>& lines, QPaintDevice* device, int height);
};

}  // namespace varnly::controls
