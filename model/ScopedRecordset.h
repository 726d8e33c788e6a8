#pragma once

#include <string>
#include <string_view>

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

    bool Filter(std::string_view column, std::string_view op, std::string_view value);
    bool Open(std::string_view table);
    bool MoveFirst();
    bool MoveNext();
    bool AddRow();
    bool Lock();
    bool Unlock();
    bool Update();
    // The value of a column of the current row; empty when it cannot be read.
    std::string Get(std::string_view column);
    bool Set(std::string_view column, std::string_view value);

private:
    dbaccess::DatabaseConnection& connection_;
    int id_ = 0;
};

}  // namespace varnly::model
