#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "dbaccess/DatabaseConnection.h"
#include "model/ScopedRecordset.h"
#include "shell/Configuration.h"
#include "tests/support/TempRoot.h"
#include "ui/ScriptedMessageService.h"

namespace varnly::shell::testing {

using Row = std::vector<std::pair<const char*, std::string>>;

// One test's world: a fresh data root, the configuration file at its fixed
// (mapped) path and a scripted message service that records every message.
class ShellTest : public ::testing::Test {
protected:
    ShellTest() : scope_(messages_) {}

    // Creates the database with the retail schema as a new database.
    void CreateShopDatabase(const std::string& path = Configuration::kDefaultDatabaseFile);
    // Adds rows to a table of the database at `path` (closed afterwards).
    void AddRows(const std::string& path, const std::string& table, std::initializer_list<Row> rows);
    // Adds one row through an open connection.
    static void AddRow(dbaccess::DatabaseConnection& connection, const std::string& table,
                       const Row& row);
    // A column of the first row matching key = value, "<missing>" when none.
    static std::string Value(dbaccess::DatabaseConnection& connection, const std::string& table,
                             const std::string& key, const std::string& value,
                             const std::string& column);

    // The message boxes shown so far as "caption|text", in order.
    std::vector<std::string> Shown() const;

    varnly::testing::TempRoot root_;
    ui::ScriptedMessageService messages_;
    ui::ScopedMessageService scope_;
    Configuration configuration_;
};

// A listening loopback socket that accepts but never answers: the server that
// does not come.
class SilentServer {
public:
    SilentServer();
    ~SilentServer();
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;
    int Port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

}  // namespace varnly::shell::testing
