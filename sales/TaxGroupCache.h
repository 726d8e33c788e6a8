#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dbaccess/DatabaseConnection.h"

namespace varnly::sales {

// The tax groups as they were when the sales page opened: pairs of
// identitysalestaxno and percent text, in table order. Scanned items take their
// rate from here; it is not refreshed while the page is open (a save reads the
// current rates from the table itself).
class TaxGroupCache {
public:
    void Add(std::string group, std::string percent);
    // Replaces the contents with every taxgroup row; false (cache emptied)
    // when the table cannot be read.
    bool Load(dbaccess::DatabaseConnection& connection);
    // The percent of the first pair whose group equals `group` ignoring case;
    // nothing when none does.
    std::optional<std::string> PercentOf(const std::string& group) const;
    size_t Size() const { return groups_.size(); }

private:
    std::vector<std::pair<std::string, std::string>> groups_;
};

}  // namespace varnly::sales
