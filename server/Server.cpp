/*
 * A single thread watches the stop pipe, the listening socket and the client sockets through poll,
 * so the client list needs no lock. Start must succeed before Run, which then alternates between
 * serving ready clients and accepting new ones. Bytes read by Serve pass through the client's
 * reader into frames, and each frame through its handler into a reply. Replies collect in the
 * client's output, which Flush sends as far as the socket allows; the rest waits for a later
 * round. Drop releases a client's resources and marks it, while Run removes the list entry
 * afterwards.
 */
#include "server/Server.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>

#include "dbaccess/WireCodec.h"
#include "dbaccess/WireCommands.h"
#include "engine/StorageEngine.h"
#include "server/RequestHandler.h"
#include "server/RequestReader.h"

namespace varnly::server {

namespace {

namespace wire = dbaccess::wire;
using dbaccess::WireCodec;

// Bytes read from a client at once.
constexpr size_t kReadChunk = 64 * 1024;
// Connections taken per wake-up, so that a flood of connects cannot keep the
// loop from serving the clients it has.
constexpr int kAcceptsPerWake = 64;
// How long the loop stops accepting when the process runs out of descriptors.
constexpr int kAcceptPauseMs = 100;

std::string PeerText(const sockaddr_in& address) {
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &address.sin_addr, text, sizeof(text));
    return std::string(text) + ":" + std::to_string(ntohs(address.sin_port));
}

std::string StatusFrame(std::string_view status) {
    return WireCodec::BuildReply(wire::kConnectionStatus, {std::string(status)});
}

// A work name no other engine of this or another server process uses.
std::string WorkName(int client_number) {
    // Process 1234 and client 7 give "qdmserver_1234_7". Number 0 is left to the server's own
    // engine, since clients count from 1.
    return "qdmserver_" + std::to_string(::getpid()) + "_" + std::to_string(client_number);
}

}  // namespace

struct Server::Client {
    int fd = -1;
    int number = 0;
    std::string peer;
    // Must stand before the handler, which keeps a reference to it: the engine is then built first
    // and destroyed after the handler. The reference is also why a Client stays in one place
    // behind a unique_ptr.
    engine::StorageEngine engine;
    // Lives as long as the client: a step list may span several requests.
    RequestHandler handler{engine};
    RequestReader reader;
    std::string output;
    // Set by Drop instead of erasing at once, because Run is still walking the list by index at
    // that point.
    bool dropped = false;
};

Server::Server(ServerOptions options, std::FILE* log) : options_(std::move(options)), log_(log) {}

