/*
 * Declares the adapter through which a grid model reads and writes recordsets of a database
 * connection. Callers name a recordset by id in each call, so one adapter can serve several
 * recordsets of the same connection. DataGrid creates one when it is bound to a connection or to a
 * scoped recordset.
 */
#pragma once

#include "controls/RecordsetAccess.h"
#include "dbaccess/DatabaseConnection.h"

namespace varnly::controls {

// The grid's recordset operations served by a database connection, each one
// passed on unchanged. The connection is borrowed and must outlive this object.
class ConnectionRecordsetAccess : public RecordsetAccess {
public:
    // Only the reference is stored; no call is made on the connection here.
    explicit ConnectionRecordsetAccess(dbaccess::DatabaseConnection& connection)
        : connection_(connection) {}

    // Hands out a mutable connection even from a const adapter, because constness does not reach
    // through the reference.
    dbaccess::DatabaseConnection& Connection() const { return connection_; }

    int IsConnected() override;
    int RecordsetIsConnected(int id) override;
    int RecordsetMoveFirst(int id) override;
    int RecordsetMoveNext(int id) override;
    int RecordsetMovePrev(int id) override;
    int RecordsetMoveLast(int id) override;
    int RecordsetGetBookmark(int id, int& bookmark) override;
    int RecordsetSetBookmark(int id, int bookmark) override;
    int RecordsetGetFieldValue(int id, const std::string& column, std::string& value) override;
    int RecordsetSetFieldValue(int id, const std::string& column,
                               const std::string& value) override;
    int RecordsetAddRow(int id) override;
    int RecordsetDeleteCurrentRow(int id, int& direction) override;
    int RecordsetUpdate(int id) override;
    int RecordsetFindRow(int id, const std::string& column, const std::string& text) override;
    int RecordsetSort(int id, const std::string& column, int ascending) override;
    int RecordsetGetRowCount(int id, int& count) override;
    int RecordsetGetLastError(int id, std::string& text) override;
    int CreateRecordset(int& id) override;
    int RecordsetAddFilterColumn(int id, const std::string& column, const std::string& op,
                                 const std::string& value, int caller_first,
                                 int caller_second) override;
    int RecordsetOpen(int id, const std::string& table) override;
    int RecordsetClose(int id) override;

private:
    // A reference cannot be pointed elsewhere later, so moving to another connection takes a new
    // adapter, which is what DataGrid::Bind makes.
    dbaccess::DatabaseConnection& connection_;
};

}  // namespace varnly::controls
