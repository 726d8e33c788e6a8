#pragma once

#include <optional>
#include <string>

#include "engine/WriteAheadLog.h"
#include "server/AllowList.h"

namespace varnly::server {

// The command line of qdmserver:
//   qdmserver --database PATH [--port N] [--listen ADDRESS] [--allow CIDR]...
//             [--max-clients N] [--durability full|normal]
class ServerOptions {
public:
    static constexpr int kDefaultMaxClients = 64;
    static constexpr int kMaxMaxClients = 1000;

    // The options, or nullopt with a message in `error`. `--help` also gives
    // nullopt, with the usage text in `error` and `help` set.
    static std::optional<ServerOptions> Parse(int argc, const char* const* argv, std::string& error,
                                              bool& help);
    static std::string Usage();

    std::string database;
    // 0 lets the system choose a free port (the server prints the one it got).
    int port = 5001;
    std::string listen_address = "127.0.0.1";
    AllowList allow;
    int max_clients = kDefaultMaxClients;
    // Each commit is a sale: by default it waits until it is on the disk.
    engine::Durability durability = engine::Durability::kFull;
};

}  // namespace varnly::server
