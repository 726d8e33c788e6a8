#include "shell/Session.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "model/PasswordHash.h"
#include "platform/IniFile.h"
#include "tests/shell/ShellTestSupport.h"

namespace varnly::shell {
namespace {

class SessionTest : public testing::ShellTest {
protected:
    void SetUp() override {
        CreateShopDatabase();
        AddRows(Configuration::kDefaultDatabaseFile, "accesslevel",
                {{{"identityaccesscodeno", "3"}, {"accesscode", "REPORTS"}, {"DailyReports", "Y"}}});
        AddRows(Configuration::kDefaultDatabaseFile, "employee",
                {{{"identityemployeeno", "12"}, {"lastname", "Doe"}, {"ssn", "1"},
                  {"username", "jane"}, {"Active", "Y"}, {"identityaccesscodeno", "3"},
                  {"passwordhash", model::HashPassword("pw").value()}}});
    }

    Session session_;
};

TEST_F(SessionTest, LoginLogoutCycle) {
    EXPECT_FALSE(session_.LoggedIn());
    EXPECT_EQ(session_.ImageFolder(), "c:\\varnly\\images");
    EXPECT_FALSE(session_.Allows(Permission::DailyReports));

    ASSERT_TRUE(session_.Connect(configuration_));
    ASSERT_TRUE(platform::IniFile::Write(configuration_.Path(), "images", "imagefolder", "/srv/pics"));
    const auto grant = session_.CheckLogin(configuration_, "jane", "PW");
    ASSERT_TRUE(grant);
    EXPECT_FALSE(session_.LoggedIn()) << "the check alone logs nobody in";
    session_.LogIn(*grant, configuration_);
    EXPECT_TRUE(session_.LoggedIn());
    EXPECT_EQ(session_.LoggedInEmployeeNo(), "12");
    EXPECT_TRUE(session_.Allows(Permission::DailyReports));
    EXPECT_FALSE(session_.Allows(Permission::PeriodicReports));
    EXPECT_EQ(session_.ImageFolder(), "/srv/pics");

    session_.LogOut();
    EXPECT_FALSE(session_.LoggedIn());
    EXPECT_EQ(session_.LoggedInEmployeeNo(), "");
    EXPECT_FALSE(session_.Allows(Permission::DailyReports));
    EXPECT_EQ(session_.Connection().IsConnected(), 0);

    // Login again after logout: the procedure connects again; the image
    // folder falls back to its default when the key is gone.
    std::remove(configuration_.Path().c_str());
    ASSERT_TRUE(session_.Connect(configuration_));
    session_.LogIn(*session_.CheckLogin(configuration_, "jane", "pw"), configuration_);
    EXPECT_EQ(session_.ImageFolder(), "c:\\varnly\\images");
}

}  // namespace
}  // namespace varnly::shell
