#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varnly::controls {

// A colour of a report column, as red, green and blue from 0 to 255.
struct ReportColour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool operator==(const ReportColour&) const = default;
};

inline constexpr ReportColour kReportWhite{255, 255, 255};
inline constexpr ReportColour kReportBlack{0, 0, 0};
// The TOTALS row: light yellow behind dark red.
inline constexpr ReportColour kReportTotalsBackground{255, 255, 210};
inline constexpr ReportColour kReportTotalsText{128, 0, 0};

struct ReportColumn {
    std::string name;
    int width_share = 1;  // the column's part of the width, against the other columns' shares
    ReportColour background = kReportWhite;
    ReportColour text = kReportBlack;
    bool totalled = false;  // summed in the table's TOTALS row
};

struct ReportTable {
    std::string name;
    std::string title;
    std::vector<ReportColumn> columns;
    std::vector<std::vector<std::string>> rows;  // one cell per column

    // Whether the table has a TOTALS row: some column is totalled.
    bool HasTotals() const;
    // The column's index; nothing when it does not exist.
    std::optional<size_t> ColumnIndex(std::string_view name) const;
};

// What a ReportGrid shows: a title and a list of named tables of text cells.
// Table and column names are matched ignoring case and surrounding blanks.
// Plain data, so that reports fill and tests read it without a window.
class ReportTables {
public:
    const std::string& Title() const { return title_; }
    void SetTitle(std::string title) { title_ = std::move(title); }

    const std::vector<ReportTable>& Tables() const { return tables_; }
    // Null when no table has that name.
    const ReportTable* FindTable(std::string_view name) const;

    // False, changing nothing, when a table of that name exists.
    bool AddTable(std::string_view name, std::string title);
    // False when the table does not exist or already has the column. Rows
    // held so far get an empty cell for it.
    bool AddColumn(std::string_view table, ReportColumn column);
    // Removes the table's columns and rows; false when it does not exist.
    bool ClearTable(std::string_view table);
    // The index of a new row of empty cells; -1 when the table does not exist.
    int AddRow(std::string_view table);
    // False when the table, row or column does not exist.
    bool SetCell(std::string_view table, int row, std::string_view column, std::string text);
    // Nothing when the table, row or column does not exist.
    std::optional<std::string> Cell(std::string_view table, int row, std::string_view column) const;
    // The first row whose cell in the column equals `text` (exactly); -1 when
    // none does or the table or column does not exist.
    int FindRow(std::string_view table, std::string_view column, std::string_view text) const;

    // The sum of a column's cells read as numbers, for the TOTALS row.
    static double ColumnTotal(const ReportTable& table, size_t column);

private:
    ReportTable* Find(std::string_view name);

    std::string title_;
    std::vector<ReportTable> tables_;
};

}  // namespace varnly::controls
