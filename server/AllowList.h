#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace varnly::server {

// The client addresses the server serves: IPv4 networks given as CIDR
// ("192.168.1.0/24", or a single address "192.168.1.7"). Loopback addresses
// (127.0.0.0/8) are always allowed.
class AllowList {
public:
    // Adds a network; false (nothing added) when the text is not an IPv4
    // address with an optional prefix length 0 to 32.
    bool Add(std::string_view cidr);
    // `address` in host byte order.
    bool Allows(uint32_t address) const;

private:
    struct Network {
        uint32_t address;
        uint32_t mask;
    };
    std::vector<Network> networks_;
};

}  // namespace varnly::server
