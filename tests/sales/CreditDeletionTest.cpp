/*
 * Checks that deleting a credit adds its amount to the customer's balance exactly once, whatever
 * fails on the way. DeleteCredit raises the balance first, then calls the deletion passed in by
 * the caller, and puts the old balance back if that returns false. The first fixture works
 * directly on a database file and scripts the outcome of the deletion. The second shares the file
 * through a server, so that row locks held by another connection cause real failures.
 */
#include <gtest/gtest.h>

#include "model/ScopedRecordset.h"
#include "sales/CreditDeletion.h"
#include "tests/model/ModelTestSupport.h"
#include "tests/server/ServerProcess.h"

namespace varnly::sales {
namespace {

class CreditDeletionTest : public model::testing::RetailDatabaseTest {
protected:
    // Customer 7 is active and owns the only credit; customer 8 exists but is inactive.
    void SetUp() override {
        RetailDatabaseTest::SetUp();
        AddRow("customers", {{"identitycustomerno", "7"}, {"customerbalance", "10"}, {"Active", "Y"}});
        AddRow("customers", {{"identitycustomerno", "8"}, {"customerbalance", "4"}, {"Active", "N"}});
        AddRow("credits", {{"identitycreditno", "1"},
                           {"identitycustomerno", "7"},
                           {"sdate", "20240105"},
                           {"creditamount", "25.00"}});
    }

