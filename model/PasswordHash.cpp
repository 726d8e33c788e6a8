/*
 * Hashes and checks passwords with libsodium, both for current hashes and for old encoded rows.
 * Every path puts the password in capitals first, so hashing and checking must keep the same
 * conversion or stored hashes stop matching.
 */
#include "model/PasswordHash.h"

#include <sodium.h>

#include "engine/Fields.h"
#include "model/LocationText.h"

namespace varnly::model {

namespace {

bool SodiumReady() {
    // The static runs sodium_init once, on first use; a result of 1 means already initialised and
    // counts as ready.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

}  // namespace

std::optional<std::string> HashPassword(std::string_view password) {
    if (!SodiumReady()) {
        return std::nullopt;
    }
    const std::string capitals = engine::UpperCased(password);
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, capitals.data(), capitals.size(),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
        return std::nullopt;
    }
    return std::string(hash);
}

bool VerifyPassword(std::string_view password, std::string_view hash) {
    if (!SodiumReady() || hash.empty() || hash.size() >= crypto_pwhash_STRBYTES) {
        return false;
    }
    const std::string capitals = engine::UpperCased(password);
    // libsodium reads the hash up to a terminating zero, which a string_view need not have.
    const std::string stored(hash);
    return crypto_pwhash_str_verify(stored.c_str(), capitals.data(), capitals.size()) == 0;
}

bool VerifyLegacyPassword(std::string_view password, std::string_view encoded) {
    return !encoded.empty() &&
           engine::UpperCased(DecodeLocationText(encoded)) == engine::UpperCased(password);
}

}  // namespace varnly::model
