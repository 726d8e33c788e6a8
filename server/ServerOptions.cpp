/*
 * Turns the argument list into a ServerOptions object in one pass from left to right, taking each
 * option with the word after it. The first problem ends the pass with a message, so a caller gets
 * either a complete set or none. A repeated option overrides its earlier value, except that
 * allowed networks add up. Only the presence of the database path is checked at the end, so the
 * order of options is free.
 */
#include "server/ServerOptions.h"

#include <arpa/inet.h>

#include <charconv>
#include <string_view>

#include "dbaccess/WireCommands.h"

namespace varnly::server {

namespace {

// Accepts a whole decimal integer from low to high and leaves out untouched otherwise. With limits
// 1 and 1000, "64" gives 64, "1001" is out of range, and "64x" fails because parsing stops before
// the end of the text. Numbers too large for an int are reported by from_chars as an error.
bool ParseNumber(std::string_view text, int low, int high, int& out) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < low ||
        value > high) {
        return false;
    }
    out = value;
    return true;
}

}  // namespace

std::string ServerOptions::Usage() {
    return "usage: qdmserver --database PATH [--port N] [--listen ADDRESS] [--allow CIDR]... "
           "[--max-clients N] [--durability full|normal]\n"
           "  --database PATH    the database (data file .qdb) to serve, opened shared\n"
           "  --port N           TCP port, default 5001; 0 lets the system choose one\n"
           "  --listen ADDRESS   IPv4 address to listen on, default 127.0.0.1\n"
           "  --allow CIDR       client network allowed to connect, e.g. 192.168.1.0/24;\n"
           "                     repeatable; loopback is always allowed\n"
           "  --max-clients N    simultaneous clients, default 64 (1 to 1000)\n"
           "  --durability MODE  full (default): a commit waits until it is on the disk and\n"
           "                     survives a power cut; normal: commits stay all or nothing\n"
           "                     but the last ones may be lost to a power cut\n";
}

std::optional<ServerOptions> ServerOptions::Parse(int argc, const char* const* argv,
                                                  std::string& error, bool& help) {
    help = false;
    ServerOptions options;
    options.port = dbaccess::wire::kDefaultPort;
    for (int i = 1; i < argc; ++i) {
        const std::string_view name = argv[i];
        // Help wins over anything after it and over a missing database, but not over an error
        // found earlier.
        if (name == "--help" || name == "-h") {
            help = true;
            error = Usage();
            return std::nullopt;
        }
        // Names are checked before the value is fetched, so a mistyped last option is called
        // unknown, not incomplete. It also leaves --max-clients as the only name that can reach
        // the final branch below.
        if (name != "--database" && name != "--port" && name != "--listen" && name != "--allow" &&
            name != "--max-clients" && name != "--durability") {
            error = "unknown option: " + std::string(name);
            return std::nullopt;
        }
        if (i + 1 >= argc) {
            error = "missing value after " + std::string(name);
            return std::nullopt;
        }
        // Advances past the value, which is taken as it stands even when it begins with dashes.
        const std::string_view value = argv[++i];
        if (name == "--database") {
            options.database = value;
        } else if (name == "--port") {
            if (!ParseNumber(value, 0, 65535, options.port)) {
                error = "invalid port: " + std::string(value);
                return std::nullopt;
            }
        } else if (name == "--listen") {
            in_addr parsed{};
            // Checked here to report a bad address as a usage error; Server::Start converts the
            // text again when it binds.
            if (::inet_pton(AF_INET, std::string(value).c_str(), &parsed) != 1) {
                error = "invalid listen address (dotted IPv4 expected): " + std::string(value);
                return std::nullopt;
            }
            options.listen_address = value;
        } else if (name == "--allow") {
            if (!options.allow.Add(value)) {
                error = "invalid allowed network (IPv4 CIDR expected): " + std::string(value);
                return std::nullopt;
            }
        } else if (name == "--durability") {
            const std::optional<engine::Durability> durability = engine::ParseDurability(std::string(value));
            if (!durability) {
                error = "invalid durability (full or normal expected): " + std::string(value);
                return std::nullopt;
            }
            options.durability = *durability;
        } else if (!ParseNumber(value, 1, kMaxMaxClients, options.max_clients)) {
            error = "invalid client count: " + std::string(value);
            return std::nullopt;
        }
    }
    if (options.database.empty()) {
        error = "--database is required";
        return std::nullopt;
    }
    return options;
}

}  // namespace varnly::server
