#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace varnly::model {

// Passwords are compared ignoring letter case, so they are turned to capitals
// before hashing. The hash is a salted Argon2id string (at most 127
// characters), never a reversible form.
std::optional<std::string> HashPassword(std::string_view password);

// Whether the password matches a hash made by HashPassword.
bool VerifyPassword(std::string_view password, std::string_view hash);

// Whether the password matches an old row's password stored with
// EncodeLocationText. Callers replace such a row's password by a hash once it
// verified.
bool VerifyLegacyPassword(std::string_view password, std::string_view encoded);

}  // namespace varnly::model
