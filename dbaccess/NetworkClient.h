#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dbaccess/WireCodec.h"

namespace varnly::dbaccess {

// One TCP connection to the database server: connects, then carries one
// request and its reply at a time. Plain POSIX sockets, blocking, IPv4.
//
// Failures store no text: a failed connect or call simply reports failure.
// A reply that does not come costs at most the reply wait (300 seconds); a
// server that closes the connection fails the waiting call at once.
class NetworkClient {
public:
    static constexpr std::chrono::milliseconds kReplyWait{std::chrono::seconds(300)};

    NetworkClient() = default;
    ~NetworkClient();
    NetworkClient(const NetworkClient&) = delete;
    NetworkClient& operator=(const NetworkClient&) = delete;

    // Resolves `address` (a dotted IPv4 address, else a host name whose first
    // IPv4 address is taken), connects to it at `port` and waits for the
    // server's CONNECTIONSTATUS frame. True when that frame came within the
    // reply wait and did not say FAILED. On failure nothing stays open.
    // Refused while a connection is open.
    bool Connect(const std::string& address, int port);
    // Closes the connection; harmless when none is open.
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    // True once a call failed because of the connection itself (the send
    // failed, the server closed the connection, or no reply came within the
    // wait) rather than because the server answered FAILED. The connection is
    // closed then; a new Connect clears it.
    bool Broken() const { return broken_; }

    // Sends one request and waits for the reply whose field 0 is `echo`.
    // Returns the reply's fields, or nullopt when no connection is open, the
    // request cannot be framed (see WireCodec::BuildRequest), the send fails,
    // no matching reply comes within the wait, or the reply says FAILED.
    std::optional<std::vector<std::string>> Call(std::string_view command,
                                                 const std::vector<std::string>& arguments,
                                                 std::string_view echo);

    // Tests only: a shorter reply wait than the product's 300 seconds.
    void SetReplyWaitForTesting(std::chrono::milliseconds wait) { wait_ = wait; }

private:
    // The whole frame in one send call; false unless it took every byte.
    bool Send(const std::string& frame);
    // The fields of the next frame echoing `echo`, whatever its status;
    // nullopt when the wait runs out or the connection ends first.
    std::optional<std::vector<std::string>> Receive(std::string_view echo);

    int fd_ = -1;
    bool broken_ = false;
    std::chrono::milliseconds wait_ = kReplyWait;
    WireCodec codec_;
    // Bytes read past the end of the last reply, kept for the next one.
    std::string pending_;
};

}  // namespace varnly::dbaccess
