/*
 * Compares the texts shown with those remembered at Load and writes back just the slots that
 * differ. Load must run first, as its texts are what TooLongSlot and Save compare against. Slots
 * turns a profile into an array of pointers, so one index finds the same text in the shown,
 * remembered and stored profiles, and its width.
 */
#include "shell/CompanyProfileEditor.h"

#include <algorithm>
#include <cctype>

#include "engine/FileFormat.h"
#include "model/LocationText.h"

namespace varnly::shell {

namespace {

// Bytes go through tolower as unsigned char, because a negative char would be undefined behaviour
// there. The size test comes first, since std::equal reads as many bytes of b as a has.
bool EqualIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

}  // namespace

size_t CompanyProfileEditor::TypedLength(size_t slot) {
    return engine::format::kLocationWidths[slot] - 1;
}

std::array<std::string*, CompanyProfileEditor::kSlots> CompanyProfileEditor::Slots(
    model::CompanyProfile& profile) {
    // This order must match kLocationWidths and the page's fields, which share the index.
    return {&profile.company_name, &profile.address, &profile.city,  &profile.state,
            &profile.zip_code,     &profile.telephone, &profile.fax, &profile.email};
}

std::optional<model::CompanyProfile> CompanyProfileEditor::Load(
    dbaccess::DatabaseConnection& connection) {
    std::optional<model::CompanyProfile> profile = model::GetCompanyProfile(connection);
    loaded_ = profile.value_or(model::CompanyProfile{});
    return profile;
}

std::optional<size_t> CompanyProfileEditor::TooLongSlot(const model::CompanyProfile& shown) const {
    model::CompanyProfile texts = shown;
    model::CompanyProfile loaded = loaded_;
    const auto new_texts = Slots(texts);
    const auto old_texts = Slots(loaded);
    for (size_t i = 0; i < kSlots; ++i) {
        if (!EqualIgnoringCase(*new_texts[i], *old_texts[i]) &&
            !model::EncodeLocationTextFor(*new_texts[i], engine::format::kLocationWidths[i])) {
            return i;
        }
    }
    return std::nullopt;
}

CompanyProfileEditor::SaveResult CompanyProfileEditor::Save(
    dbaccess::DatabaseConnection& connection, const model::CompanyProfile& shown) {
    model::CompanyProfile texts = shown;
    model::CompanyProfile loaded = loaded_;
    const auto new_texts = Slots(texts);
    const auto old_texts = Slots(loaded);
    bool changed = false;
    for (size_t i = 0; i < kSlots; ++i) {
        changed = changed || !EqualIgnoringCase(*new_texts[i], *old_texts[i]);
    }
    if (!changed) {
        return SaveResult::kUnchanged;
    }
    if (TooLongSlot(shown)) {
        return SaveResult::kTooLong;
    }
    engine::LocationInformation stored;
    if (!connection.GetLocationInformation(stored)) {
        return SaveResult::kFailed;
    }
    const auto stored_texts = Slots(stored);
    for (size_t i = 0; i < kSlots; ++i) {
        // The encoding has a value here: TooLongSlot ran the same test on the same texts.
        if (!EqualIgnoringCase(*new_texts[i], *old_texts[i])) {
            *stored_texts[i] =
                *model::EncodeLocationTextFor(*new_texts[i], engine::format::kLocationWidths[i]);
        }
    }
    if (!connection.SetLocationInformation(stored)) {
        return SaveResult::kFailed;
    }
    // Remembered only after a successful write, so a failed save still counts as changed when
    // tried again.
    loaded_ = shown;
    return SaveResult::kSaved;
}

}  // namespace varnly::shell
