/*
 * Walks the states table once and collects one column; a caller cannot tell an unreadable table
 * from an empty one, since both give an empty list.
 */
#include "sales/StateAbbreviations.h"

#include "model/ScopedRecordset.h"
#include "model/StatesTable.h"

namespace varnly::sales {

std::vector<std::string> StateAbbreviations(dbaccess::DatabaseConnection& connection) {
    std::vector<std::string> abbreviations;
    model::ScopedRecordset states(connection);
    if (!states.Open(std::string(model::states::kTable))) {
        return abbreviations;
    }
    const std::string column(model::states::kAbbreviation);
    for (bool more = states.MoveFirst(); more; more = states.MoveNext()) {
        abbreviations.push_back(states.Get(column));
    }
    return abbreviations;
}

}  // namespace varnly::sales
