/*
 * Runs the quick add of a security code against a fresh shop database and reads the accesslevel
 * table back to see what was stored. Run asks for the name, so its answers are queued on messages_
 * beforehand, while Add takes the name as an argument. Both return the name as stored, or nullopt
 * when no code was added.
 */
#include "shell/SecurityCodeQuickAdd.h"

#include <gtest/gtest.h>

#include "model/PasswordHash.h"
#include "shell/LoginCheck.h"
#include "tests/shell/ShellTestSupport.h"

namespace varnly::shell {
namespace {

class SecurityCodeQuickAddTest : public testing::ShellTest {
protected:
    void SetUp() override {
        CreateShopDatabase();
        ASSERT_EQ(connection_.OpenDatabase(Configuration::kDefaultDatabaseFile, "VARNLY"), 1);
    }

    std::string Code(const std::string& name, const std::string& column) {
        return Value(connection_, "accesslevel", "accesscode", name, column);
    }

    dbaccess::DatabaseConnection connection_;
};

TEST_F(SecurityCodeQuickAddTest, AddsACodeThatGrantsNothing) {
    // The blanks around the name are cut before it is stored: the result and the row are both
    // "Cashiers".
    messages_.Type("  Cashiers  ");
    EXPECT_EQ(SecurityCodeQuickAdd(connection_).Run(), "Cashiers");
    ASSERT_EQ(messages_.Requests().size(), 1u);
    EXPECT_EQ(messages_.Requests()[0].text, SecurityCodeQuickAdd::kPrompt);
    EXPECT_FALSE(messages_.Requests()[0].password);
    EXPECT_EQ(Code("Cashiers", "identityaccesscodeno"), "1");
    for (const char* column : {"AdministrativeTasks", "RebuildDatabase", "ProcessReturns",
                               "ProcessRefunds", "ProcessPurchases"}) {
        EXPECT_EQ(Code("Cashiers", column), "N") << column;
    }
    // DailyReports reads as empty text instead of "N"; the login below shows that this grants
    // nothing either.
    EXPECT_EQ(Code("Cashiers", "DailyReports"), "");

    // An employee with the new code logs in without any permission.
    AddRow(connection_, "employee",
           {{"identityemployeeno", "1"}, {"lastname", "Doe"}, {"ssn", "1"}, {"username", "jo"},
            {"Active", "Y"}, {"identityaccesscodeno", "1"},
            {"passwordhash", model::HashPassword("pw").value()}});
    const auto grant = LoginCheck(connection_, "").Check("jo", "pw");
    ASSERT_TRUE(grant);
    EXPECT_EQ(grant->permissions, PermissionSet());
}

TEST_F(SecurityCodeQuickAddTest, RefusesDuplicatesAndEmptyNames) {
    ASSERT_EQ(SecurityCodeQuickAdd(connection_).Add("MANAGERS"), "MANAGERS");
    // Three Run calls use these answers in order: "managers" with OK for the message box, then the
    // blanks, then the cancel. "managers" counts as a duplicate of "MANAGERS" because case is
    // ignored.
    messages_.Type("managers").Press(ui::MessageAnswer::Ok).Type("   ").CancelInput();
    SecurityCodeQuickAdd quick_add(connection_);
    EXPECT_EQ(quick_add.Run(), std::nullopt);
    EXPECT_EQ(quick_add.Run(), std::nullopt);  // blank: nothing added, nothing said
    EXPECT_EQ(quick_add.Run(), std::nullopt);  // Cancel
    EXPECT_EQ(Shown(), std::vector<std::string>{
                           "Halvorn Software - Point-Of-Sale Inventory Control Software|"
                           "Security code already exists!"});
    // A name longer than the column is checked as it would be stored.
    ASSERT_EQ(quick_add.Add("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), "ABCDEFGHIJKLMNOPQRST");
    // Cut to 20 characters, this ends at "t" and matches the stored A to T row apart from case.
    EXPECT_EQ(quick_add.Add("abcdefghijklmnopqrstuv"), std::nullopt);
    EXPECT_EQ(Code("MANAGERS", "identityaccesscodeno"), "1");
    // Number 2 follows 1 directly, so the refused names in between used up no number.
    EXPECT_EQ(Code("ABCDEFGHIJKLMNOPQRST", "identityaccesscodeno"), "2");
}

}  // namespace
}  // namespace varnly::shell
