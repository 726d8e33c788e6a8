/*
 * Ties one recordset id of the connection to the life of an object: the constructor obtains it,
 * the calls pass it on, the destructor closes it. When no recordset was created, the calls return
 * false or empty text without reaching the connection.
 */
#include "model/ScopedRecordset.h"

namespace varnly::model {

ScopedRecordset::ScopedRecordset(dbaccess::DatabaseConnection& connection)
    : connection_(connection) {
    int id = 0;
    // The id is taken over only on success; otherwise id_ stays 0, which Created() reads as no
    // recordset.
    if (connection_.CreateRecordset(id)) {
        id_ = id;
    }
}

ScopedRecordset::~ScopedRecordset() {
    if (Created()) {
        connection_.RecordsetClose(id_);
    }
}

bool ScopedRecordset::Filter(std::string_view column, std::string_view op,
                             std::string_view value) {
    return Created() && connection_.RecordsetAddFilterColumn(id_, std::string(column),
                                                             std::string(op), std::string(value),
                                                             0, 0);
}

bool ScopedRecordset::Open(std::string_view table) {
    return Created() && connection_.RecordsetOpen(id_, std::string(table));
}

bool ScopedRecordset::MoveFirst() { return Created() && connection_.RecordsetMoveFirst(id_); }
bool ScopedRecordset::MoveNext() { return Created() && connection_.RecordsetMoveNext(id_); }
bool ScopedRecordset::AddRow() { return Created() && connection_.RecordsetAddRow(id_); }
bool ScopedRecordset::Lock() { return Created() && connection_.RecordsetLockCurrentRecord(id_); }
bool ScopedRecordset::Unlock() {
    return Created() && connection_.RecordsetUnlockCurrentRecord(id_);
}
bool ScopedRecordset::Update() { return Created() && connection_.RecordsetUpdate(id_); }

std::string ScopedRecordset::Get(std::string_view column) {
    std::string value;
    if (!Created() || !connection_.RecordsetGetFieldValue(id_, std::string(column), value)) {
        // Drops whatever a failed read may have left in value. The caller gets the same empty text
        // for a failure as for an empty field.
        value.clear();
    }
    return value;
}

bool ScopedRecordset::Set(std::string_view column, std::string_view value) {
    return Created() &&
           connection_.RecordsetSetFieldValue(id_, std::string(column), std::string(value));
}

}  // namespace varnly::model
