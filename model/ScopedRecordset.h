#pragma once

#include <string>

#include "dbaccess/DatabaseConnection.h"

namespace varnly::model {

// A recordset of the connection that is closed when the object goes, on every
// path. Each call returns what the connection's operation of the same name
// returns.
class ScopedRecordset {
public:
    explicit ScopedRecordset(dbaccess::DatabaseConnection& connection);
    ~ScopedRecordset();
    ScopedRecordset(const ScopedRecordset&) = delete;
    ScopedRecordset& operator=(const ScopedRecordset&) = delete;

    // Whether CreateRecordset succeeded.
    bool Created() const { return id_ > 0; }
    int Id() const { return id_; }
    dbaccess::DatabaseConnection& Connection() const { return connection_; }

    bool Filter(const std::string& column, const std::string& op, const std::string& value);
    bool Open(const std::string& table);
    bool MoveFirst();
    bool MoveNext();
    bool AddRow();
    bool Lock();
    bool Unlock();
    bool Update();
    // The value of a column of the current row; empty when it cannot be read.
    std::string Get(const std::string& column);
    bool Set(const std::string& column, const std::string& value);

private:
    dbaccess::DatabaseConnection& connection_;
    int id_ = 0;
};

}  // namespace varnly::model
