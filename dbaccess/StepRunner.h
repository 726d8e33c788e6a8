#pragma once

#include <vector>

#include "dbaccess/StepList.h"
#include "engine/StorageEngine.h"

namespace varnly::dbaccess {

// Runs the steps of a step list on an engine: DatabaseConnection in local
// mode, and the server for a client's RUNSTEPS requests, so that both do
// exactly the same. A list may come in several parts (Run called once for
// each); the sets it opens stay open from part to part and are closed when
// the runner goes, or by Close.
class StepRunner {
public:
    explicit StepRunner(engine::StorageEngine& engine) : engine_(engine) {}
    ~StepRunner() { Close(); }
    StepRunner(const StepRunner&) = delete;
    StepRunner& operator=(const StepRunner&) = delete;

    // Runs `steps` in order and adds what they did to `outcome` (`done`
    // counts on from its value). True when every step succeeded; false at the
    // first that fails, with its reason in outcome.error, and then the list is
    // over: its sets are closed.
    bool Run(const std::vector<Step>& steps, StepOutcome& outcome);
    // Closes every set the list opened; their changes not committed are dropped.
    void Close();

private:
    bool RunStep(const Step& step, std::vector<std::string>& results, std::string& why);
    // The engine's recordset id of set `set`; 0 when the list opened no such set.
    int SetId(int set) const;
    std::string LastError(int id);

    engine::StorageEngine& engine_;
    std::vector<int> sets_;
};

}  // namespace varnly::dbaccess
