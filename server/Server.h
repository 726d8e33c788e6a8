#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/StorageEngine.h"
#include "server/ServerOptions.h"

namespace varnly::server {

// The database server: accepts clients on one TCP port and answers their
// requests one at a time in a poll() loop. Each client gets its own engine
// with the served database opened shared, so the engine's record locks
// coordinate clients as they would coordinate processes.
//
// On accept the client receives a CONNECTIONSTATUS frame: "OK" in field 1 when
// it is served; "FAILED", after which the connection is closed, when its
// address is not allowed, the server already serves max_clients clients, or
// the database cannot be opened for it. A client that sends a frame longer
// than RequestReader::kMaxFrameLength is dropped; one that does not read its
// replies is not read from until it does, while the others are served.
// Dropping a client closes its engine, which releases its locks and removes
// its work file.
//
// One line per connect, refusal and disconnect goes to the log; it names the
// client's address and never any data.
class Server {
public:
    explicit Server(ServerOptions options, std::FILE* log = stderr);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Opens the database (shared) and holds it open until the server is
    // destroyed, so that no one can open it exclusively meanwhile; then binds
    // and listens. False with a message in `error` when any of it fails.
    bool Start(std::string& error);
    // The port listened on (the chosen one when the options said 0).
    int Port() const { return port_; }
    // Serves until RequestStop; before returning closes every client and its
    // engine. Requires a successful Start.
    void Run();
    // Makes Run return. Safe from a signal handler and from another thread.
    void RequestStop();

private:
    struct Client;

    // Takes the waiting connections; false when the process is out of
    // descriptors and accepting should pause.
    bool AcceptClients();
    void Refuse(int fd, const std::string& peer, const char* reason);
    // Reads what the client sent and answers every complete request; false
    // when the client is to be dropped, with the reason in `reason`.
    bool Serve(Client& client, std::string& reason);
    // Sends as much pending output as the socket takes; false on error.
    bool Flush(Client& client);
    void Drop(Client& client, const std::string& reason);
    void Log(const std::string& line);

    ServerOptions options_;
    std::FILE* log_;
    engine::StorageEngine holder_;  // keeps the database held from start to stop
    int listen_fd_ = -1;
    int port_ = 0;
    int stop_pipe_[2] = {-1, -1};
    int next_client_number_ = 1;
    std::vector<std::unique_ptr<Client>> clients_;
};

}  // namespace varnly::server
