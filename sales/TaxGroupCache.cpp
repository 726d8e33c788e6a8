/*
 * Keeps tax group numbers with their percents in memory, so that a lookup needs no database
 * request. Load fills the list through Add, and PercentOf scans it from the front, so the earlier
 * of two equal groups wins.
 */
#include "sales/TaxGroupCache.h"

#include <strings.h>

#include "model/TaxGroupTable.h"
#include "model/ScopedRecordset.h"

namespace varnly::sales {

void TaxGroupCache::Add(std::string group, std::string percent) {
    groups_.emplace_back(std::move(group), std::move(percent));
}

bool TaxGroupCache::Load(dbaccess::DatabaseConnection& connection) {
    // Cleared before the open, so a failed reload leaves no old rates behind.
    groups_.clear();
    model::ScopedRecordset rows(connection);
    if (!rows.Open(std::string(model::taxgroup::kTable))) return false;
    for (bool more = rows.MoveFirst(); more; more = rows.MoveNext()) {
        Add(rows.Get(std::string(model::taxgroup::kIdentitySalesTaxNo)), rows.Get(std::string(model::taxgroup::kPercent)));
    }
    return true;
}

std::optional<std::string> TaxGroupCache::PercentOf(const std::string& group) const {
    for (const auto& [number, percent] : groups_) {
        if (strcasecmp(number.c_str(), group.c_str()) == 0) return percent;
    }
    return std::nullopt;
}

}  // namespace varnly::sales
