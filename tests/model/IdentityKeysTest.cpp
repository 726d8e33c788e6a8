/*
 * Tests how identity numbers are issued from counter rows in the identitykeys table, where
 * keyvalue holds the last number issued and the next is one higher. The first tests work on the
 * fixture's own connection; the shared ones close it, start a server on the same database and let
 * several connections use the counters. In both settings a request that cannot be met gives an
 * empty optional, and the shared tests also check that it uses up no number.
 */
#include "model/IdentityKeys.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "tests/model/ModelTestSupport.h"
#include "tests/server/ServerProcess.h"

namespace varnly::model {
namespace {

using testing::RetailDatabaseTest;

// A failed ASSERT leaves only this helper, not the calling test, which then goes on with the old
// counter value.
void SetKeyValue(dbaccess::DatabaseConnection& connection, const std::string& key,
                 const std::string& value) {
    ScopedRecordset keys(connection);
    ASSERT_TRUE(keys.Filter("keyname", "=", key));
    ASSERT_TRUE(keys.Open("identitykeys"));
    ASSERT_TRUE(keys.MoveFirst());
    ASSERT_TRUE(keys.Set("keyvalue", value));
    ASSERT_TRUE(keys.Update());
}

TEST_F(RetailDatabaseTest, NumbersStartAtOneAndGrowByOne) {
    for (const char* expected : {"1", "2", "3"}) {
        EXPECT_EQ(NextIdentityNumber(connection_, "IDENTITYINVOICENO"), expected);
    }
    EXPECT_EQ(NextIdentityNumber(connection_, "identityitemno"), "1") << "key names ignore case";
    EXPECT_EQ(Value("identitykeys", "keyname", "IDENTITYINVOICENO", "keyvalue"), "3");
}

TEST_F(RetailDatabaseTest, StoredValuesAreReadAsWholeNumbers) {
    // The fraction is dropped before one is added: 41.9 counts as 41 and gives 42, where rounding
    // would give 43.
    for (const char* stored : {"41", "41.9"}) {
        SetKeyValue(connection_, "IDENTITYORDERNO", stored);
        EXPECT_EQ(NextIdentityNumber(connection_, "IDENTITYORDERNO"), "42") << stored;
        EXPECT_EQ(Value("identitykeys", "keyname", "IDENTITYORDERNO", "keyvalue"), "42");
    }
}

TEST_F(RetailDatabaseTest, MissingKeyIssuesNothingUntilTheSchemaAddsIt) {
    {
        ScopedRecordset keys(connection_);
        ASSERT_TRUE(keys.Filter("keyname", "=", "IDENTITYLAYAWAYNO"));
        ASSERT_TRUE(keys.Open("identitykeys"));
        int direction = 0;
        ASSERT_EQ(connection_.RecordsetDeleteCurrentRow(keys.Id(), direction), 1);
        ASSERT_TRUE(keys.Update());
    }
    // Asking for a missing key does not create its row; EnsureSchema does, and the count then
    // starts at 1.
    EXPECT_FALSE(NextIdentityNumber(connection_, "IDENTITYLAYAWAYNO"));
    EnsureSchema(connection_, false);
    EXPECT_EQ(NextIdentityNumber(connection_, "IDENTITYLAYAWAYNO"), "1");
}

// Several registers against one server.
class SharedCounterTest : public RetailDatabaseTest {
protected:
    void SetUp() override {
        RetailDatabaseTest::SetUp();
        // From here on connection_ is closed, so the tests of this class open their own through
        // Connect, which asks server_ for the port in use.
        connection_.Disconnect();
        ASSERT_TRUE(server_.Start({"--database", path_, "--port", "0"})) << server_.Log();
    }

    bool Connect(dbaccess::DatabaseConnection& connection) {
        return connection.CreateSocketWindow(path_, "W", "127.0.0.1", server_.Port()) == 1;
    }

    server::testing::ServerProcess server_;
};

TEST_F(SharedCounterTest, TwoClientsNeverReceiveTheSameNumber) {
    constexpr int kRounds = 150;
    std::vector<std::string> issued[2];
    int refused[2] = {0, 0};
    // Each thread writes only to its own slot n, and the slots are read after both joins, so no
    // mutex is needed. A client that cannot connect returns early, which the check on the total
    // then catches.
    auto client = [&](int n) {
        dbaccess::DatabaseConnection connection;
        ASSERT_TRUE(Connect(connection));
        for (int round = 0; round < kRounds; ++round) {
            if (std::optional<std::string> number = NextIdentityNumber(connection, "IDENTITYINVOICENO")) {
                issued[n].push_back(*number);
            } else {
                // A refusal is counted and not retried, since a row locked by the other client
                // fails at once.
                ++refused[n];
            }
        }
    };
    std::thread first(client, 0);
    std::thread second(client, 1);
    first.join();
    second.join();

    std::set<std::string> all(issued[0].begin(), issued[0].end());
    all.insert(issued[1].begin(), issued[1].end());
    EXPECT_EQ(all.size(), issued[0].size() + issued[1].size()) << "no number issued twice";
    // With 10 refusals, say, 290 numbers were issued out of 300 rounds, and the next one must be
    // 291.
    EXPECT_EQ(all.size() + refused[0] + refused[1], 2u * kRounds);

    dbaccess::DatabaseConnection check;
    ASSERT_TRUE(Connect(check));
    EXPECT_EQ(NextIdentityNumber(check, "IDENTITYINVOICENO"), std::to_string(all.size() + 1))
        << "the counter holds exactly the numbers issued";
}

TEST_F(SharedCounterTest, RowLockedByAnotherUserFailsAtOnce) {
    dbaccess::DatabaseConnection holder;
    dbaccess::DatabaseConnection other;
    ASSERT_TRUE(Connect(holder));
    ASSERT_TRUE(Connect(other));
    ScopedRecordset keys(holder);
    ASSERT_TRUE(keys.Filter("keyname", "=", "IDENTITYCUSTOMERNO"));
    ASSERT_TRUE(keys.Open("identitykeys"));
    ASSERT_TRUE(keys.Lock());
    EXPECT_FALSE(NextIdentityNumber(other, "IDENTITYCUSTOMERNO"));
    EXPECT_EQ(NextIdentityNumber(other, "IDENTITYINVOICENO"), "1") << "other rows are free";
    ASSERT_TRUE(keys.Unlock());
    // Still 1, so the attempt refused under the lock did not advance the counter.
    EXPECT_EQ(NextIdentityNumber(other, "IDENTITYCUSTOMERNO"), "1");
}

}  // namespace
}  // namespace varnly::model
