/*
 * Moves the company's eight texts between their plain form and the encoded form the connection
 * stores. Reading decodes each field in place after the fetch; saving encodes a copy first and
 * calls the connection only once all the texts fit.
 */
#include "model/CompanyProfile.h"

#include <array>
#include <string>

#include "engine/FileFormat.h"
#include "model/LocationText.h"

namespace varnly::model {

namespace {

// The order matters: SetCompanyProfile uses the position here as the index into kLocationWidths.
// The pointers are valid only while the given profile lives.
std::array<std::string*, 8> Fields(CompanyProfile& p) {
    return {&p.company_name, &p.address, &p.city, &p.state,
            &p.zip_code,     &p.telephone, &p.fax, &p.email};
}

}  // namespace

CompanyProfile DefaultCompanyProfile() {
    return {"Your Company Name", "100 Main Street",  "Springfield",       "IL",
            "62701",             "(555) 555-0100", "(555) 555-0101", "info@yourcompany.example"};
}

std::optional<CompanyProfile> GetCompanyProfile(dbaccess::DatabaseConnection& connection) {
    CompanyProfile profile;
    if (!connection.GetLocationInformation(profile)) {
        return std::nullopt;
    }
    for (std::string* field : Fields(profile)) {
        *field = DecodeLocationText(*field);
    }
    return profile;
}

SaveProfileResult SetCompanyProfile(dbaccess::DatabaseConnection& connection,
                                    const CompanyProfile& profile) {
    // Works on a copy, so the caller's profile stays plain and a text that is too long returns
    // before anything is written.
    CompanyProfile encoded = profile;
    const auto fields = Fields(encoded);
    for (size_t i = 0; i < fields.size(); ++i) {
        std::optional<std::string> text =
            EncodeLocationTextFor(*fields[i], engine::format::kLocationWidths[i]);
        if (!text) {
            return SaveProfileResult::kTooLong;
        }
        *fields[i] = std::move(*text);
    }
    return connection.SetLocationInformation(encoded) ? SaveProfileResult::kSaved
                                                      : SaveProfileResult::kFailed;
}

}  // namespace varnly::model
