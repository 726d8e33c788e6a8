/*
 * Wraps one engine recordset from creation through filtering to opening, and closes it in the
 * destructor. The id is kept as soon as creation succeeds, so a failed filter or open still leaves
 * a recordset that can report its error.
 */
#include "tools/ScopedRecordset.h"

namespace varnly::tools {

ScopedRecordset::~ScopedRecordset() {
    if (id_ != 0) {
        engine_.RecordsetClose(id_);
    }
}

bool ScopedRecordset::Open(const std::string& table, const std::vector<WhereCondition>& where) {
    int id = 0;
    if (engine_.CreateRecordset(id) == 0) {
        return false;
    }
    id_ = id;
    for (const WhereCondition& condition : where) {
        if (engine_.RecordsetAddFilterColumn(id_, condition.column.c_str(), condition.op.c_str(),
                                             condition.value.c_str(), 0, 0) == 0) {
            return false;
        }
    }
    return engine_.RecordsetOpen(id_, table.c_str()) != 0;
}

std::string ScopedRecordset::LastError() const {
    std::string text;
    engine_.RecordsetGetLastError(id_, text);
    return text;
}

}  // namespace varnly::tools
