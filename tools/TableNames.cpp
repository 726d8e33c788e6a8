/*
 * Reads the definition file's header for the table count and names and, for a lookup, one
 * definition from the slot with the same index. Each call opens the file anew and keeps nothing
 * afterwards.
 */
#include "tools/TableNames.h"

#include <algorithm>
#include <fstream>

#include "engine/DefinitionHeader.h"
#include "engine/Fields.h"
#include "engine/FileFormat.h"
#include "engine/StorageEngine.h"

namespace varnly::tools {

namespace {

// A plain read: the engine's exclusive lock on the file keeps out writers,
// and this reader takes no lock of its own.
bool ReadHeader(std::ifstream& in, engine::DefinitionHeader& header) {
    // A short read puts the stream into its fail state, so a file smaller than the header is
    // unreadable, just like one that did not open.
    return static_cast<bool>(
        in.read(header.Bytes(), static_cast<std::streamsize>(engine::DefinitionHeader::kSize)));
}

size_t TableCount(const engine::DefinitionHeader& header) {
    // The count comes from the file; the clamp keeps the slot loops within kMaxTables and turns a
    // negative count into zero.
    return static_cast<size_t>(
        std::clamp(header.TableCount(), 0, static_cast<int>(engine::format::kMaxTables)));
}

}  // namespace

std::optional<std::vector<std::string>> ReadTableNames(const std::string& data_path) {
    std::ifstream in(engine::StorageEngine::DefinitionPath(data_path), std::ios::binary);
    engine::DefinitionHeader header;
    if (!ReadHeader(in, header)) {
        return std::nullopt;
    }
    std::vector<std::string> names;
    for (size_t slot = 0; slot < TableCount(header); ++slot) {
        names.emplace_back(header.TableName(slot));
    }
    return names;
}

TableLookup ReadTableDefinition(const std::string& data_path, std::string_view name,
                                engine::TableDefinition& definition) {
    std::ifstream in(engine::StorageEngine::DefinitionPath(data_path), std::ios::binary);
    engine::DefinitionHeader header;
    if (!ReadHeader(in, header)) {
        return TableLookup::kUnreadable;
    }
    const std::string_view wanted = engine::TrimmedView(name);
    for (size_t slot = 0; slot < TableCount(header); ++slot) {
        if (!engine::EqualsIgnoringCase(header.TableName(slot), wanted)) {
            continue;
        }
        // Read into a local first, so the caller's definition changes only on success. The name
        // inside must agree with the header's, otherwise the two parts of the file contradict each
        // other.
        engine::TableDefinition read;
        in.seekg(engine::format::TableDefinitionOffset(slot));
        if (!in.read(read.Bytes(), static_cast<std::streamsize>(engine::TableDefinition::kSize)) ||
            !engine::EqualsIgnoringCase(read.Name(), wanted)) {
            return TableLookup::kUnreadable;
        }
        definition = read;
        return TableLookup::kFound;
    }
    return TableLookup::kNotFound;
}

}  // namespace varnly::tools
