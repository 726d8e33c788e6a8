#pragma once

#include <string>
#include <string_view>

#include "engine/StorageEngine.h"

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
// are not served.
class RequestHandler {
public:
    explicit RequestHandler(engine::StorageEngine& engine) : engine_(engine) {}

    // The whole reply frame, STX to ETX.
    std::string Handle(std::string_view request);

private:
    engine::StorageEngine& engine_;
};

}  // namespace varnly::server
