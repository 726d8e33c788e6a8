/*
 * Reads the company's telephone, fax and email for editing and writes them back only when one has
 * changed. Load() remembers the three values as the baseline that Save() compares with, so it has
 * to run first. Save() fetches the stored record again and replaces just these three fields, which
 * leaves the others as the database has them.
 */
#include "shell/CompanyContactEditor.h"

#include <algorithm>
#include <cctype>

#include "engine/FileFormat.h"
#include "model/LocationText.h"

namespace varnly::shell {

namespace {

bool EqualIgnoringCase(const std::string& a, const std::string& b) {
    // The length test must come first, because this form of std::equal reads as many characters
    // from b as a holds.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

// Slots of the location texts, in their stored order.
constexpr size_t kTelephoneSlot = 5;
constexpr size_t kFaxSlot = 6;
constexpr size_t kEmailSlot = 7;

}  // namespace

std::optional<model::CompanyProfile> CompanyContactEditor::Load(
    dbaccess::DatabaseConnection& connection) {
    std::optional<model::CompanyProfile> profile = model::GetCompanyProfile(connection);
    telephone_ = profile ? profile->telephone : std::string();
    fax_ = profile ? profile->fax : std::string();
    email_ = profile ? profile->email : std::string();
    return profile;
}

CompanyContactEditor::SaveResult CompanyContactEditor::Save(
    dbaccess::DatabaseConnection& connection, const std::string& telephone,
    const std::string& fax, const std::string& email) {
    if (EqualIgnoringCase(telephone, telephone_) && EqualIgnoringCase(fax, fax_) &&
        EqualIgnoringCase(email, email_)) {
        return SaveResult::kUnchanged;
    }
    engine::LocationInformation stored;
    if (!connection.GetLocationInformation(stored)) {
        return SaveResult::kFailed;
    }
    const auto telephone_text =
        model::EncodeLocationTextFor(telephone, engine::format::kLocationWidths[kTelephoneSlot]);
    const auto fax_text =
        model::EncodeLocationTextFor(fax, engine::format::kLocationWidths[kFaxSlot]);
    const auto email_text =
        model::EncodeLocationTextFor(email, engine::format::kLocationWidths[kEmailSlot]);
    // All three texts are encoded before any is assigned, so one that does not fit prevents the
    // whole write.
    if (!telephone_text || !fax_text || !email_text) {
        return SaveResult::kTooLong;
    }
    stored.telephone = *telephone_text;
    stored.fax = *fax_text;
    stored.email = *email_text;
    if (!connection.SetLocationInformation(stored)) {
        return SaveResult::kFailed;
    }
    // The baseline moves only after a successful write; after a failure the same input still
    // counts as changed and can be saved again.
    telephone_ = telephone;
    fax_ = fax;
    email_ = email;
    return SaveResult::kSaved;
}

}  // namespace varnly::shell
