#pragma once

#include <string>
#include <vector>

#include "engine/StorageEngine.h"
#include "tools/CommandLine.h"

namespace varnly::tools {

// A recordset of the engine that is closed when the object goes away.
class ScopedRecordset {
public:
    explicit ScopedRecordset(engine::StorageEngine& engine) : engine_(engine) {}
    ~ScopedRecordset();
    ScopedRecordset(const ScopedRecordset&) = delete;
    ScopedRecordset& operator=(const ScopedRecordset&) = delete;

    // Creates the recordset, adds the conditions and opens it on the table.
    // False on failure: a failed creation leaves its text in the engine's
    // last error text (Created() is then false), the rest in the recordset's.
    bool Open(const std::string& table, const std::vector<WhereCondition>& where);
    bool Created() const { return id_ != 0; }
    int Id() const { return id_; }
    // The recordset's last error text.
    std::string LastError() const;

private:
    engine::StorageEngine& engine_;
    int id_ = 0;
};

}  // namespace varnly::tools
