#include "tools/TableNames.h"

#include <algorithm>
#include <fstream>

#include "engine/DefinitionHeader.h"
#include "engine/FileFormat.h"
#include "engine/StorageEngine.h"

namespace varnly::tools {

std::optional<std::vector<std::string>> ReadTableNames(const std::string& data_path) {
    // A plain read: the engine's exclusive lock on the file keeps out writers,
    // and this reader takes no lock of its own.
    std::ifstream in(engine::StorageEngine::DefinitionPath(data_path), std::ios::binary);
    engine::DefinitionHeader header;
    if (!in.read(header.Bytes(), static_cast<std::streamsize>(engine::DefinitionHeader::kSize))) {
        return std::nullopt;
    }
    const int count =
        std::clamp(header.TableCount(), 0, static_cast<int>(engine::format::kMaxTables));
    std::vector<std::string> names;
    for (int k = 0; k < count; ++k) {
        names.emplace_back(header.TableName(static_cast<size_t>(k)));
    }
    return names;
}

}  // namespace varnly::tools
