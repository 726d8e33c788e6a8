#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace varnly::server::testing {

// A qdmserver process started from its build path, with its standard error
// captured. The server is started with "--port 0" by the caller's arguments
// and the port it chose is read from its start-up line
// "qdmserver: serving PATH on ADDRESS:PORT". Killed on destruction.
class ServerProcess {
public:
    ServerProcess() = default;
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Starts qdmserver with the arguments and waits for its start-up line.
    // False when it exits or says nothing usable within a few seconds.
    bool Start(const std::vector<std::string>& arguments);
    int Port() const { return port_; }
    pid_t Pid() const { return pid_; }
    // Everything written to standard error so far.
    std::string Log();
    // Waits until `text` occurs at least `count` times in the log; false when
    // it does not within the timeout.
    bool WaitForLog(const std::string& text, size_t count = 1,
                    std::chrono::milliseconds timeout = std::chrono::seconds(5));
    void Signal(int signal_number);
    // The exit status, or -1 when the process has not ended within the timeout
    // (or ended by a signal).
    int WaitForExit(std::chrono::milliseconds timeout);

private:
    void ReadLog();

    pid_t pid_ = -1;
    int port_ = 0;
    int log_fd_ = -1;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string log_;
    bool log_closed_ = false;
    std::thread reader_;
};

}  // namespace varnly::server::testing
