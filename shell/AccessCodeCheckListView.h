#pragma once

#include <QRect>
#include <QTimer>
#include <QWidget>

#include <string>
#include <vector>

#include "shell/AccessCodeCheckList.h"

namespace varnly::shell {

// The painted check list of the Access Code Properties dialog: one row per
// permission, a 15-pixel check box at the left of each followed by its name,
// rows as high as the text plus 2 pixels, the selected row in the highlight
// colours. When the rows do not fit, two 18-pixel-wide scroll arrows at the
// right edge move the selection, repeating every 150 ms while held. What is
// checked, selected and scrolled lives in AccessCodeCheckList.
class AccessCodeCheckListView : public QWidget {
    Q_OBJECT

public:
    static constexpr int kCheckBoxWidth = 15;
    static constexpr int kArrowWidth = 18;
    static constexpr int kRepeatMs = 150;

    explicit AccessCodeCheckListView(QWidget* parent = nullptr);

    // Replaces the rows (all unchecked, the first selected) and repaints.
    void SetRows(std::vector<std::string> names);
    const AccessCodeCheckList& List() const { return list_; }
    // Changes made here are painted at the next repaint; call update().
    AccessCodeCheckList& List() { return list_; }

    int RowHeight() const;
    // Where a row is drawn: empty when it is outside the visible window.
    QRect RowRect(int row) const;
    // The scroll arrows; empty while every row fits.
    QRect UpArrowRect() const;
    QRect DownArrowRect() const;
    // Whether an arrow is held and repeating.
    bool IsRepeating() const { return repeat_.isActive(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // Width left for the rows: all of it, less the arrows when they show.
    int RowsWidth() const;
    void UpdateVisibleRows();
    void StepHeldArrow();

    AccessCodeCheckList list_;
    QTimer repeat_;
    int held_arrow_ = 0;  // -1 up, 1 down, 0 none
};

}  // namespace varnly::shell
