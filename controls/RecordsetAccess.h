#pragma once

#include <string>

namespace varnly::controls {

// The recordset operations a bound grid uses, named and returning as the
// database connection's operations of the same names (1 success, 0 failure).
// The grid reaches its recordset only through this interface, so that a test
// can count or fail the calls; ConnectionRecordsetAccess serves them from a
// DatabaseConnection.
class RecordsetAccess {
public:
    virtual ~RecordsetAccess();

    virtual int IsConnected() = 0;
    virtual int RecordsetIsConnected(int id) = 0;
    virtual int RecordsetMoveFirst(int id) = 0;
    virtual int RecordsetMoveNext(int id) = 0;
    virtual int RecordsetMovePrev(int id) = 0;
    virtual int RecordsetMoveLast(int id) = 0;
    virtual int RecordsetGetBookmark(int id, int& bookmark) = 0;
    virtual int RecordsetSetBookmark(int id, int bookmark) = 0;
    virtual int RecordsetGetFieldValue(int id, const std::string& column, std::string& value) = 0;
    virtual int RecordsetSetFieldValue(int id, const std::string& column,
                                       const std::string& value) = 0;
    virtual int RecordsetAddRow(int id) = 0;
    virtual int RecordsetDeleteCurrentRow(int id, int& direction) = 0;
    virtual int RecordsetUpdate(int id) = 0;
    virtual int RecordsetFindRow(int id, const std::string& column, const std::string& text) = 0;
    virtual int RecordsetSort(int id, const std::string& column, int ascending) = 0;
    virtual int RecordsetGetRowCount(int id, int& count) = 0;
    virtual int RecordsetGetLastError(int id, std::string& text) = 0;
    // The temporary recordsets of lookup cells.
    virtual int CreateRecordset(int& id) = 0;
    virtual int RecordsetAddFilterColumn(int id, const std::string& column, const std::string& op,
                                         const std::string& value, int caller_first,
                                         int caller_second) = 0;
    virtual int RecordsetOpen(int id, const std::string& table) = 0;
    virtual int RecordsetClose(int id) = 0;
};

}  // namespace varnly::controls
