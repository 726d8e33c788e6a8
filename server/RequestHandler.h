#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/StorageEngine.h"

namespace varnly::dbaccess {
class StepRunner;
}

namespace varnly::server {

// Answers the requests of one client by running them on that client's engine.
//
// A request body is the command word and its arguments separated by "~",
// taken exactly (an empty argument is an empty text). The reply echoes the
// command word (RECORDSETGETLASTERROR is answered as
// RECORDSETGETLASTERRORTEXT) and puts:
// - "FAILED" in field 1 when the engine operation fails, the command is
//   unknown, the argument count is wrong or an int argument is not a decimal
//   integer (nothing is run then);
// - otherwise "OK" in field 1 and any result in field 2, except for
//   CREATERECORDSET (field 1: the id), GETLASTERRORTEXT (field 1: the text)
//   and GETLOCATIONINFORMATION (fields 1 to 8: the location texts).
// Local-only engine operations (creating tables and columns, rebuild, create)
// are not served. RUNSTEPS runs a step list (see WireCommands.h); a list sent
// in several requests keeps its sets open here from one to the next.
class RequestHandler {
public:
    explicit RequestHandler(engine::StorageEngine& engine);
    ~RequestHandler();
    RequestHandler(const RequestHandler&) = delete;
    RequestHandler& operator=(const RequestHandler&) = delete;

    // The whole reply frame, STX to ETX.
    std::string Handle(std::string_view request);

private:
    std::string RunSteps(const std::vector<std::string>& arguments);

    engine::StorageEngine& engine_;
    // The step list that goes on in the client's next RUNSTEPS request.
    std::unique_ptr<dbaccess::StepRunner> steps_;
};

}  // namespace varnly::server
