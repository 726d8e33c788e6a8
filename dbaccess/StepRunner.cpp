/*
 * Executes step lists against the storage engine and gathers their results. Run passes each step
 * to RunStep, which turns it into engine calls and brings back either result texts or a reason for
 * failure. sets_ links the set numbers used in steps to the engine's recordset ids and outlives a
 * single Run, so a later part of a list can use sets opened by an earlier one.
 */
#include "dbaccess/StepRunner.h"

namespace varnly::dbaccess {

bool StepRunner::Run(const std::vector<Step>& steps, StepOutcome& outcome) {
    // One read run for the whole list: a shared engine takes the commit gate
    // once instead of once per step. When the gate is busy, each step takes
    // it on its own as before.
    const bool in_run = engine_.BeginReadRun() == 1;
    bool ran = true;
    for (const Step& step : steps) {
        std::vector<std::string> results;
        std::string why;
        // A failing step's partial results are dropped with the local vector, so outcome.results
        // and outcome.done grow together.
        if (!RunStep(step, results, why)) {
            outcome.error = std::move(why);
            ran = false;
            break;
        }
        outcome.results.push_back(std::move(results));
        ++outcome.done;
    }
    // The loop breaks instead of returning, so a read run that was begun is ended on failure too,
    // before the sets are closed.
    if (in_run) engine_.EndReadRun();
    if (!ran) Close();
    return ran;
}

void StepRunner::Close() {
    for (const int id : sets_) {
        if (id > 0) {
            engine_.RecordsetClose(id);
        }
    }
    // Emptying the list makes a second Close do nothing, as when the destructor follows a failed
    // Run.
    sets_.clear();
}

// With sets_ holding 7 and 9, set 2 gives 9, while 0, 3 and negative numbers give 0. The lower
// bound is tested first, so a negative number never reaches the cast.
int StepRunner::SetId(int set) const {
    return set >= 1 && static_cast<size_t>(set) <= sets_.size() ? sets_[set - 1] : 0;
}

std::string StepRunner::LastError(int id) {
    std::string text;
    engine_.RecordsetGetLastError(id, text);
    return text;
}

bool StepRunner::RunStep(const Step& step, std::vector<std::string>& results, std::string& why) {
    switch (step.kind) {
        case Step::Kind::kOpen: {
            int id = 0;
            if (!engine_.CreateRecordset(id)) {
                // There is no recordset to ask yet, so the reason comes from the engine itself.
                engine_.GetLastErrorText(why);
                return false;
            }
            sets_.push_back(id);  // closed with the others, also when it fails below
            if (!OpenWhere(engine_, id, step.table, step.where)) {
                why = LastError(id);
                return false;
            }
            return true;
        }
        case Step::Kind::kAddRow:
        case Step::Kind::kUpdate: {
            const int id = SetId(step.set);
            if (id == 0) {
                why = "RunSteps: no set " + std::to_string(step.set) + " was opened";
                return false;
            }
            const int ok = step.kind == Step::Kind::kAddRow
                               ? AddRowWithFields(engine_, id, step.fields)
                               : engine_.RecordsetUpdate(id);
            if (!ok) {
                why = LastError(id);
                return false;
            }
            return true;
        }
        case Step::Kind::kAddToField: {
            std::string stored;
            if (!AddToField(engine_, step.table, step.where, step.field, step.delta, stored, &why)) {
                return false;
            }
            results.push_back(std::move(stored));
            return true;
        }
        case Step::Kind::kLookUp: {
            bool found = false;
            std::vector<std::string> values;
            if (!LookUpRow(engine_, step.table, step.column, step.value, step.columns, found,
                           values, why)) {
                return false;
            }
            // A missing row is a result, not a failure: the step succeeds with "0" in front and
            // the list goes on.
            results.push_back(found ? "1" : "0");
            results.insert(results.end(), values.begin(), values.end());
            return true;
        }
        case Step::Kind::kEndGroup:
            if (!engine_.EndCommitGroup()) {
                engine_.GetLastErrorText(why);
                return false;
            }
            return true;
    }
    return false;
}

}  // namespace varnly::dbaccess
