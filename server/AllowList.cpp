/*
 * Decides by IPv4 address whether a client is admitted. Add turns CIDR text into a masked address
 * and its mask, and Allows compares a caller's address with each pair, so the order of the
 * networks does not matter.
 */
#include "server/AllowList.h"

#include <arpa/inet.h>

#include <charconv>
#include <string>

namespace varnly::server {

namespace {

constexpr uint32_t kLoopback = 0x7F000000;
constexpr uint32_t kLoopbackMask = 0xFF000000;

// Zero bits are handled apart because shifting a 32-bit value by 32 is undefined. For 24 bits the
// result is 0xFFFFFF00.
uint32_t MaskOf(int bits) { return bits == 0 ? 0 : ~uint32_t{0} << (32 - bits); }

}  // namespace

bool AllowList::Add(std::string_view cidr) {
    const size_t slash = cidr.find('/');
    const std::string address_text(cidr.substr(0, slash));
    int bits = 32;
    if (slash != std::string_view::npos) {
        const std::string_view bits_text = cidr.substr(slash + 1);
        const auto [end, error] = std::from_chars(bits_text.data(), bits_text.data() + bits_text.size(), bits);
        // The end check refuses trailing characters, as in "24x", which from_chars alone would
        // accept as 24.
        if (bits_text.empty() || error != std::errc() || end != bits_text.data() + bits_text.size() ||
            bits < 0 || bits > 32) {
            return false;
        }
    }
    in_addr parsed{};
    if (::inet_pton(AF_INET, address_text.c_str(), &parsed) != 1) {
        return false;
    }
    const uint32_t mask = MaskOf(bits);
    networks_.push_back({ntohl(parsed.s_addr) & mask, mask});
    return true;
}

bool AllowList::Allows(uint32_t address) const {
    if ((address & kLoopbackMask) == kLoopback) {
        return true;
    }
    for (const Network& network : networks_) {
        if ((address & network.mask) == network.address) {
            return true;
        }
    }
    return false;
}

}  // namespace varnly::server
