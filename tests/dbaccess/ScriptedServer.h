#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace varnly::dbaccess::testing {

// A stand-in for the database server on a loopback port: greets each client
// with a fixed byte string, records every byte it receives and answers each
// request frame (up to its ETX) with whatever the responder returns, sent as
// given. Serves one connection at a time, on its own thread.
class ScriptedServer {
public:
    // Maps the raw bytes of one request frame to the raw reply bytes (empty:
    // no reply).
    using Responder = std::function<std::string(const std::string& request)>;

    static constexpr const char* kGreeting = "\x02" "CONNECTIONSTATUS~OK\x03";

    explicit ScriptedServer(std::string greeting = kGreeting);
    ~ScriptedServer();
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    int Port() const { return port_; }
    void SetResponder(Responder responder);
    // Every byte received so far, over all connections.
    std::string Received();
    void ClearReceived();
    // Closes the current client connection from the server side.
    void DropClient();

private:
    void Serve();
    bool ServeClient(int fd);

    std::string greeting_;
    int listen_fd_ = -1;
    int port_ = 0;
    int stop_pipe_[2] = {-1, -1};
    std::mutex mutex_;
    Responder responder_;
    std::string received_;
    bool drop_client_ = false;
    std::thread thread_;
};

}  // namespace varnly::dbaccess::testing
