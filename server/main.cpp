// qdmserver: serves one database to the workstations of a shop over TCP.
#include <clocale>
#include <errno.h>
#include <signal.h>

#include <cstdio>
#include <optional>
#include <string>

#include "server/Server.h"
#include "server/ServerOptions.h"

namespace {

// Non-null only from a successful Start until Run has returned, because a signal handler can reach
// the server in no other way.
varnly::server::Server* g_server = nullptr;

void OnStopSignal(int) {
    // The write in RequestStop may change errno while the interrupted code is about to examine it.
    const int saved_errno = errno;
    if (g_server != nullptr) {
        g_server->RequestStop();
    }
    errno = saved_errno;
}

}  // namespace

int main(int argc, char** argv) {
    // Numbers are read and written with "." whatever the user's locale.
    std::setlocale(LC_NUMERIC, "C");

    std::string error;
    bool help = false;
    std::optional<varnly::server::ServerOptions> options =
        varnly::server::ServerOptions::Parse(argc, argv, error, help);
    if (!options) {
        std::fprintf(help ? stdout : stderr, "%s%s", help ? "" : "qdmserver: ", error.c_str());
        if (!help) {
            std::fprintf(stderr, "\n%s", varnly::server::ServerOptions::Usage().c_str());
        }
        // Exit status 2 means a bad command line, 1 a server that could not start, and 0 help or a
        // normal stop.
        return help ? 0 : 2;
    }
    // Copied for the message below, since the options are moved into the server.
    const std::string database = options->database;
    const std::string listen_address = options->listen_address;
    varnly::server::Server server(std::move(*options));
    if (!server.Start(error)) {
        std::fprintf(stderr, "qdmserver: %s\n", error.c_str());
        return 1;
    }
    // Set before the handlers are installed, so that the first signal already finds the server.
    g_server = &server;
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    // A write to a closed connection then returns an error instead of ending the process.
    signal(SIGPIPE, SIG_IGN);
    std::fprintf(stderr, "qdmserver: serving %s on %s:%d\n", database.c_str(), listen_address.c_str(),
                 server.Port());
    std::fflush(stderr);
    server.Run();
    g_server = nullptr;
    std::fprintf(stderr, "qdmserver: stopped\n");
    return 0;
}