    // Deletes credit 1 through `connection` and commits.
    static bool DeleteCreditRow(dbaccess::DatabaseConnection& connection) {
        // The chain stops at the first step that fails. The false it then returns is what tells
        // DeleteCredit to restore the balance.
        model::ScopedRecordset credit(connection);
        int direction = 0;
        return credit.Filter("identitycreditno", "=", "1") && credit.Open("credits") &&
               credit.MoveFirst() &&
               connection.RecordsetDeleteCurrentRow(credit.Id(), direction) && credit.Update();
    }
    std::string Balance(const std::string& customer) {
        return Value("customers", "identitycustomerno", customer, "customerbalance");
    }
    // Gives "<missing>" once the row is gone, which tells a deleted credit from one whose amount
    // changed.
    std::string Credit() { return Value("credits", "identitycreditno", "1", "creditamount"); }
};

TEST_F(CreditDeletionTest, DeletedCreditIsAddedToTheBalance) {
    const CreditDeletion done =
        DeleteCredit(connection_, "7", "25.00", [&] { return DeleteCreditRow(connection_); });
    EXPECT_EQ(done.result, CreditDeletionResult::kDeleted);
    EXPECT_EQ(done.notice, std::nullopt);
    // 10 + 25.00, written back with two decimals.
    EXPECT_EQ(Balance("7"), "35.00");
    EXPECT_EQ(Credit(), "<missing>");
}

TEST_F(CreditDeletionTest, CreditOfAMissingOrInactiveCustomerStays) {
    // Customer 8 is stored as inactive and 99 has no row; both must be refused before the deletion
    // is called. The callback would report success, so only the flag can show that it was called.
    for (const char* customer : {"8", "99"}) {
        bool asked = false;
        const CreditDeletion done = DeleteCredit(connection_, customer, "25.00", [&] {
            asked = true;
            return true;
        });
        EXPECT_EQ(done.result, CreditDeletionResult::kNotDeletable) << customer;
        EXPECT_EQ(done.notice, std::nullopt) << "nothing is shown";
        EXPECT_FALSE(asked);
    }
    EXPECT_EQ(Balance("8"), "4");
    EXPECT_EQ(Credit(), "25.00");
}

TEST_F(CreditDeletionTest, FailedDeletionPutsTheBalanceBackSoASecondTryCountsOnce) {
    std::string balance_while_deleting;
    const CreditDeletion failed = DeleteCredit(connection_, "7", "25.00", [&] {
        // Reads the balance from inside the deletion, the one moment at which the raised value can
        // be seen.
        balance_while_deleting = Balance("7");
        return false;
    });
    EXPECT_EQ(balance_while_deleting, "35.00") << "the balance is raised first";
    EXPECT_EQ(failed.result, CreditDeletionResult::kFailed);
    EXPECT_EQ(failed.notice, std::nullopt) << "the deletion shows its own failure";
    // The stored text returns as "10", not as a recomputed "10.00".
    EXPECT_EQ(Balance("7"), "10") << "put back as it was stored";
    EXPECT_EQ(Credit(), "25.00");

    // Had the first raise stayed in place, this second try would end at 60.00 instead of 35.00.
    const CreditDeletion retried =
        DeleteCredit(connection_, "7", "25.00", [&] { return DeleteCreditRow(connection_); });
    EXPECT_EQ(retried.result, CreditDeletionResult::kDeleted);
    EXPECT_EQ(Balance("7"), "35.00");
}

// Two registers on one server: the credit row is locked by the other one, so
// deleting it fails for real after the balance was raised.
class SharedCreditDeletionTest : public CreditDeletionTest {
protected:
    // The order matters: the rows are added over the direct connection, which is then closed
    // before the server opens the same file. Port 0 lets the system choose a free port, and
    // Connect asks the server which one it got.
    void SetUp() override {
        CreditDeletionTest::SetUp();
        connection_.Disconnect();
        ASSERT_TRUE(server_.Start({"--database", path_, "--port", "0"})) << server_.Log();
        ASSERT_TRUE(Connect(connection_));
    }
    bool Connect(dbaccess::DatabaseConnection& connection) {
        return connection.CreateSocketWindow(path_, "W", "127.0.0.1", server_.Port()) == 1;
    }
    server::testing::ServerProcess server_;
};

TEST_F(SharedCreditDeletionTest, CreditLockedByAnotherUserIsNotCountedTwice) {
    dbaccess::DatabaseConnection other;
    ASSERT_TRUE(Connect(other));
    {
        // The inner block ends the life of this recordset before the deletion that is meant to
        // succeed.
        model::ScopedRecordset held(other);
        ASSERT_TRUE(held.Filter("identitycreditno", "=", "1"));
        ASSERT_TRUE(held.Open("credits"));
        ASSERT_TRUE(held.MoveFirst());
        ASSERT_TRUE(held.Lock());
        // Two attempts, because a balance that was not put back would grow by 25.00 each time, to
        // 35.00 and then 60.00.
        for (int attempt = 0; attempt < 2; ++attempt) {
            const CreditDeletion failed = DeleteCredit(
                connection_, "7", "25.00", [&] { return DeleteCreditRow(connection_); });
            EXPECT_EQ(failed.result, CreditDeletionResult::kFailed);
            EXPECT_EQ(Balance("7"), "10");
        }
        ASSERT_TRUE(held.Unlock());
    }
    EXPECT_EQ(Credit(), "25.00");
    // With the lock released, the same call goes through and the amount is counted once.
    EXPECT_EQ(DeleteCredit(connection_, "7", "25.00", [&] { return DeleteCreditRow(connection_); })
                  .result,
              CreditDeletionResult::kDeleted);
    EXPECT_EQ(Balance("7"), "35.00");
    EXPECT_EQ(Credit(), "<missing>");
}

TEST_F(SharedCreditDeletionTest, CustomerLockedByAnotherUserLeavesBalanceAndCredit) {
    dbaccess::DatabaseConnection other;
    ASSERT_TRUE(Connect(other));
    model::ScopedRecordset held(other);
    // Here the customer's row is locked instead of the credit's, so the failure comes before the
    // deletion is reached.
    ASSERT_TRUE(held.Filter("identitycustomerno", "=", "7"));
    ASSERT_TRUE(held.Open("customers"));
    ASSERT_TRUE(held.MoveFirst());
    ASSERT_TRUE(held.Lock());
    bool asked = false;
    const CreditDeletion failed = DeleteCredit(connection_, "7", "25.00", [&] {
        asked = true;
        return true;
    });
    // A row another user holds is read but cannot be locked: nothing changes,
    // and the notice says why.
    EXPECT_EQ(failed.result, CreditDeletionResult::kFailed);
    // Unlike a failed deletion, which reports its own error and leaves the notice empty, this
    // failure has to be told by DeleteCredit itself.
    EXPECT_TRUE(failed.notice.has_value());
    EXPECT_FALSE(asked);
    ASSERT_TRUE(held.Unlock());
    EXPECT_EQ(Balance("7"), "10");
    EXPECT_EQ(Credit(), "25.00");
}

}  // namespace
}  // namespace varnly::sales