Server::~Server() {
    for (auto& client : clients_) {
        Drop(*client, "server stopped");
    }
    // Each descriptor is -1 until it is opened, so this also cleans up after a Start that failed
    // halfway.
    for (int fd : {listen_fd_, stop_pipe_[0], stop_pipe_[1]}) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

bool Server::Start(std::string& error) {
    holder_.SetDurability(options_.durability);
    if (!holder_.OpenDatabase(options_.database.c_str(), (WorkName(0) + "_check").c_str(), 0, 0, 1)) {
        holder_.GetLastErrorText(error);
        error = "cannot open database " + options_.database + ": " + error;
        return false;
    }
    // Non-blocking, so that a write from a signal handler cannot hang on a full pipe.
    if (::pipe2(stop_pipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
        error = "cannot create the stop pipe";
        return false;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The cast loses nothing for ports accepted by ServerOptions::Parse, which keeps them within 0
    // to 65535.
    address.sin_port = htons(static_cast<uint16_t>(options_.port));
    if (::inet_pton(AF_INET, options_.listen_address.c_str(), &address.sin_addr) != 1) {
        error = "invalid listen address " + options_.listen_address;
        return false;
    }
    listen_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const int yes = 1;
    // SO_REUSEADDR lets a restarted server bind while connections of the previous run still linger
    // in TIME_WAIT. The conditions run left to right and stop at the first failure, so errno below
    // belongs to the call that failed.
    if (listen_fd_ < 0 || ::setsockopt(listen_fd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes)) != 0 ||
        ::bind(listen_fd_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(listen_fd_, SOMAXCONN) != 0) {
        error = "cannot listen on " + options_.listen_address + ":" + std::to_string(options_.port) +
                ": " + std::string(std::strerror(errno));
        return false;
    }
    // Reads the bound address back, as port 0 in the request is replaced by a real one only in the
    // socket.
    socklen_t length = sizeof(address);
    ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    return true;
}

void Server::RequestStop() {
    const char byte = 1;
    // write is async-signal-safe; logging, locking or allocating here would not be. A failure
    // because the pipe is full does no harm, as the pipe is then already readable. Run does not
    // read the byte, so a stop requested before Run starts still takes effect.
    [[maybe_unused]] const ssize_t ignored = ::write(stop_pipe_[1], &byte, 1);
}

void Server::Log(const std::string& line) {
    if (log_ != nullptr) {
        std::fprintf(log_, "qdmserver: %s\n", line.c_str());
        // Flushed per line so that the log is current even when it goes to a file.
        std::fflush(log_);
    }
}

void Server::Run() {
    using Clock = std::chrono::steady_clock;
    Clock::time_point accept_paused_until{};
    std::vector<pollfd> entries;
    while (true) {
        const bool accepting = Clock::now() >= accept_paused_until;
        entries.clear();
        entries.push_back({stop_pipe_[0], POLLIN, 0});
        // poll skips entries with a negative descriptor. During a pause the slot therefore stays
        // in place and the clients still begin at index 2.
        entries.push_back({accepting ? listen_fd_ : -1, POLLIN, 0});
        for (const auto& client : clients_) {
            // A client with unsent replies is not read until they are out.
            entries.push_back({client->fd, static_cast<short>(client->output.empty() ? POLLIN : POLLOUT), 0});
        }
        // Without a pause the loop can sleep until something happens. During one it must wake by
        // itself to start accepting again, since no event would announce the end of the pause.
        const int ready = ::poll(entries.data(), entries.size(), accepting ? -1 : kAcceptPauseMs);
        if (ready < 0) {
            // A stop signal may interrupt the wait; the next round then finds the byte its handler
            // wrote to the pipe.
            if (errno == EINTR) {
                continue;
            }
            Log(std::string("poll failed: ") + std::strerror(errno));
            break;
        }
        if (entries[0].revents != 0) {
            break;
        }
        // Serve the clients polled this round before accepting new ones, so
        // that the indices of `entries` still match `clients_`.
        for (size_t i = 0; i < clients_.size(); ++i) {
            Client& client = *clients_[i];
            const short events = entries[i + 2].revents;
            // Errors and hang-ups are reported even though they were not asked for. They are not
            // told apart here: the recv or send that follows returns the failure.
            if (events == 0) {
                continue;
            }
            std::string reason;
            if (!client.output.empty()) {
                if (!Flush(client)) {
                    Drop(client, "connection lost");
                }
            } else if (!Serve(client, reason)) {
                Drop(client, reason);
            }
        }
        // Runs before accepting, so that clients lost in this round no longer count towards
        // max_clients.
        std::erase_if(clients_, [](const auto& client) { return client->dropped; });
        if (entries[1].revents != 0 && !AcceptClients()) {
            accept_paused_until = Clock::now() + std::chrono::milliseconds(kAcceptPauseMs);
        }
    }
    for (auto& client : clients_) {
        Drop(*client, "server stopped");
    }
    clients_.clear();
}

bool Server::AcceptClients() {
    // An interrupted or aborted attempt uses up one of the turns too, so the loop is bounded in
    // every case.
    for (int n = 0; n < kAcceptsPerWake; ++n) {
        sockaddr_in address{};
        socklen_t length = sizeof(address);
        const int fd = ::accept4(listen_fd_, reinterpret_cast<sockaddr*>(&address), &length,
                                 SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) {
                continue;
            }
            if (errno == EMFILE || errno == ENFILE) {
                Log("out of file descriptors: not accepting for a moment");
                return false;
            }
            // Usually the queue is simply empty. Connections beyond the limit per wake-up stay
            // queued, and the next poll reports them again.
            return true;
        }
        const std::string peer = PeerText(address);
        // The socket address is in network byte order; the allow list is asked in host order.
        if (!options_.allow.Allows(ntohl(address.sin_addr.s_addr))) {
            Refuse(fd, peer, "address not allowed");
            continue;
        }
        if (static_cast<int>(clients_.size()) >= options_.max_clients) {
            Refuse(fd, peer, "too many clients");
            continue;
        }
        auto client = std::make_unique<Client>();
        client->fd = fd;
        client->number = next_client_number_++;
        client->peer = peer;
        client->engine.SetDurability(options_.durability);
        if (!client->engine.OpenDatabase(options_.database.c_str(), WorkName(client->number).c_str(),
                                         0, 0, 1)) {
            // Refuse closes the descriptor itself, so the client must no longer hold it.
            client->fd = -1;
            Refuse(fd, peer, "database cannot be opened");
            continue;
        }
        Log("client " + std::to_string(client->number) + " from " + peer + " connected");
        // Sent by way of the output buffer, so that whatever the socket does not take now is
        // finished by Run.
        client->output = StatusFrame("OK");
        if (!Flush(*client)) {
            Drop(*client, "connection lost");
            continue;
        }
        clients_.push_back(std::move(client));
    }
    return true;
}

void Server::Refuse(int fd, const std::string& peer, const char* reason) {
    const std::string frame = StatusFrame(wire::kFailed);
    // One attempt without waiting: a peer that does not read must not hold up the loop, and the
    // connection ends either way.
    [[maybe_unused]] const ssize_t ignored = ::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    ::close(fd);
    Log("refused " + peer + " (" + reason + ")");
}

bool Server::Serve(Client& client, std::string& reason) {
    std::array<char, kReadChunk> buffer;
    // One read per round keeps a busy client from starving the others; poll reports the socket
    // again while bytes remain.
    const ssize_t got = ::recv(client.fd, buffer.data(), buffer.size(), MSG_DONTWAIT);
    if (got == 0) {
        reason = "closed by client";
        return false;
    }
    if (got < 0) {
        // Nothing was read but the connection stands, so the client is kept.
        if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) {
            return true;
        }
        reason = "connection lost";
        return false;
    }
    std::vector<std::string> frames;
    const bool within_limit = client.reader.Feed(std::string_view(buffer.data(), static_cast<size_t>(got)), frames);
    // The limit is checked only after this loop, so requests completed ahead of an overlong one
    // have been carried out by the time the client is dropped.
    for (const std::string& frame : frames) {
        client.output += client.handler.Handle(frame);
    }
    if (!within_limit) {
        reason = "request longer than " + std::to_string(RequestReader::kMaxFrameLength) + " bytes";
        return false;
    }
    if (!Flush(client)) {
        reason = "connection lost";
        return false;
    }
    return true;
}

bool Server::Flush(Client& client) {
    while (!client.output.empty()) {
        const ssize_t sent = ::send(client.fd, client.output.data(), client.output.size(),
                                    MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0) {
            if (errno == EINTR) {
                continue;
            }
            // A full socket buffer is no error: the unsent rest stays in output, which makes Run
            // wait for POLLOUT and stop reading this client.
            return errno == EAGAIN || errno == EWOULDBLOCK;
        }
        client.output.erase(0, static_cast<size_t>(sent));
    }
    return true;
}

void Server::Drop(Client& client, const std::string& reason) {
    // Makes a repeated call harmless: the engine and descriptor are closed once and one line is
    // logged.
    if (client.dropped) {
        return;
    }
    client.dropped = true;
    client.engine.CloseDatabase();
    if (client.fd >= 0) {
        ::close(client.fd);
        client.fd = -1;
    }
    Log("client " + std::to_string(client.number) + " from " + client.peer + " disconnected (" +
        reason + ")");
}

}  // namespace varnly::server
