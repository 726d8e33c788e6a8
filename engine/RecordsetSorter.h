#pragma once

#include <string>

namespace varnly::engine {

class Recordset;
class ResultRow;

// Reorders an open recordset's result set by one column, and finds the first row whose value in a column begins
// with a text (sorting by that column first unless the set is sorted by it).
// Neither touches the database files.
class RecordsetSorter {
public:
    explicit RecordsetSorter(Recordset& recordset) : recordset_(recordset) {}

    // Ascending, rows with equal values keep their order; descending, it is
    // reversed. Empty values sort first (as "!"). The current row becomes 1.
    int Sort(const char* column, bool ascending);
    int FindRow(const char* column, const char* text);

private:
    Recordset& recordset_;
};

}  // namespace varnly::engine
