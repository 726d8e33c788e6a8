/*
 * Maps the table count, table names and location texts onto fixed offsets of one byte block, so
 * getters and setters work on the stored form itself.
 */
#include "engine/DefinitionHeader.h"

#include "engine/Fields.h"

namespace varnly::engine {

using namespace format;

// The fill comes first: SetTableCount writes only its own field, and the zeros elsewhere read as
// empty texts.
DefinitionHeader::DefinitionHeader() {
    bytes_.fill('\0');
    SetTableCount(0);
}

int DefinitionHeader::TableCount() const { return ReadNumberField(&bytes_[kHeaderTableCount]); }

void DefinitionHeader::SetTableCount(int count) {
    WriteNumberField(&bytes_[kHeaderTableCount], count);
}

// The view points into bytes_, so a later SetTableName on this slot changes what it shows.
std::string_view DefinitionHeader::TableName(size_t slot) const {
    return ReadTextField(&bytes_[kHeaderTableNames + kNameWidth * slot], kNameWidth);
}

void DefinitionHeader::SetTableName(size_t slot, std::string_view name) {
    WriteTextField(&bytes_[kHeaderTableNames + kNameWidth * slot], kNameWidth, name);
}

std::string_view DefinitionHeader::Location(size_t i) const {
    return ReadTextField(&bytes_[kLocationOffsets[i]], kLocationWidths[i]);
}

void DefinitionHeader::SetLocation(size_t i, std::string_view text) {
    WriteTextField(&bytes_[kLocationOffsets[i]], kLocationWidths[i], text);
}

}  // namespace varnly::engine
