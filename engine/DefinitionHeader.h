#pragma once

#include <array>
#include <string_view>

#include "engine/FileFormat.h"

namespace varnly::engine {

// The 8906-byte block at the start of a definition file: the table count, the
// table names in creation order and the eight location texts of the business.
class DefinitionHeader {
public:
    static constexpr size_t kSize = format::kDefinitionHeaderSize;

    // An empty header: count "0", no names, empty location texts, zero bytes.
    DefinitionHeader();

    int TableCount() const;
    void SetTableCount(int count);
    std::string_view TableName(size_t slot) const;
    void SetTableName(size_t slot, std::string_view name);
    // Location i (0 .. 7): company name, address, city, state, zip code,
    // telephone, fax, e-mail address. Texts longer than the field are cut.
    std::string_view Location(size_t i) const;
    void SetLocation(size_t i, std::string_view text);

    char* Bytes() { return bytes_.data(); }
    const char* Bytes() const { return bytes_.data(); }

private:
    std::array<char, kSize> bytes_;
};

}  // namespace varnly::engine
