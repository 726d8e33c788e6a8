/*
 * Computes where the parts of a grid lie and what a point hits. The constructor cuts the size into
 * bands, buttons and scroll track once; the other methods derive rows, thumb and hits from those
 * rectangles. FitColumns produces the column extents that HitTest later uses to turn an x into a
 * column. The thumb methods convert between row numbers and pixels in proportion to the track
 * height, rounding down. Right edges held as plain integers are exclusive, while QRect's right()
 * and bottom() are inclusive, hence the many additions of 1.
 */
#include "controls/GridLayout.h"

#include <algorithm>

namespace varnly::controls {

GridLayout::GridLayout(QSize size, GridMetrics metrics) : metrics_(metrics), size_(size) {
    const int w = size.width();
    const int h = size.height();
    const int bandsHeight = metrics.titleHeight + metrics.headerHeight + metrics.searchHeight +
                            kStatusHeight;
    const int minimumWidth = kLeftButtonWidth + kStatusHeight + kScrollBarWidth;
    // With the default metrics the size must exceed 52 by 94 pixels. The last test leaves room for
    // both scroll buttons between title and status band, and a positive row height keeps the
    // divisions by it valid.
    fits_ = w > minimumWidth && h > bandsHeight && metrics.rowHeight > 0 &&
            h - metrics.titleHeight - kStatusHeight >= 2 * kScrollButtonHeight;
    if (!fits_) return;

    const int dataRight = w - kScrollBarWidth;  // exclusive
    title_ = QRect(0, 0, w, metrics.titleHeight);
    header_ = QRect(0, title_.bottom() + 1, dataRight, metrics.headerHeight);
    search_ = QRect(0, header_.bottom() + 1, dataRight, metrics.searchHeight);
    status_ = QRect(0, h - kStatusHeight, w, kStatusHeight);
    // The data area takes whatever height the other bands leave: 206 pixels for a height of 300
    // with the default metrics.
    data_ = QRect(0, search_.bottom() + 1, dataRight, status_.top() - search_.bottom() - 1);
    left_button_ = QRect(0, status_.top(), kLeftButtonWidth, kStatusHeight);
    right_button_ = QRect(w - kStatusHeight, status_.top(), kStatusHeight, kStatusHeight);

    const int barTop = title_.bottom() + 1;
    const int barBottom = status_.top();  // exclusive
    up_button_ = QRect(dataRight, barTop, kScrollBarWidth, kScrollButtonHeight);
    down_button_ = QRect(dataRight, barBottom - kScrollButtonHeight, kScrollBarWidth,
                         kScrollButtonHeight);
    track_ = QRect(dataRight, up_button_.bottom() + 1, kScrollBarWidth,
                   down_button_.top() - up_button_.bottom() - 1);
    // A partial row does not count: 206 pixels at 16 per row give 12 rows and leave 14 pixels
    // over.
    rows_per_page_ = std::max(0, data_.height() / metrics.rowHeight);
}

QRect GridLayout::RowRect(int index) const {
    return QRect(data_.left(), data_.top() + index * metrics_.rowHeight, data_.width(),
                 metrics_.rowHeight);
}

int GridLayout::ThumbHeight(int rowCount, int rowsPerPage) const {
    const int track = track_.height();
    if (track <= 0) return 0;
    long long height = track;
    if (rowCount > 0) {
        // Widened before multiplying, since track times rows could overflow an int. A track of 200
        // with 10 of 50 rows on the page gives a thumb of 40.
        height = static_cast<long long>(track) * rowsPerPage / rowCount;
    }
    height = std::min<long long>(height, track);
    // The minimum comes after the cap and applies to tracks above 9 pixels, so the thumb still
    // cannot outgrow the track.
    if (track > 9) height = std::max<long long>(height, kMinimumThumb);
    return static_cast<int>(height);
}

int GridLayout::LowestThumbTop(int rowCount, int rowsPerPage) const {
    return track_.top() + track_.height() - ThumbHeight(rowCount, rowsPerPage);
}

QRect GridLayout::ThumbAt(int top, int rowCount, int rowsPerPage) const {
    const int height = ThumbHeight(rowCount, rowsPerPage);
    // clamp needs its lower bound not above the upper one; that holds because ThumbHeight never
    // exceeds the track.
    const int clamped = std::clamp(top, track_.top(), LowestThumbTop(rowCount, rowsPerPage));
    return QRect(track_.left(), clamped, track_.width(), height);
}

int GridLayout::ThumbTopForRow(int firstRow, int rowCount, int rowsPerPage) const {
    if (rowCount <= 0 || firstRow <= 1) return track_.top();
    // On a track of 200 pixels with 50 rows, row 21 lies 20 * 200 / 50 = 80 pixels down.
    const long long offset =
        static_cast<long long>(firstRow - 1) * track_.height() / rowCount;
    return std::min(track_.top() + static_cast<int>(offset),
                    LowestThumbTop(rowCount, rowsPerPage));
}

int GridLayout::RowNumberAtThumb(int top, int rowCount) const {
    if (track_.height() <= 0) return 1;
    const long long offset = std::max(0, top - track_.top());
    // Reverses the sum in ThumbTopForRow: 80 pixels down a track of 200 with 50 rows gives 80 * 50
    // / 200 + 1 = 21.
    return static_cast<int>(offset * rowCount / track_.height()) + 1;
}

ColumnFit GridLayout::FitColumns(std::vector<int>& widths, int first) const {
    return FitColumns(widths, first, data_.left(), data_.right() + 1);
}

ColumnFit GridLayout::FitColumns(std::vector<int>& widths, int first, int left, int right) {
    ColumnFit fit;
    const int areaWidth = right - left;
    const int count = static_cast<int>(widths.size());
    if (areaWidth <= 0 || first < 0 || first >= count) return fit;
    int x = left;
    for (int c = first; c < count; ++c) {
        // Written back to the caller's widths, so the narrowing remains for later calls. It also
        // means the first column always fits.
        widths[c] = std::min(widths[c], areaWidth);
        const int width = std::max(widths[c], 0);
        if (x + width <= right) {
            fit.extents.push_back({c, x, x + width});
            x += width;
            continue;
        }
        const int room = right - x;
        // Across 100 pixels, widths 40, 40 and 40 leave 20 for the third, less than the 28 it
        // needs, so the second is stretched to 100. A third column of 25 needs 17.5 and is shown
        // cut.
        if (room >= kShownShare * width || fit.extents.empty()) {
            fit.extents.push_back({c, x, right});
        } else {
            fit.extents.back().right = right;
        }
        fit.lastVisible = fit.extents.back().column;
        return fit;
    }
    // Every remaining column fits: the last one reaches the right edge.
    if (!fit.extents.empty()) {
        fit.extents.back().right = right;
        fit.lastVisible = fit.extents.back().column;
    }
    return fit;
}

int GridLayout::FirstColumnEndingAt(const std::vector<int>& widths, int last, int areaWidth) {
    if (last < 0 || last >= static_cast<int>(widths.size())) return 0;
    int first = last;
    // Caps widths as FitColumns does, but leaves the caller's vector alone. Widths 50, 60, 30 and
    // 40 with last 3 and an area of 100 give column 2: 40 + 30 fits, another 60 does not.
    int used = std::min(widths[last], areaWidth);
    while (first > 0 && used + std::min(widths[first - 1], areaWidth) <= areaWidth) {
        --first;
        used += std::min(widths[first], areaWidth);
    }
    return first;
}

GridHit GridLayout::HitTest(QPoint point, const ColumnFit& columns, int rowsShown,
                            QRect thumb) const {
    GridHit hit;
    if (!fits_ || !QRect(QPoint(0, 0), size_).contains(point)) return hit;
    auto columnAt = [&](int x) {
        for (const ColumnExtent& extent : columns.extents) {
            // The right edge is exclusive, so a border shared by two columns belongs to the
            // right-hand one.
            if (x >= extent.left && x < extent.right) return extent.column;
        }
        return -1;
    };
    // Both side buttons lie on the status band, so they must be tested before it or they would
    // never be hit.
    if (left_button_.contains(point)) {
        hit.area = GridArea::LeftButton;
    } else if (right_button_.contains(point)) {
        hit.area = GridArea::RightButton;
    } else if (status_.contains(point)) {
        hit.area = GridArea::Status;
    } else if (title_.contains(point)) {
        hit.area = GridArea::Title;
    } else if (up_button_.contains(point)) {
        hit.area = GridArea::UpButton;
    } else if (down_button_.contains(point)) {
        hit.area = GridArea::DownButton;
    } else if (track_.contains(point)) {
        if (thumb.contains(point)) {
            hit.area = GridArea::Thumb;
        } else {
            hit.area = point.y() < thumb.top() ? GridArea::TrackAbove : GridArea::TrackBelow;
        }
    } else if (header_.contains(point)) {
        hit.column = columnAt(point.x());
        hit.area = hit.column >= 0 ? GridArea::Header : GridArea::None;
    } else if (search_.contains(point)) {
        hit.column = columnAt(point.x());
        hit.area = hit.column >= 0 ? GridArea::Search : GridArea::None;
    } else if (data_.contains(point)) {
        const int index = (point.y() - data_.top()) / metrics_.rowHeight;
        // Points in the strip of a partial row at the bottom, or past the last row shown, count as
        // BelowRows. Unlike the header and search bands, a row hit is reported even when no column
        // lies under the point, with column -1.
        if (index < rowsShown && index < rows_per_page_) {
            hit.column = columnAt(point.x());
            hit.row = index;
            hit.area = GridArea::Row;
        } else {
            hit.area = GridArea::BelowRows;
        }
    }
    return hit;
}

}  // namespace varnly::controls
