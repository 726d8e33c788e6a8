/*
 * Connects code that knows only the RecordsetAccess interface to a database connection. The
 * adapter stores nothing between calls, so whatever is remembered about a recordset sits behind
 * the connection under its id. Result codes go back to the caller as they come, and it is the
 * caller who has to check them.
 */
#include "controls/ConnectionRecordsetAccess.h"

namespace varnly::controls {

int ConnectionRecordsetAccess::IsConnected() { return connection_.IsConnected(); }

int ConnectionRecordsetAccess::RecordsetIsConnected(int id) {
    return connection_.RecordsetIsConnected(id);
}

int ConnectionRecordsetAccess::RecordsetMoveFirst(int id) {
    return connection_.RecordsetMoveFirst(id);
}

int ConnectionRecordsetAccess::RecordsetMoveNext(int id) {
    return connection_.RecordsetMoveNext(id);
}

int ConnectionRecordsetAccess::RecordsetMovePrev(int id) {
    return connection_.RecordsetMovePrev(id);
}

int ConnectionRecordsetAccess::RecordsetMoveLast(int id) {
    return connection_.RecordsetMoveLast(id);
}

// The adapter does not preset `bookmark`, so a caller that reads it without checking the result
// should give it a value first.
int ConnectionRecordsetAccess::RecordsetGetBookmark(int id, int& bookmark) {
    return connection_.RecordsetGetBookmark(id, bookmark);
}

int ConnectionRecordsetAccess::RecordsetSetBookmark(int id, int bookmark) {
    return connection_.RecordsetSetBookmark(id, bookmark);
}

int ConnectionRecordsetAccess::RecordsetGetFieldValue(int id, const std::string& column,
                                                      std::string& value) {
    return connection_.RecordsetGetFieldValue(id, column, value);
}

int ConnectionRecordsetAccess::RecordsetSetFieldValue(int id, const std::string& column,
                                                      const std::string& value) {
    return connection_.RecordsetSetFieldValue(id, column, value);
}

int ConnectionRecordsetAccess::RecordsetAddRow(int id) { return connection_.RecordsetAddRow(id); }

// `direction` is passed by reference, so the connection can change the caller's variable as well
// as read it.
int ConnectionRecordsetAccess::RecordsetDeleteCurrentRow(int id, int& direction) {
    return connection_.RecordsetDeleteCurrentRow(id, direction);
}

int ConnectionRecordsetAccess::RecordsetUpdate(int id) { return connection_.RecordsetUpdate(id); }

int ConnectionRecordsetAccess::RecordsetFindRow(int id, const std::string& column,
                                                const std::string& text) {
    return connection_.RecordsetFindRow(id, column, text);
}

// `ascending` stays an int on the way through and is not reduced to 0 or 1.
int ConnectionRecordsetAccess::RecordsetSort(int id, const std::string& column, int ascending) {
    return connection_.RecordsetSort(id, column, ascending);
}

int ConnectionRecordsetAccess::RecordsetGetRowCount(int id, int& count) {
    return connection_.RecordsetGetRowCount(id, count);
}

// The text is fetched from the connection at each call; no earlier error is cached here.
int ConnectionRecordsetAccess::RecordsetGetLastError(int id, std::string& text) {
    return connection_.RecordsetGetLastError(id, text);
}

int ConnectionRecordsetAccess::CreateRecordset(int& id) { return connection_.CreateRecordset(id); }

// The two trailing ints keep their order. Swapping them would still compile, as would swapping any
// of the three strings, so check the order against the connection when changing this call.
int ConnectionRecordsetAccess::RecordsetAddFilterColumn(int id, const std::string& column,
                                                        const std::string& op,
                                                        const std::string& value,
                                                        int caller_first, int caller_second) {
    return connection_.RecordsetAddFilterColumn(id, column, op, value, caller_first,
                                                caller_second);
}

int ConnectionRecordsetAccess::RecordsetOpen(int id, const std::string& table) {
    return connection_.RecordsetOpen(id, table);
}

int ConnectionRecordsetAccess::RecordsetClose(int id) { return connection_.RecordsetClose(id); }

}  // namespace varnly::controls
