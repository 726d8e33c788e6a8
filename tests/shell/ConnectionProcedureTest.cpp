#include "shell/ConnectionProcedure.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/StorageEngine.h"
#include "engine/Verifier.h"
#include "model/PasswordHash.h"
#include "model/SchemaTables.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "shell/FirstRunSetup.h"
#include "shell/LoginCheck.h"
#include "tests/server/ServerProcess.h"
#include "tests/shell/ShellTestSupport.h"

namespace varnly::shell {
namespace {

using ui::ScriptedMessageService;

const char* const kLocalFatal = "Fatal Error|Error Connecting to the database";

class ConnectionProcedureTest : public testing::ShellTest {
protected:
    bool Run() { return ConnectionProcedure(connection_, configuration_).Run(); }
    void Set(const char* section, const char* key, const std::string& value) {
        ASSERT_TRUE(platform::IniFile::Write(configuration_.Path(), section, key, value));
    }

    dbaccess::DatabaseConnection connection_;
};

TEST_F(ConnectionProcedureTest, NoConfigurationOpensTheDefaultDatabaseLocally) {
    CreateShopDatabase();
    ASSERT_TRUE(Run());
    EXPECT_EQ(connection_.IsConnected(), 1);
    EXPECT_FALSE(connection_.IsNetwork());
    EXPECT_TRUE(platform::FileExists(root_.File("c/qdmtrans/VARNLY.rs"))) << "work name VARNLY";
    EXPECT_TRUE(Shown().empty());
    EXPECT_FALSE(configuration_.Exists()) << "reading never creates the file";
}

TEST_F(ConnectionProcedureTest, LocalDatabaseOfTheConfiguration) {
    CreateShopDatabase("d:\\shop\\store.qdb");
    Set("VARNLY", "DatabaseFile", "d:\\shop\\store.qdb");
    ASSERT_TRUE(Run());
    connection_.Disconnect();

    // Any failed open with a configuration file is fatal, and no database is made.
    Set("VARNLY", "DatabaseFile", "d:\\shop\\missing.qdb");
    EXPECT_FALSE(Run());
    EXPECT_EQ(connection_.IsConnected(), 0);
    EXPECT_EQ(Shown(), std::vector<std::string>{kLocalFatal});
    EXPECT_FALSE(platform::FileExists(root_.File("d/shop/missing.qdb")));
    EXPECT_FALSE(platform::FileExists(root_.File("c/varnly/varnly.qdb")));
}

TEST_F(ConnectionProcedureTest, NetworkModeConnectsToTheServer) {
    CreateShopDatabase();
    server::testing::ServerProcess server;
    ASSERT_TRUE(server.Start({"--database", root_.File("c/varnly/varnly.qdb"), "--port", "0"}))
        << server.Log();
    Set("CONNECTIONTYPE", "MultiUser", " y ");
    // No ServerIP: "local", the server on this machine.
    Set("VARNLYNET", "ServerPort", std::to_string(server.Port()));
    ASSERT_TRUE(Run());
    EXPECT_TRUE(connection_.IsNetwork());
    EXPECT_EQ(testing::ShellTest::Value(connection_, "identitykeys", "keyname",
                                        "IDENTITYINVOICENO", "keyvalue"),
              "0");
    connection_.Disconnect();

    Set("VARNLYNET", "ServerIP", "127.0.0.1");
    ASSERT_TRUE(Run());
    connection_.Disconnect();

    // A port that is no number is port 0: the network message.
    Set("VARNLYNET", "ServerPort", "none");
    EXPECT_FALSE(Run());
    ASSERT_EQ(messages_.MessageBoxes().size(), 1u);
    EXPECT_EQ(messages_.MessageBoxes()[0].caption, "Fatal Error");
    EXPECT_TRUE(messages_.MessageBoxes()[0].text.startsWith(
        "Error Connecting to the database server"));
}

TEST_F(ConnectionProcedureTest, ServerAddressLocalMeansThisMachine) {
    EXPECT_EQ(ConnectionProcedure::ServerAddress("local"), "127.0.0.1");
    EXPECT_EQ(ConnectionProcedure::ServerAddress(" LOCAL "), "127.0.0.1");
    EXPECT_EQ(ConnectionProcedure::ServerAddress("shop-server"), "shop-server");
    EXPECT_EQ(ConnectionProcedure::ServerAddress("localhost"), "localhost");
}

// Every byte of every file under the root, to look for a password in clear.
std::string AllFileBytes(const std::string& folder) {
    std::string bytes;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            bytes.append(std::istreambuf_iterator<char>(in), {});
        }
    }
    return bytes;
}

