/*
 * Bundles common recordset sequences of the storage engine: opening with conditions, filling
 * fields, looking up one row and adding to a number under a lock. The functions return nonzero on
 * success and 0 on failure. OpenWhere, SetFields and AddRowWithFields work on a recordset the
 * caller owns, while the lookups and AddToField make a temporary EngineRecordset, whose destructor
 * closes it on each way out.
 */
#include "dbaccess/BatchOperations.h"

#include <cmath>

#include "engine/Fields.h"

namespace varnly::dbaccess {

namespace {

// A recordset of the engine that is closed when the object goes.
class EngineRecordset {
public:
    explicit EngineRecordset(engine::StorageEngine& engine) : engine_(engine) {
        if (!engine_.CreateRecordset(id_)) {
            // 0 marks that nothing was created; Open, LastError and the destructor test for it.
            id_ = 0;
        }
    }
    ~EngineRecordset() {
        if (id_ > 0) {
            engine_.RecordsetClose(id_);
        }
    }
    // A copy would close the same id a second time.
    EngineRecordset(const EngineRecordset&) = delete;
    EngineRecordset& operator=(const EngineRecordset&) = delete;

    // Opens `table` on the rows that meet every condition and stands on the
    // first.
    bool OpenFirst(const std::string& table, const Conditions& where) {
        // False can mean a failed open or simply no matching row; LookUpRow uses Open instead to
        // tell these apart.
        return Open(table, where) && engine_.RecordsetMoveFirst(id_);
    }
    // The same in two parts: whether the set opened, and whether it has a row.
    bool Open(const std::string& table, const Conditions& where) {
        return id_ > 0 && OpenWhere(engine_, id_, table, where);
    }
    int Id() const { return id_; }
    // The recordset's last error text, or the engine's when it could not be
    // created.
    std::string LastError() const {
        std::string text;
        if (id_ > 0) {
            engine_.RecordsetGetLastError(id_, text);
        } else {
            engine_.GetLastErrorText(text);
        }
        return text;
    }

private:
    engine::StorageEngine& engine_;
    int id_ = 0;
};

}  // namespace

int OpenWhere(engine::StorageEngine& engine, int id, const std::string& table,
              const Conditions& where) {
    for (const Condition& condition : where) {
        if (!engine.RecordsetAddFilterColumn(id, condition.column.c_str(), condition.op.c_str(),
                                             condition.value.c_str(), 0, 0)) {
            // Returns before opening, since a missing condition would let in rows that were not
            // asked for. Filters already added stay on the caller's recordset.
            return 0;
        }
    }
    return engine.RecordsetOpen(id, table.c_str());
}

int SetFields(engine::StorageEngine& engine, int id, const FieldValues& fields) {
    for (const auto& [column, value] : fields) {
        if (!engine.RecordsetSetFieldValue(id, column.c_str(), value.c_str())) {
            // Fields set before the failing one keep their new values. Nothing here calls
            // RecordsetUpdate; that is left to the caller.
            return 0;
        }
    }
    return 1;
}

int AddRowWithFields(engine::StorageEngine& engine, int id, const FieldValues& fields) {
    return engine.RecordsetAddRow(id) && SetFields(engine, id, fields);
}

int LookUpFields(engine::StorageEngine& engine, const std::string& table,
                 const std::string& column, const std::string& value,
                 const std::vector<std::string>& columns, std::vector<std::string>& values) {
    EngineRecordset rows(engine);
    if (!rows.OpenFirst(table, {{column, "=", value}})) {
        return 0;
    }
    std::vector<std::string> read(columns.size());
    for (size_t i = 0; i < columns.size(); ++i) {
        if (!engine.RecordsetGetFieldValue(rows.Id(), columns[i].c_str(), read[i])) {
            return 0;
        }
    }
    // Handed over only once each column has been read, so on failure the caller's `values` is
    // untouched.
    values = std::move(read);
    return 1;
}

int LookUpRow(engine::StorageEngine& engine, const std::string& table, const std::string& column,
              const std::string& value, const std::vector<std::string>& columns, bool& found,
              std::vector<std::string>& values, std::string& why) {
    EngineRecordset rows(engine);
    if (!rows.Open(table, {{column, "=", value}})) {
        why = rows.LastError();
        return 0;
    }
    std::vector<std::string> read(columns.size());
    // Having no row is not a failure: `found` becomes false, the loop is skipped, and the function
    // returns 1 with one empty string per column in `values`. Callers must check `found` before
    // using them.
    found = engine.RecordsetMoveFirst(rows.Id()) != 0;
    for (size_t i = 0; found && i < columns.size(); ++i) {
        if (!engine.RecordsetGetFieldValue(rows.Id(), columns[i].c_str(), read[i])) {
            why = rows.LastError();
            return 0;
        }
    }
    values = std::move(read);
    return 1;
}

int AddToField(engine::StorageEngine& engine, const std::string& table, const Conditions& where,
               const std::string& field, long long delta, std::string& result, std::string* why) {
    EngineRecordset row(engine);
    // The order matters: the lock applies to the current record, so the set must stand on its
    // first row before it is taken.
    if (!row.OpenFirst(table, where) || !engine.RecordsetLockCurrentRecord(row.Id())) {
        if (why != nullptr) {
            *why = row.LastError();
        }
        return 0;
    }
    // Read under the lock, so that no other user changes it in between.
    std::string current;
    bool stored = engine.RecordsetGetFieldValue(row.Id(), field.c_str(), current) != 0;
    std::string next;
    if (stored) {
        // The fraction is dropped after adding, towards zero: a field read as 7.9 with a delta of
        // 1 gives 8.9 and is stored as 8. The sum passes through double, so whole numbers beyond
        // 2^53 may lose precision.
        const double sum = std::trunc(engine::ParseNumber(engine::TrimmedView(current)) +
                                      static_cast<double>(delta));
        next = std::to_string(static_cast<long long>(sum));
        stored = engine.RecordsetSetFieldValue(row.Id(), field.c_str(), next.c_str()) &&
                 engine.RecordsetUpdate(row.Id());
    }
    // The error text is fetched before unlocking, so that the unlock call cannot replace it.
    if (!stored && why != nullptr) {
        *why = row.LastError();
    }
    // Reached whether or not the value was stored, so a failed read or update does not leave the
    // record locked.
    engine.RecordsetUnlockCurrentRecord(row.Id());
    if (!stored) {
        return 0;
    }
    result = std::move(next);
    return 1;
}

}  // namespace varnly::dbaccess
