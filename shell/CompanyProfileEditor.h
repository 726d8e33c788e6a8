#pragma once

#include <array>
#include <optional>
#include <string>

#include "dbaccess/DatabaseConnection.h"
#include "model/CompanyProfile.h"

namespace varnly::shell {

// The company profile as the Company Profile page edits it: all eight texts.
// It remembers the texts as loaded, so that a page left without changes
// writes nothing and a text left unchanged is written back exactly as it was
// stored (even one another tool stored without the encoding).
class CompanyProfileEditor {
public:
    static constexpr size_t kSlots = 8;

    enum class SaveResult {
        kUnchanged,  // all eight equal the remembered texts (ignoring case)
        kSaved,
        kTooLong,    // a changed text would not fit its slot once encoded: nothing written
        kFailed,     // the profile could not be read or written: nothing written
    };

    // The longest text each slot takes as typed: its stored width less the
    // terminating zero (a text with apostrophes may still be too long once
    // encoded, which TooLongSlot finds).
    static size_t TypedLength(size_t slot);
    // The eight texts of `profile` in their stored order.
    static std::array<std::string*, kSlots> Slots(model::CompanyProfile& profile);

    // Reads and decodes the profile and remembers it. Nothing (and empty
    // remembered texts) when it cannot be read.
    std::optional<model::CompanyProfile> Load(dbaccess::DatabaseConnection& connection);

    // The first slot whose changed text would not fit once encoded, if any.
    std::optional<size_t> TooLongSlot(const model::CompanyProfile& shown) const;

    // Writes the texts when any differs from the remembered ones: the
    // location texts are read again, each changed slot replaced by its new
    // text encoded, the others written back exactly as read. After kSaved the
    // new texts are the remembered ones.
    SaveResult Save(dbaccess::DatabaseConnection& connection, const model::CompanyProfile& shown);

private:
    model::CompanyProfile loaded_;
};

}  // namespace varnly::shell
