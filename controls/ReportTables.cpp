/*
 * Holds a report's tables as text cells and changes or reads them by table and column name. Each
 * access by name goes through FindTable and ColumnIndex, which compare with SameName, so the
 * matching rule lives in one place. Tables must be added before their columns or rows, whereas
 * columns and rows may come in either order, because AddRow and AddColumn both keep one cell per
 * column.
 */
#include "controls/ReportTables.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "model/TextNumbers.h"

namespace varnly::controls {
namespace {

std::string_view Trimmed(std::string_view text) {
    // The cast matters: std::isspace is undefined for negative values, which a plain char above
    // 127 can become. The same goes for std::tolower below.
    const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

bool SameName(std::string_view a, std::string_view b) {
    a = Trimmed(a);
    b = Trimmed(b);
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace

bool ReportTable::HasTotals() const {
    return std::ranges::any_of(columns, [](const ReportColumn& c) { return c.totalled; });
}

std::optional<size_t> ReportTable::ColumnIndex(std::string_view column) const {
    for (size_t c = 0; c < columns.size(); ++c) {
        if (SameName(columns[c].name, column)) return c;
    }
    return std::nullopt;
}

const ReportTable* ReportTables::FindTable(std::string_view name) const {
    for (const ReportTable& table : tables_) {
        if (SameName(table.name, name)) return &table;
    }
    return nullptr;
}

ReportTable* ReportTables::Find(std::string_view name) {
    // Casting const away is valid here because this method is itself non-const, so the table found
    // is modifiable.
    return const_cast<ReportTable*>(std::as_const(*this).FindTable(name));
}

bool ReportTables::AddTable(std::string_view name, std::string title) {
    if (FindTable(name) != nullptr) return false;
    // Growing the vector may move the tables, so pointers obtained from FindTable earlier must not
    // be used after this.
    ReportTable& added = tables_.emplace_back();
    added.name = std::string(Trimmed(name));
    added.title = std::move(title);
    return true;
}

bool ReportTables::AddColumn(std::string_view table, ReportColumn column) {
    ReportTable* found = Find(table);
    if (found == nullptr || found->ColumnIndex(column.name)) return false;
    column.name = std::string(Trimmed(column.name));
    found->columns.push_back(std::move(column));
    // Keeps each row as long as the column list; SetCell and Cell index a row by column number
    // without checking its length.
    for (auto& row : found->rows) row.emplace_back();
    return true;
}

bool ReportTables::ClearTable(std::string_view table) {
    ReportTable* found = Find(table);
    if (found == nullptr) return false;
    // Columns and rows go together so that no row keeps cells for a removed column. The table's
    // name and title stay.
    found->columns.clear();
    found->rows.clear();
    return true;
}

int ReportTables::AddRow(std::string_view table) {
    ReportTable* found = Find(table);
    if (found == nullptr) return -1;
    // Builds the row with one empty string per column; a table without columns gets an empty row,
    // which AddColumn extends later.
    found->rows.emplace_back(found->columns.size());
    return static_cast<int>(found->rows.size()) - 1;
}

bool ReportTables::SetCell(std::string_view table, int row, std::string_view column,
                           std::string text) {
    ReportTable* found = Find(table);
    if (found == nullptr || row < 0 || row >= static_cast<int>(found->rows.size())) return false;
    const auto c = found->ColumnIndex(column);
    if (!c) return false;
    found->rows[row][*c] = std::move(text);
    return true;
}

std::optional<std::string> ReportTables::Cell(std::string_view table, int row,
                                              std::string_view column) const {
    const ReportTable* found = FindTable(table);
    if (found == nullptr || row < 0 || row >= static_cast<int>(found->rows.size())) {
        return std::nullopt;
    }
    const auto c = found->ColumnIndex(column);
    if (!c) return std::nullopt;
    return found->rows[row][*c];
}

int ReportTables::FindRow(std::string_view table, std::string_view column,
                          std::string_view text) const {
    const ReportTable* found = FindTable(table);
    if (found == nullptr) return -1;
    const auto c = found->ColumnIndex(column);
    if (!c) return -1;
    for (size_t r = 0; r < found->rows.size(); ++r) {
        if (found->rows[r][*c] == text) return static_cast<int>(r);
    }
    return -1;
}

double ReportTables::ColumnTotal(const ReportTable& table, size_t column) {
    double total = 0;
    for (const auto& row : table.rows) {
        // The table is passed in by the caller, so a row too short to have this column is skipped
        // instead of being read past its end.
        if (column < row.size()) total += model::TextToNumber(row[column]);
    }
    return total;
}

}  // namespace varnly::controls
