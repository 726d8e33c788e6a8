/*
 * Builds shop databases on disk for tests, reads single values back, turns recorded message boxes
 * into strings and holds a loopback port open for connection tests. Helpers that take a path open
 * their own connection and disconnect it before they return, so a test can open the same database
 * afterwards; helpers that take a connection leave it open. A failed ASSERT ends only the helper
 * it stands in, not the calling test.
 */
#include "tests/shell/ShellTestSupport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>

#include "model/Schema.h"
#include "platform/FileSystem.h"
#include "platform/PathMapping.h"

namespace varnly::shell::testing {

void ShellTest::CreateShopDatabase(const std::string& path) {
    ASSERT_TRUE(platform::MakeFolder(
        std::filesystem::path(platform::MapPath(path)).parent_path().string()));
    dbaccess::DatabaseConnection connection;
    ASSERT_EQ(connection.Create(path), 1);
    ASSERT_EQ(connection.OpenDatabase(path, "SETUP"), 1);
    model::EnsureSchema(connection, true);
    connection.Disconnect();
}

void ShellTest::AddRows(const std::string& path, const std::string& table,
                        std::initializer_list<Row> rows) {
    dbaccess::DatabaseConnection connection;
    ASSERT_EQ(connection.OpenDatabase(path, "SETUP"), 1);
    for (const Row& row : rows) {
        AddRow(connection, table, row);
    }
    connection.Disconnect();
}

void ShellTest::AddRow(dbaccess::DatabaseConnection& connection, const std::string& table,
                       const Row& row) {
    model::ScopedRecordset rows(connection);
    // Filters on a value no row is expected to hold, so the recordset opens without the table's
    // existing rows. The filter takes the row's first column, so a row needs at least one pair.
    ASSERT_TRUE(rows.Filter(row.begin()->first, "=", "no such value"));
    ASSERT_TRUE(rows.Open(table));
    ASSERT_TRUE(rows.AddRow());
    for (const auto& [column, value] : row) {
        ASSERT_TRUE(rows.Set(column, value)) << column;
    }
    ASSERT_TRUE(rows.Update());
}

std::string ShellTest::Value(dbaccess::DatabaseConnection& connection, const std::string& table,
                             const std::string& key, const std::string& value,
                             const std::string& column) {
    model::ScopedRecordset rows(connection);
    if (!rows.Filter(key, "=", value) || !rows.Open(table) || !rows.MoveFirst()) {
        return "<missing>";
    }
    return rows.Get(column);
}

std::vector<std::string> ShellTest::Shown() const {
    std::vector<std::string> shown;
    for (const auto& box : messages_.MessageBoxes()) {
        shown.push_back((box.caption + "|" + box.text).toStdString());
    }
    return shown;
}

SilentServer::SilentServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address leaves the port at 0, which lets the system pick a free one; getsockname
    // below reads back which.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    // The kernel completes connections up to the backlog by itself, so a client connects and then
    // waits for an answer.
    EXPECT_EQ(::listen(fd_, 4), 0);
    socklen_t length = sizeof(address);
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
}

SilentServer::~SilentServer() { ::close(fd_); }

}  // namespace varnly::shell::testing
