/*
 * Plays a server on a loopback TCP port with one worker thread, which accepts a client, serves it
 * until it leaves, is dropped or the server stops, and then takes the next. The worker sleeps in
 * poll on a socket and on a pipe; other threads wake it by writing one byte, 1 to stop and 2 to
 * drop the client. The mutex guards the responder, the received bytes and the drop flag, which
 * both sides touch.
 */
#include "tests/dbaccess/ScriptedServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace varnly::dbaccess::testing {

ScriptedServer::ScriptedServer(std::string greeting) : greeting_(std::move(greeting)) {
    listen_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays 0, so the system picks a free one at bind; getsockname then writes it back
    // into address.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (listen_fd_ < 0 || ::bind(listen_fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listen_fd_, 8) != 0 ||
        ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        ::pipe2(stop_pipe_, O_CLOEXEC) != 0) {
        throw std::runtime_error("cannot start the scripted server");
    }
    port_ = ntohs(address.sin_port);
    // Started last, because Serve uses the descriptors set up above.
    thread_ = std::thread([this] { Serve(); });
}

ScriptedServer::~ScriptedServer() {
    const char byte = 1;
    [[maybe_unused]] ssize_t ignored = ::write(stop_pipe_[1], &byte, 1);
    // The worker uses the descriptors until it ends, so they are closed only after the join.
    thread_.join();
    ::close(listen_fd_);
    ::close(stop_pipe_[0]);
    ::close(stop_pipe_[1]);
}

void ScriptedServer::SetResponder(Responder responder) {
    std::lock_guard lock(mutex_);
    responder_ = std::move(responder);
}

std::string ScriptedServer::Received() {
    std::lock_guard lock(mutex_);
    return received_;
}

void ScriptedServer::ClearReceived() {
    std::lock_guard lock(mutex_);
    received_.clear();
}

void ScriptedServer::DropClient() {
    {
        // The flag is set before the byte is written, so the worker finds it set when the byte
        // wakes it.
        std::lock_guard lock(mutex_);
        drop_client_ = true;
    }
    const char byte = 2;
    [[maybe_unused]] ssize_t ignored = ::write(stop_pipe_[1], &byte, 1);
}

void ScriptedServer::Serve() {
    while (true) {
        pollfd entries[2] = {{stop_pipe_[0], POLLIN, 0}, {listen_fd_, POLLIN, 0}};
        ::poll(entries, 2, -1);
        if (entries[0].revents != 0) {
            char byte = 0;
            if (::read(stop_pipe_[0], &byte, 1) == 1 && byte == 1) {
                return;
            }
            continue;
        }
        const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        const bool stop = !ServeClient(fd);
        ::close(fd);
        if (stop) {
            return;
        }
    }
}

bool ScriptedServer::ServeClient(int fd) {
    if (!greeting_.empty()) {
        ::send(fd, greeting_.data(), greeting_.size(), MSG_NOSIGNAL);
    }
    std::string frame;
    while (true) {
        pollfd entries[2] = {{stop_pipe_[0], POLLIN, 0}, {fd, POLLIN, 0}};
        ::poll(entries, 2, -1);
        // The pipe is looked at first: a drop ordered before a request was sent takes effect
        // before that request is read.
        if (entries[0].revents != 0) {
            char byte = 0;
            if (::read(stop_pipe_[0], &byte, 1) == 1 && byte == 1) {
                return false;
            }
            std::lock_guard lock(mutex_);
            if (drop_client_) {
                drop_client_ = false;
                return true;
            }
            continue;
        }
        char buffer[4096];
        const ssize_t got = ::recv(fd, buffer, sizeof(buffer), 0);
        // Zero means the client closed, a negative value an error; both end this client but not
        // the server.
        if (got <= 0) {
            return true;
        }
        {
            std::lock_guard lock(mutex_);
            received_.append(buffer, static_cast<size_t>(got));
        }
        // One read may hold several requests or part of one, so bytes gather in frame across reads
        // until an ETX completes it.
        for (ssize_t i = 0; i < got; ++i) {
            frame += buffer[i];
            if (buffer[i] != '\x03') {
                continue;
            }
            std::string reply;
            {
                std::lock_guard lock(mutex_);
                if (responder_) {
                    // Runs with the mutex held, so a responder must not call back into this
                    // server.
                    reply = responder_(frame);
                }
            }
            frame.clear();
            if (!reply.empty()) {
                ::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
            }
        }
    }
}

}  // namespace varnly::dbaccess::testing
