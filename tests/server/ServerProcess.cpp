/*
 * Runs the server program as a child process and collects what it writes to standard error through
 * a pipe. Start spawns the child and a reader thread, which appends to log_ under mutex_ and
 * signals changed_; Start and WaitForLog sleep on that until their text arrives. Once the child's
 * end of the pipe is closed the reader finishes and can be joined.
 */
#include "tests/server/ServerProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>

extern char** environ;

namespace varnly::server::testing {

using namespace std::chrono_literals;

// The order matters: the kill closes the child's end of the pipe, which lets the reader finish,
// and the descriptor may be closed only after the reader has stopped using it.
ServerProcess::~ServerProcess() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (reader_.joinable()) {
        reader_.join();
    }
    if (log_fd_ >= 0) {
        ::close(log_fd_);
    }
}

bool ServerProcess::Start(const std::vector<std::string>& arguments) {
    int pipe_fds[2];
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0) {
        return false;
    }
    std::vector<std::string> all = {QDMSERVER_PATH};
    all.insert(all.end(), arguments.begin(), arguments.end());
    // argv points into the strings of all, so all must not change before the spawn.
    std::vector<char*> argv;
    for (std::string& argument : all) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDERR_FILENO);
    const int spawned = ::posix_spawn(&pid_, QDMSERVER_PATH, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_fds[1]);
    log_fd_ = pipe_fds[0];
    if (spawned != 0) {
        pid_ = -1;
        return false;
    }
    reader_ = std::thread([this] { ReadLog(); });
    // The final newline guards against a port split over two reads: ":401" followed by "23\n" must
    // give 40123, not 401.
    const std::regex serving("serving .* on [0-9.]+:([0-9]+)\n");
    std::unique_lock lock(mutex_);
    std::smatch match;
    const bool found = changed_.wait_for(lock, 10s, [&] {
        return std::regex_search(log_, match, serving) || log_closed_;
    });
    if (!found || match.empty()) {
        return false;
    }
    // match refers into log_, so this line still needs the lock.
    port_ = std::stoi(match[1].str());
    return true;
}

void ServerProcess::ReadLog() {
    char buffer[4096];
    while (true) {
        // Blocks without holding the lock, so Log() stays usable meanwhile.
        const ssize_t got = ::read(log_fd_, buffer, sizeof(buffer));
        std::lock_guard lock(mutex_);
        if (got <= 0) {
            log_closed_ = true;
            changed_.notify_all();
            return;
        }
        log_.append(buffer, static_cast<size_t>(got));
        changed_.notify_all();
    }
}

std::string ServerProcess::Log() {
    std::lock_guard lock(mutex_);
    return log_;
}

bool ServerProcess::WaitForLog(const std::string& text, size_t count, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] {
        size_t found = 0;
        // Stepping by one also counts overlapping hits: "aa" occurs twice in "aaa".
        for (size_t at = log_.find(text); at != std::string::npos; at = log_.find(text, at + 1)) {
            ++found;
        }
        return found >= count;
    });
}

void ServerProcess::Signal(int signal_number) {
    if (pid_ > 0) {
        ::kill(pid_, signal_number);
    }
}

int ServerProcess::WaitForExit(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (pid_ > 0) {
        int status = 0;
        const pid_t done = ::waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            pid_ = -1;
            // Joining before the return means Log() is complete once the exit status is known.
            if (reader_.joinable()) {
                reader_.join();
            }
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return -1;
        }
        std::this_thread::sleep_for(10ms);
    }
    return -1;
}

}  // namespace varnly::server::testing
