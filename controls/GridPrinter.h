#pragma once

#include <string>
#include <vector>

class QPrinter;

namespace varnly::controls {

class GridModel;

// Prints every row of a grid: bound grids every row of the recordset from the
// first, unbound grids the rows they hold. Each page starts with the company
// header (name, address, "city,state: zip", telephone, a rule), then the column
// titles and a rule, then one row per line; black on white.
class GridPrinter {
public:
    // The client width a grid's columns are scaled from when the grid has no
    // window.
    static constexpr int kDefaultClientWidth = 800;

    // Where a printed column lies across the page.
    struct PrintColumn {
        int column = 0;
        int left = 0;
        int right = 0;  // exclusive
    };

    // Columns placed from `left`, each its on-screen width times `scale`; a
    // column that would end past `right` and all after it are left out.
    static std::vector<PrintColumn> PlaceColumns(const std::vector<int>& widths, double scale,
                                                 int left, int right);

    // The header's city line: the city, ",", the state, ": " and the zip code.
    static std::string CityLine(const std::string& city, const std::string& state,
                                const std::string& zip);

    // Prints on `printer` (already chosen and set up); the columns are scaled
    // by the page width over `clientWidth`. Returns false when nothing was
    // printed: no columns, an unbound grid without rows, or a printer that
    // cannot be started.
    static bool Print(GridModel& grid, QPrinter& printer, int clientWidth);
};

}  // namespace varnly::controls
