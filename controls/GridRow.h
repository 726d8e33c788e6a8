#pragma once

#include <string>
#include <vector>

namespace varnly::controls {

// One row held by a grid: where it lives in the recordset and its cells.
struct GridRow {
    // Bound: the row's bookmark in the recordset. Unbound rows are addressed
    // by their index and leave it 0.
    int bookmark = 0;
    // The stored value of each column, in column order.
    std::vector<std::string> cells;
};

}  // namespace varnly::controls
