#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "dbaccess/BatchOperations.h"

namespace varnly::dbaccess {

// One step of a step list (see StepList).
struct Step {
    enum class Kind {
        kOpen,        // opens a new set on `table`'s rows that meet `where`
        kAddRow,      // adds a row to `set` and sets `fields` on it (AddRowWithFields)
        kUpdate,      // commits the changes of `set` (RecordsetUpdate)
        kAddToField,  // AddToField of `table`, `where`, `field`, `delta`
        kLookUp,      // `columns` of the first row of `table` where `column` = `value`
        kEndGroup,    // ends the commit group (EndCommitGroup)
    };
    Kind kind = Kind::kUpdate;
    // kAddRow, kUpdate: the set, numbered from 1 in the order the list opens them.
    int set = 0;
    std::string table;
    Conditions where;
    FieldValues fields;
    std::string field;
    long long delta = 0;
    std::string column;
    std::string value;
    std::vector<std::string> columns;

    // How many result texts the step gives when it succeeds: kLookUp gives
    // "1" (found) or "0" (no such row) and then its columns' values (empty
    // when not found); kAddToField the value stored; the others nothing.
    size_t ResultCount() const;
};

// A list of steps that a connection runs in order, stopping at the first that
// fails (DatabaseConnection::RunSteps): locally as a loop on its engine,
// through the database server as one request (or a few, for a list longer
// than a request may be) run by the server with the same code. A whole
// document's rows, commits and stock changes go this way in one round trip.
//
// The sets a list opens live until the list ends, on every path.
class StepList {
public:
    // Each returns the index of the step added, except Open, which returns
    // the number of the set it opens.
    int Open(std::string table, Conditions where);
    size_t AddRow(int set, FieldValues fields);
    size_t Update(int set);
    size_t AddToField(std::string table, Conditions where, std::string field, long long delta);
    size_t LookUp(std::string table, std::string column, std::string value,
                  std::vector<std::string> columns);
    size_t EndGroup();

    const std::vector<Step>& Steps() const { return steps_; }
    size_t Size() const { return steps_.size(); }
    bool Empty() const { return steps_.empty(); }

private:
    size_t Add(Step step);

    std::vector<Step> steps_;
    int sets_ = 0;
};

// What running a list did: the steps that succeeded are the first `done`;
// when that is fewer than the list holds, step `done` failed for `error`
// (the failing operation's own text, as its recordset's last error reports
// it) and no later step ran. `results` holds the results of each step that
// succeeded (Step::ResultCount texts each).
struct StepOutcome {
    size_t done = 0;
    std::string error;
    std::vector<std::vector<std::string>> results;
};

// The wire form of steps inside a RUNSTEPS request (see WireCommands.h).
// The fields of one step: its word, then its arguments, data texts already
// in their travelling form.
std::vector<std::string> StepFields(const Step& step);
// The steps of `fields` from `first` on, each written as its field count and
// then its fields; nothing when any of them is malformed (unknown word,
// wrong count, a number that is not one).
std::optional<std::vector<Step>> ParseSteps(const std::vector<std::string>& fields, size_t first);

}  // namespace varnly::dbaccess
