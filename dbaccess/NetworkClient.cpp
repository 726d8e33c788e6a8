/*
 * Carries requests and replies over one blocking IPv4 TCP socket. Connect opens the socket and
 * waits for the server's first frame through the same Receive that later waits for replies; Call
 * frames a request, hands it to Send and lets Receive look for the frame with the expected echo.
 * The codec keeps a half-read frame, while pending_ keeps bytes that follow a finished one. Both
 * Connect and Close empty pending_, so no bytes pass from one connection to the next.
 */
#include "dbaccess/NetworkClient.h"

#include <arpa/inet.h>
#include <errno.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>

#include "dbaccess/WireCommands.h"

namespace varnly::dbaccess {

namespace {

using Clock = std::chrono::steady_clock;

// The IPv4 address of a dotted address or, failing that, of a host name.
std::optional<in_addr> Resolve(const std::string& address) {
    in_addr result{};
    if (::inet_aton(address.c_str(), &result) != 0) {
        return result;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(address.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) {
        return std::nullopt;
    }
    // The hints ask for AF_INET only, which is what makes this cast valid. The address is copied
    // out before the list that holds it is freed.
    result = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
    ::freeaddrinfo(found);
    return result;
}

// connect() on a blocking socket; an interrupted connect goes on in the
// background, so its outcome is awaited.
bool ConnectSocket(int fd, const sockaddr_in& to) {
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof(to)) == 0) {
        return true;
    }
    if (errno != EINTR && errno != EINPROGRESS) {
        return false;
    }
    // The socket turns writable once the connect has ended, whether it succeeded or not, so
    // SO_ERROR must still be read to learn which.
    pollfd entry{fd, POLLOUT, 0};
    int ready;
    do {
        ready = ::poll(&entry, 1, -1);
    } while (ready < 0 && errno == EINTR);
    int error = 0;
    socklen_t length = sizeof(error);
    return ready == 1 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
}

}  // namespace

NetworkClient::~NetworkClient() { Close(); }

bool NetworkClient::Connect(const std::string& address, int port) {
    // The range is checked before the cast to uint16_t below, where 65536 would turn into port 0.
    if (fd_ >= 0 || port < 1 || port > 65535) {
        return false;
    }
    const std::optional<in_addr> resolved = Resolve(address);
    if (!resolved) {
        return false;
    }
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    to.sin_addr = *resolved;
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) {
        return false;
    }
    pending_.clear();
    broken_ = false;
    if (!ConnectSocket(fd_, to)) {
        Close();
        return false;
    }
    // The status frame is read like any reply, so the reply wait bounds it too. A failure here
    // closes the socket but leaves broken_ false, since only Call sets it.
    const std::optional<std::vector<std::string>> status = Receive(wire::kConnectionStatus);
    if (!status || WireCodec::IsFailed(*status)) {
        Close();
        return false;
    }
    return true;
}

void NetworkClient::Close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    pending_.clear();
}

std::optional<std::vector<std::string>> NetworkClient::Call(std::string_view command,
                                                            const std::vector<std::string>& arguments,
                                                            std::string_view echo) {
    if (fd_ < 0) {
        return std::nullopt;
    }
    // A request that cannot be framed fails before a byte is sent, so the connection stays open
    // and Broken() does not change.
    const std::optional<std::string> frame = WireCodec::BuildRequest(command, arguments);
    if (!frame) {
        return std::nullopt;
    }
    std::optional<std::vector<std::string>> reply;
    if (Send(*frame)) {
        reply = Receive(echo);
    }
    if (!reply) {
        // Nothing more can travel on this connection: a late reply would only
        // be mistaken for the answer to a later request.
        broken_ = true;
        Close();
        return std::nullopt;
    }
    // FAILED is a complete answer: request and reply are still in step, so the connection stays
    // open for the next call.
    if (WireCodec::IsFailed(*reply)) {
        return std::nullopt;
    }
    return reply;
}

bool NetworkClient::Send(const std::string& frame) {
    ssize_t sent;
    do {
        // MSG_NOSIGNAL: a closed peer must fail the call, not end the process.
        sent = ::send(fd_, frame.data(), frame.size(), MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    // A short count is a failure as well. Call then closes the connection, so no later request can
    // follow half a frame.
    return sent == static_cast<ssize_t>(frame.size());
}

std::optional<std::vector<std::string>> NetworkClient::Receive(std::string_view echo) {
    // The deadline is set once, so interrupted polls and frames with another echo do not lengthen
    // the wait.
    const Clock::time_point deadline = Clock::now() + wait_;
    codec_.BeginReply();
    std::optional<std::vector<std::string>> reply;
    std::array<char, 4096> buffer;
    while (true) {
        if (!pending_.empty()) {
            // Consume takes either all the bytes or just those up to the end of the matching
            // frame; what is left waits in pending_ for the next Receive.
            const size_t used = codec_.Consume(pending_, echo, reply);
            pending_.erase(0, used);
            if (reply) {
                return reply;
            }
        }
        // Rounded up, because 0.4 ms left would otherwise count as 0 and end the wait early.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            return std::nullopt;
        }
        pollfd entry{fd_, POLLIN, 0};
        // The cap keeps the value within poll's int argument. A longer wait just takes several
        // turns of the loop, as a poll that times out returns to the deadline check.
        const int ready = ::poll(&entry, 1, static_cast<int>(std::min<long long>(left.count(), 1 << 30)));
        if (ready < 0 && errno != EINTR) {
            return std::nullopt;
        }
        if (ready <= 0) {
            continue;
        }
        const ssize_t got = ::recv(fd_, buffer.data(), buffer.size(), 0);
        if (got == 0) {
            return std::nullopt;  // the server closed the connection
        }
        if (got < 0) {
            if (errno == EINTR || errno == EAGAIN) {
                continue;
            }
            return std::nullopt;
        }
        pending_.append(buffer.data(), static_cast<size_t>(got));
    }
}

}  // namespace varnly::dbaccess
