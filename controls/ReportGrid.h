#pragma once

#include <QWidget>

#include <optional>
#include <string>
#include <string_view>

#include "controls/ReportTables.h"

class QToolButton;

namespace varnly::controls {

// A painted, read-only report: a title and named tables of text cells (see
// ReportTables), drawn by ReportPainter. When the lines do not fit, it
// scrolls a line at a time with its own up and down buttons (held down they
// repeat), the wheel, and the keys Up, Down, Page Up, Page Down, Home and End.
class ReportGrid : public QWidget {
    Q_OBJECT

public:
    // How often a held scroll button repeats.
    static constexpr int kRepeatMs = 100;
    // Lines scrolled by one notch of the wheel.
    static constexpr int kWheelLines = 3;

    explicit ReportGrid(QWidget* parent = nullptr);

    // The operations of ReportTables; each repaints the grid.
    void SetTitle(std::string title);
    bool AddTable(std::string_view name, std::string title);
    bool AddColumn(std::string_view table, ReportColumn column);
    bool ClearTable(std::string_view table);
    int AddRow(std::string_view table);
    bool SetCell(std::string_view table, int row, std::string_view column, std::string text);
    std::optional<std::string> Cell(std::string_view table, int row, std::string_view column) const {
        return report_.Cell(table, row, column);
    }
    int FindRow(std::string_view table, std::string_view column, std::string_view text) const {
        return report_.FindRow(table, column, text);
    }

    const ReportTables& Report() const { return report_; }

    // The index of the first line shown (see ReportPainter::Lines), and the
    // furthest it goes for the current height.
    int FirstLine() const { return first_line_; }
    int LastFirstLine() const;
    void ScrollTo(int first_line);

    QToolButton* UpButton() const { return up_; }
    QToolButton* DownButton() const { return down_; }

    QSize sizeHint() const override { return {420, 300}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Changed();
    // The area the lines are drawn in: the widget less the button strip when
    // the buttons show.
    QRect LinesArea() const;
    int VisibleLines() const;
    void PlaceButtons();

    ReportTables report_;
    int first_line_ = 0;
    QToolButton* up_;
    QToolButton* down_;
};

}  // namespace varnly::controls
