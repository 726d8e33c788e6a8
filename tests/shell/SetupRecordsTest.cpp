// The stored settings behind the General Setup page, the System Defaults
// dialog and the Company Profile page.

#include <gtest/gtest.h>

#include "model/CompanyProfile.h"
#include "model/LocationText.h"
#include "shell/CompanyProfileEditor.h"
#include "shell/GeneralSettings.h"
#include "shell/PayrollPeriods.h"
#include "shell/SystemDefaults.h"
#include "tests/shell/ShellSetupTestSupport.h"

namespace varnly::shell {
namespace {

using testing::FirstRowValue;
using testing::RetailDatabaseTest;
using testing::RowCount;

TEST(PayrollPeriods, CodesMapToNamesIgnoringCase) {
    ASSERT_EQ(PayrollPeriods().size(), 8u);
    // The index is the position in the PayrollPeriods() list. A code must match as a whole, so
    // "DD" gives -1 although it begins with a valid letter, and so does an empty code.
    const struct {
        const char* code;
        int index;
    } cases[] = {{"D", 0}, {"w", 1}, {"B", 2}, {"S", 3}, {"M", 4},
                 {"Q", 5}, {"h", 6}, {"A", 7}, {"", -1}, {"X", -1}, {"DD", -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(PayrollPeriodIndex(c.code), c.index) << c.code;
    }
    EXPECT_STREQ(PayrollPeriods()[6].name, "Semi-Annually");
    // The way back gives the capital letter: a stored "h" is read as 6 and 6 is written as "H".
    // Positions outside 0 to 7 give an empty code, which matches the -1 for an empty code above.
    EXPECT_EQ(PayrollPeriodCode(6), "H");
    EXPECT_EQ(PayrollPeriodCode(-1), "");
    EXPECT_EQ(PayrollPeriodCode(8), "");
}

TEST(GeneralSettingsProblems, HoursAndTheOvertimeRatioMustBeNumbersInRange) {
    using Field = GeneralSettingsProblem::Field;
    // Each row has at most one bad value, so the expected field is unambiguous. Empty values pass,
    // and hours run from 0 to 23: "23" is accepted and "24" refused. A ratio needs at least one
    // digit and at most one point, so ".5" passes while "." and "1.5.1" do not.
    const struct {
        const char* start_hour;
        const char* end_hour;
        const char* ratio;
        std::optional<Field> field;
    } cases[] = {
        {"", "", "", std::nullopt},           {"0", "23", "1.5", std::nullopt},
        {"08", "18", "2", std::nullopt},      {"24", "", "", Field::kStartHour},
        {"123456", "", "", Field::kStartHour}, {"", "99", "", Field::kEndHour},
        {"", "", "1.5ab", Field::kOvertimePayRatio}, {"", "", "1.5.1", Field::kOvertimePayRatio},
        {"", "", ".", Field::kOvertimePayRatio},     {"", "", ".5", std::nullopt},
    };
    for (const auto& c : cases) {
        GeneralSettings settings;
        settings.start_hour = c.start_hour;
        settings.end_hour = c.end_hour;
        settings.overtime_pay_ratio = c.ratio;
        const auto problem = FindGeneralSettingsProblem(settings);
        // Reduces the problem to its field so that "no problem" and "wrong field" can be compared
        // in one step.
        EXPECT_EQ(problem ? std::optional<Field>(problem->field) : std::nullopt, c.field)
            << c.start_hour << "|" << c.end_hour << "|" << c.ratio;
    }
}

using GeneralSettingsTest = RetailDatabaseTest;

TEST_F(GeneralSettingsTest, FirstWriteCreatesTheRowLaterWritesUpdateIt) {
    // Without a row the read gives default settings instead of failing. System defaults differ
    // here: they read as nullopt.
    EXPECT_EQ(ReadGeneralSettings(connection_), GeneralSettings{}) << "a new database has no row";
    // Filled by position: the day runs from 9:15 to 17:45, the overtime ratio is 1.5 and the
    // period code is B.
    GeneralSettings settings{"9", 15, "17", 45, "1.5", "80", "B"};
    ASSERT_TRUE(WriteGeneralSettings(connection_, settings));
    EXPECT_EQ(RowCount(connection_, "generalsetup"), 1);
    EXPECT_EQ(ReadGeneralSettings(connection_), settings);
    EXPECT_EQ(FirstRowValue(connection_, "generalsetup", "startminute"), "15");

    AddRow("generalsetup", {{"starthour", "1"}});  // a second row is never touched
    // Zero and the empty text are values to store, not signs to skip the column. Were they
    // skipped, the old 45 and "B" would come back in the comparison below.
    settings.end_minute = 0;
    settings.payroll_period = "";
    ASSERT_TRUE(WriteGeneralSettings(connection_, settings));
    EXPECT_EQ(RowCount(connection_, "generalsetup"), 2);
    // Also shows which row is read: the second one has a start hour of 1, the settings have 9.
    EXPECT_EQ(ReadGeneralSettings(connection_), settings);
}

TEST_F(GeneralSettingsTest, ColumnsTheSettingsDoNotEditKeepTheirValues) {
    AddRow("generalsetup", {{"starthour", "8"},
                            {"startminute", "30.0"},
                            {"appointmentincrement", "20"},
                            {"printsmallreceipts", "Y"}});
    // Read, change and write back, as the settings hold just some of the table's columns. The two
    // columns checked at the end have no member to carry them, so the write must leave them alone.
    GeneralSettings settings = ReadGeneralSettings(connection_);
    EXPECT_EQ(settings.start_hour, "8");
    EXPECT_EQ(settings.start_minute, 30) << "minutes are read as whole numbers";
    settings.start_hour = "7";
    ASSERT_TRUE(WriteGeneralSettings(connection_, settings));
    EXPECT_EQ(FirstRowValue(connection_, "generalsetup", "appointmentincrement"), "20");
    EXPECT_EQ(FirstRowValue(connection_, "generalsetup", "printsmallreceipts"), "Y");
    EXPECT_EQ(FirstRowValue(connection_, "generalsetup", "starthour"), "7");
}

using SystemDefaultsTest = RetailDatabaseTest;

TEST_F(SystemDefaultsTest, SavingCreatesExactlyOneRowAndThenUpdatesIt) {
    // No row gives nullopt, so a caller can tell "never saved" from saved but empty texts.
    EXPECT_EQ(ReadSystemDefaults(connection_), std::nullopt);
    ASSERT_TRUE(WriteSystemDefaults(connection_, {"Thank you!", "27,112,48,150,250"}));
    EXPECT_EQ(RowCount(connection_, "system_defaults"), 1);
    // The second text differs from the first, so an update that did nothing would show in the read
    // below.
    ASSERT_TRUE(WriteSystemDefaults(connection_, {"No refunds after 30 days", "7"}));
    EXPECT_EQ(RowCount(connection_, "system_defaults"), 1);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(ReadSystemDefaults(connection_),
              (SystemDefaults{"No refunds after 30 days", "7"}));
}

// The editor remembers what Load() read, and Save() compares the new texts with that, not with the
// current row. Each test therefore loads before it saves. Stored() goes past the editor to the
// raw, still encoded row.
class CompanyProfileEditorTest : public RetailDatabaseTest {
protected:
    engine::LocationInformation Stored() {
        engine::LocationInformation stored;
        EXPECT_EQ(connection_.GetLocationInformation(stored), 1);
        return stored;
    }
    CompanyProfileEditor editor_;
};

TEST_F(CompanyProfileEditorTest, ChangedFaxIsStoredEncodedAndTheOtherTextsStayAsRead) {
    // A name stored by another tool, not in the encoded form: it must come
    // back byte for byte, not decoded and encoded again.
    engine::LocationInformation raw = Stored();
    // Written before Load(), so that the editor takes this text as its starting point.
    raw.company_name = "plain $$#$$ name";
    ASSERT_EQ(connection_.SetLocationInformation(raw), 1);

    const auto shown = editor_.Load(connection_);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->telephone, model::DefaultCompanyProfile().telephone);
    model::CompanyProfile changed = *shown;
    // The one change. Saving must encode the fax and hand the other slots back in their raw form.
    changed.fax = "(555) 123-4567";
    EXPECT_EQ(editor_.Save(connection_, changed), CompanyProfileEditor::SaveResult::kSaved);
    const engine::LocationInformation after = Stored();
    EXPECT_EQ(after.company_name, "plain $$#$$ name");
    EXPECT_EQ(after.address, raw.address);
    EXPECT_EQ(after.telephone, raw.telephone);
    EXPECT_EQ(model::DecodeLocationText(after.fax), "(555) 123-4567");
    // Reads through the general profile reader too, which has to decode what the editor encoded.
    EXPECT_EQ(model::GetCompanyProfile(connection_)->fax, "(555) 123-4567");
}

TEST_F(CompanyProfileEditorTest, UnchangedTextsIgnoringCaseWriteNothing) {
    const auto shown = editor_.Load(connection_);
    ASSERT_TRUE(shown);
    engine::LocationInformation raw = Stored();
    // Changed after Load() as a marker: a save that wrote the record back, even with equal texts,
    // would replace this fax with the loaded one.
    raw.fax = "behind the page";
    ASSERT_EQ(connection_.SetLocationInformation(raw), 1);
    model::CompanyProfile same = *shown;
    // The cast to unsigned char is needed because std::toupper is undefined for negative char
    // values, which letters beyond ASCII can have.
    for (char& c : same.email) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(editor_.Save(connection_, same), CompanyProfileEditor::SaveResult::kUnchanged);
    EXPECT_EQ(Stored().fax, "behind the page");
}

TEST_F(CompanyProfileEditorTest, TextTooLongOnceEncodedIsRefusedWhole) {
    const auto shown = editor_.Load(connection_);
    ASSERT_TRUE(shown);
    const engine::LocationInformation before = Stored();
    // 19 characters typed; each apostrophe takes five once encoded.
    model::CompanyProfile changed = *shown;
    // Valid by itself, but saved together with a fax that is too long. It must not be stored on
    // its own.
    changed.telephone = "555-0199";
    // The four apostrophes take 20 characters and the other 15 at least one each, so the encoded
    // text has 35 or more.
    changed.fax = "O'Neil's 'fax' line";
    // Slots count from 0 in the order of the profile's members: name, address, city, state, zip
    // code, telephone, fax. That makes the fax 6.
    EXPECT_EQ(editor_.TooLongSlot(changed), std::optional<size_t>(6));
    EXPECT_EQ(editor_.Save(connection_, changed), CompanyProfileEditor::SaveResult::kTooLong);
    const engine::LocationInformation after = Stored();
    EXPECT_EQ(after.telephone, before.telephone);
    EXPECT_EQ(after.fax, before.fax);
    // With the old fax back the same telephone is accepted, so the refusal left the loaded state
    // usable.
    changed.fax = shown->fax;
    EXPECT_EQ(editor_.TooLongSlot(changed), std::nullopt);
    EXPECT_EQ(editor_.Save(connection_, changed), CompanyProfileEditor::SaveResult::kSaved);
    EXPECT_EQ(model::GetCompanyProfile(connection_)->telephone, "555-0199");
}

TEST_F(CompanyProfileEditorTest, NameAddressCityStateAndZipAreStoredEncoded) {
    // Load() comes first even though its result is not needed, because Save() compares with it.
    ASSERT_TRUE(editor_.Load(connection_));
    const model::CompanyProfile shop{"O'Hara Hardware", "12 Quay Street", "Millbrook", "NY",
                                     "12545", "555-0100", "555-0101", "shop@example.com"};
    EXPECT_EQ(editor_.Save(connection_, shop), CompanyProfileEditor::SaveResult::kSaved);
    const auto read = model::GetCompanyProfile(connection_);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->company_name, "O'Hara Hardware");
    EXPECT_EQ(read->address, "12 Quay Street");
    EXPECT_EQ(read->city, "Millbrook");
    EXPECT_EQ(read->state, "NY");
    EXPECT_EQ(read->zip_code, "12545");
    // The reads above would pass for unencoded text as well if decoding left it alone. Comparing
    // the raw value with the encoder's output shows that the encoded form is stored.
    EXPECT_EQ(Stored().company_name, *model::EncodeLocationTextFor("O'Hara Hardware", 100));
}

}  // namespace
}  // namespace varnly::shell