TEST_F(ConnectionProcedureTest, FirstStartCreatesTheDatabaseAndTheAdministratorPassword) {
    messages_.Type("   ")  // refused: empty
        .Press(ui::MessageAnswer::Ok)
        .Type("Pass-Word9")
        .Type("Pass-Word8")  // refused: not the same
        .Press(ui::MessageAnswer::Ok)
        .Type("Pass-Word9")
        .Type(" Pass-Word9 ");
    ASSERT_TRUE(Run());
    EXPECT_EQ(messages_.PendingAnswers(), 0u);
    EXPECT_TRUE(messages_.ScriptProblems().isEmpty()) << messages_.ScriptProblems().join(";").toStdString();
    const auto& requests = messages_.Requests();
    ASSERT_EQ(requests.size(), 7u);
    EXPECT_EQ(requests[0].text, FirstRunSetup::kPrompt);
    EXPECT_TRUE(requests[0].password);
    EXPECT_EQ(requests[1].caption + "|" + requests[1].text,
              QString("Administrator Password|") + FirstRunSetup::kEmptyPassword);
    EXPECT_EQ(requests[3].text, FirstRunSetup::kRepeatPrompt);
    EXPECT_TRUE(requests[3].password);
    EXPECT_EQ(requests[4].text, FirstRunSetup::kPasswordsDiffer);
    EXPECT_EQ(connection_.IsConnected(), 1);
    EXPECT_FALSE(connection_.IsNetwork());

    // ADMIN logs in with it, ignoring case, as employee "0" with every permission.
    const std::string hash = configuration_.BootstrapAdministratorPasswordHash();
    EXPECT_TRUE(model::VerifyPassword("pass-word9", hash));
    messages_.Clear();
    const auto grant = LoginCheck(connection_, hash).Check("admin", "PASS-WORD9");
    ASSERT_TRUE(grant);
    EXPECT_EQ(grant->employeeNo, "0");
    EXPECT_EQ(grant->permissions, PermissionSet::All());
    connection_.Disconnect();

    // Every table and column of the schema, and files that agree.
    engine::StorageEngine engine;
    ASSERT_EQ(engine.OpenDatabase("c:\\varnly\\varnly.qdb", "CHECK", 0, 0, 0), 1);
    for (const model::TableDeclaration& table : model::SchemaDeclarations()) {
        engine::TableDefinition definition;
        int64_t offset = 0;
        ASSERT_EQ(engine.GetTableDef(table.name, definition, offset), 1) << table.name;
        for (const model::ColumnDeclaration& column : table.columns) {
            EXPECT_GE(definition.FindColumn(column.name).index, 0) << table.name << "." << column.name;
        }
    }
    engine.CloseDatabase();
    engine::DatabaseVerifier verifier;
    EXPECT_EQ(verifier.Verify(root_.File("c/varnly/varnly.qdb")), std::optional<std::vector<std::string>>(std::vector<std::string>{}));

    // No password in clear anywhere under the root; the next start is a normal one.
    const std::string bytes = AllFileBytes(root_.Path());
    EXPECT_EQ(bytes.find("Pass-Word9"), std::string::npos);
    EXPECT_EQ(bytes.find("PASS-WORD9"), std::string::npos);
    EXPECT_FALSE(FirstRunSetup(connection_, configuration_).Applies());
}

TEST_F(ConnectionProcedureTest, CancelledFirstStartLeavesNothingBehind) {
    messages_.Type("secret").CancelInput();
    EXPECT_FALSE(Run());
    EXPECT_TRUE(Shown().empty()) << "the user cancelled: no message";
    EXPECT_FALSE(configuration_.Exists());
    EXPECT_FALSE(platform::FileExists(root_.File("c/varnly/varnly.qdb")));

    // The first start is offered again.
    messages_.Clear();
    messages_.Type("x1").Type("x1");
    EXPECT_TRUE(Run());
}

}  // namespace
}  // namespace varnly::shell
