/*
 * Checks the program's start: which database it opens, directly or through a server, and what the
 * user is told when that fails. A test writes settings, queues the answers to boxes and prompts,
 * runs the procedure, and then looks at the connection, the recorded messages and the files below
 * the temporary root. Answers are used up in order, so they have to be queued before the run. With
 * neither a settings file nor a database, the run becomes a first start that asks for a password
 * and a business name, and leaves neither file behind when it is cancelled.
 */
#include "shell/ConnectionProcedure.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/StorageEngine.h"
#include "engine/Verifier.h"
#include "model/PasswordHash.h"
#include "model/SchemaTables.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "shell/DatabaseOpenFailure.h"
#include "model/CompanyProfile.h"
#include "shell/FirstRunSetup.h"
#include "shell/LoginCheck.h"
#include "tests/server/ServerProcess.h"
#include "tests/shell/ShellTestSupport.h"

namespace varnly::shell {
namespace {

using ui::ScriptedMessageService;

// Caption and text joined by a bar, the form in which Shown() lists a message box.
const char* const kLocalFatal = "Fatal Error|Error Connecting to the database";

class ConnectionProcedureTest : public testing::ShellTest {
protected:
    // Builds a new procedure without hooks for each call, so what carries over between runs is the
    // connection, the settings file and the message script. Without hooks a failure ends the start
    // after one box.
    bool Run() { return ConnectionProcedure(connection_, configuration_).Run(); }
    // Creates the settings file if there is none yet. From then on a database that cannot be
    // opened is a fatal error and no longer a first start.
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
    // Disconnected so that IsConnected after the next run speaks of that run and not of this one.
    connection_.Disconnect();

    // Any failed open with a configuration file is fatal, and no database is made.
    Set("VARNLY", "DatabaseFile", "d:\\shop\\missing.qdb");
    EXPECT_FALSE(Run());
    EXPECT_EQ(connection_.IsConnected(), 0);
    // The text gives the path as it was configured and, in brackets, the real file it maps to.
    EXPECT_EQ(Shown(), std::vector<std::string>{std::string(kLocalFatal) +
                                                "\n\nThe database file d:\\shop\\missing.qdb (" +
                                                root_.File("d/shop/missing.qdb") +
                                                ") does not exist."});
    // A wrong path must neither produce an empty database in that place nor fall back to the
    // default one.
    EXPECT_FALSE(platform::FileExists(root_.File("d/shop/missing.qdb")));
    EXPECT_FALSE(platform::FileExists(root_.File("c/varnly/varnly.qdb")));
}

TEST_F(ConnectionProcedureTest, NetworkModeConnectsToTheServer) {
    CreateShopDatabase();
    server::testing::ServerProcess server;
    // Port 0 lets the system pick a free port, so the test depends on no fixed one; server.Port()
    // then tells which it is.
    ASSERT_TRUE(server.Start({"--database", root_.File("c/varnly/varnly.qdb"), "--port", "0"}))
        << server.Log();
    Set("CONNECTIONTYPE", "MultiUser", " y ");
    // No ServerIP: "local", the server on this machine.
    Set("VARNLYNET", "ServerPort", std::to_string(server.Port()));
    ASSERT_TRUE(Run());
    EXPECT_TRUE(connection_.IsNetwork());
    // Reading a row shows that the server answers queries, not merely that a socket was opened.
    EXPECT_EQ(testing::ShellTest::Value(connection_, "identitykeys", "keyname",
                                        "IDENTITYINVOICENO", "keyvalue"),
              "0");
    connection_.Disconnect();

    // The same address that "local" stood for in the run before, now spelled out.
    Set("VARNLYNET", "ServerIP", "127.0.0.1");
    ASSERT_TRUE(Run());
    connection_.Disconnect();

    // A port that is no number is port 0: the network message, naming it.
    Set("VARNLYNET", "ServerPort", "none");
    EXPECT_FALSE(Run());
    // The two successful runs left no box, so this one belongs to the failed run.
    ASSERT_EQ(messages_.MessageBoxes().size(), 1u);
    EXPECT_EQ(messages_.MessageBoxes()[0].caption, "Fatal Error");
    EXPECT_EQ(messages_.MessageBoxes()[0].icon, ui::MessageIcon::Error);
    // Only the beginning is compared; the reason after the blank line is left open.
    EXPECT_TRUE(messages_.MessageBoxes()[0].text.startsWith(
        "Error Connecting to the database server at 127.0.0.1:0.\n\n"));
}

TEST_F(ConnectionProcedureTest, AnUnansweredServerIsAnnouncedAndNamedInTheFailure) {
    testing::SilentServer silent;
    Set("CONNECTIONTYPE", "MultiUser", "Y");
    Set("VARNLYNET", "ServerPort", std::to_string(silent.Port()));
    // Shortens the wait for a reply to 200 ms, which has to happen before the run, since the run
    // ends only when this wait is over.
    connection_.SetReplyWaitForTesting(std::chrono::milliseconds(200));
    std::vector<std::string> events;
    ConnectionProcedure::Hooks hooks;
    hooks.progress = [&](const QString& text) { events.push_back("progress:" + text.toStdString()); };
    // The procedure hands over the connection attempt as a function and takes the hook's result as
    // the outcome, so a hook has to call it and return what it gives. This one runs it in place
    // and records that it was asked.
    hooks.wait = [&](const std::function<bool()>& connect) {
        events.push_back("wait");
        return connect();
    };
    EXPECT_FALSE(ConnectionProcedure(connection_, configuration_, hooks).Run());
    const std::string server = "127.0.0.1:" + std::to_string(silent.Port());
    // The announcement comes before the attempt, and the empty text afterwards takes it away
    // again, on failure too. No ServerIP is set, so the address is the one for "local".
    EXPECT_EQ(events, (std::vector<std::string>{"progress:Connecting to " + server + "...", "wait",
                                                "progress:"}));
    ASSERT_EQ(messages_.MessageBoxes().size(), 1u);
    EXPECT_EQ(messages_.MessageBoxes()[0].text.toStdString(),
              "Error Connecting to the database server at " + server +
                  ".\n\nIf the database server is running, either the connection parameters are "
                  "incorrect, or the server already serves as many simultaneous connections as "
                  "it allows.");
}

TEST_F(ConnectionProcedureTest, OpenFailuresSayWhichFileAndWhy) {
    CreateShopDatabase();
    const std::string data = root_.File("c/varnly/varnly.qdb");
    // Runs the start once and returns the text of its failure box, or "opened" after closing an
    // unexpected connection, so that the next call begins unconnected. Clearing the messages first
    // makes the count of one refer to this run. The checks are EXPECT because gtest's ASSERT
    // cannot be used in a function that returns a value.
    const auto reason = [&] {
        messages_.Clear();
        if (Run()) {
            connection_.Disconnect();
            return std::string("opened");
        }
        const auto boxes = messages_.MessageBoxes();
        EXPECT_EQ(boxes.size(), 1u);
        // EXPECT_EQ carries on after a mismatch, so without this line an empty list would be
        // indexed.
        if (boxes.empty()) return std::string();
        EXPECT_EQ(boxes[0].icon, ui::MessageIcon::Error);
        EXPECT_EQ(boxes[0].caption, "Fatal Error");
        return boxes[0].text.toStdString();
    };
    const std::string heading = std::string(ConnectionProcedure::kLocalFailure) + "\n\n";
    {
        // Another program (here a second engine) holds the database.
        engine::StorageEngine other;
        // The block ends the second engine's life after this case, so that the failures below come
        // from missing files and not from a database in use.
        ASSERT_EQ(other.OpenDatabase("c:\\varnly\\varnly.qdb", "OTHER", 0, 0, 0), 1);
        EXPECT_EQ(reason(), heading + "The database file c:\\varnly\\varnly.qdb (" + data +
                                ") is in use by another program (another copy of this program, "
                                "qdmtool or a database server has the database open).");
    }
    // There is no settings file at this point, but the .qdb is still present: a missing companion
    // file is reported as a failure, and no first start is offered.
    std::filesystem::remove(root_.File("c/varnly/varnly.qix"));
    EXPECT_EQ(reason(), heading + "The database file " + root_.File("c/varnly/varnly.qix") +
                            " does not exist.");
    // The .qix is still missing as well. The message now names the .qdf, so the definition file is
    // looked at before the index file.
    std::filesystem::remove(root_.File("c/varnly/varnly.qdf"));
    EXPECT_EQ(reason(), heading + "The database file " + root_.File("c/varnly/varnly.qdf") +
                            " does not exist.");
    // An empty setting names itself.
    Set("VARNLY", "DatabaseFile", "");
    EXPECT_EQ(reason(), heading + "No database file is set in the connection parameters.");
}

TEST_F(ConnectionProcedureTest, FilesTheEngineRefusesWhileFreeAndPresentAreCalledDamaged) {
    CreateShopDatabase();
    // The files are intact here and just the engine's message is made up. With all three present
    // and free, Explain has that text to go by: "database file" leads to the .qdb and "index file"
    // to the .qix. The advice names the .qdb in both cases, as that is the path given to the
    // verify command.
    const std::string data = root_.File("c/varnly/varnly.qdb");
    const std::string advice = " is damaged and cannot be opened. Run \"qdmtool verify " + data +
                               "\" to see what is wrong, then restore a backup or rebuild the "
                               "database.";
    EXPECT_EQ(DatabaseOpenFailure::Explain("c:\\varnly\\varnly.qdb",
                                           "OpenDatabase: Could not open database file"),
              "The database file c:\\varnly\\varnly.qdb (" + data + ")" + advice);
    EXPECT_EQ(DatabaseOpenFailure::Explain("c:\\varnly\\varnly.qdb",
                                           "OpenDatabase: Error opening index file"),
              "The database file " + root_.File("c/varnly/varnly.qix") + advice);
}

TEST_F(ConnectionProcedureTest, AFailureOffersTheConnectionParametersAndTriesAgain) {
    CreateShopDatabase("d:\\shop\\store.qdb");
    Set("VARNLY", "DatabaseFile", "d:\\shop\\missing.qdb");
    int edits = 0;
    ConnectionProcedure::Hooks hooks;
    // Stands in for the dialog: it corrects the path in the settings file and returns true, which
    // makes the procedure try again. The retry can succeed only if the settings are read anew.
    hooks.editParameters = [&] {
        ++edits;
        Set("VARNLY", "DatabaseFile", "d:\\shop\\store.qdb");
        return true;
    };
    messages_.Press(ui::MessageAnswer::Yes);
    EXPECT_TRUE(ConnectionProcedure(connection_, configuration_, hooks).Run());
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(connection_.IsConnected(), 1);
    ASSERT_EQ(messages_.MessageBoxes().size(), 1u);
    // With an editParameters hook the box has Yes and No, and the offer follows the reason. In the
    // runs without hooks the text ends with the reason.
    EXPECT_EQ(messages_.MessageBoxes()[0].buttons, ui::MessageButtons::YesNo);
    EXPECT_TRUE(messages_.MessageBoxes()[0].text.endsWith(
        QString("does not exist.\n\n") + ConnectionProcedure::kOfferParameters));
    connection_.Disconnect();

    // No: the start ends there.
    Set("VARNLY", "DatabaseFile", "d:\\shop\\missing.qdb");
    messages_.Clear();
    messages_.Press(ui::MessageAnswer::No);
    EXPECT_FALSE(ConnectionProcedure(connection_, configuration_, hooks).Run());
    // Still 1 from the first run: after No the hook is not called.
    EXPECT_EQ(edits, 1);
}

TEST_F(ConnectionProcedureTest, AnUncreatableDataRootIsFoundBeforeThePasswordIsAsked) {
    // The root lies below a plain file: no folder can ever be made there.
    std::ofstream(root_.File("blocker")) << "x";
    // Copied into a string, because the setenv call below may invalidate the pointer that getenv
    // returned.
    const char* old_root = std::getenv("VARNLY_ROOT");
    const std::string saved = old_root != nullptr ? old_root : "";
    ::setenv("VARNLY_ROOT", root_.File("blocker/root").c_str(), 1);
    // The result is kept and the environment put back before anything is checked. A failing ASSERT
    // leaves the test at once and would otherwise leave the unusable root set for the tests after
    // it.
    const bool opened = Run();
    ::setenv("VARNLY_ROOT", saved.c_str(), 1);
    EXPECT_FALSE(opened);
    // Requests lists input prompts as well as message boxes, so a single entry of kind Message
    // rules out a prompt.
    ASSERT_EQ(messages_.Requests().size(), 1u) << "no password was asked";
    EXPECT_EQ(messages_.Requests()[0].kind, ScriptedMessageService::Kind::Message);
    EXPECT_TRUE(messages_.Requests()[0].text.startsWith(
        QString(ConnectionProcedure::kLocalFailure) + "\n\nThe folder c:\\varnly (" +
        QString::fromStdString(root_.File("blocker/root/c/varnly")) + ") cannot be created: "));
}

TEST_F(ConnectionProcedureTest, ServerAddressLocalMeansThisMachine) {
    // Only the whole word "local" is translated, with outer blanks and case ignored. Other names
    // pass through unchanged, "localhost" among them.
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
            // The files are joined without a separator. A match across the border of two files
            // could make the search fail the test, but could not hide a password.
            bytes.append(std::istreambuf_iterator<char>(in), {});
        }
    }
    return bytes;
}

TEST_F(ConnectionProcedureTest, FirstStartCreatesTheDatabaseAndTheAdministratorPassword) {
    // Blank input is refused. After two different passwords the questions start again at the first
    // prompt, not at the repeat. The accepted pair differs in its outer blanks, so these are
    // stripped before the comparison.
    messages_.Type("   ")  // refused: empty
        .Press(ui::MessageAnswer::Ok)
        .Type("Pass-Word9")
        .Type("Pass-Word8")  // refused: not the same
        .Press(ui::MessageAnswer::Ok)
        .Type("Pass-Word9")
        .Type(" Pass-Word9 ")
        .Type("  ")  // refused: empty
        .Press(ui::MessageAnswer::Ok)
        .Type(" Millbrook Hardware ");
    ASSERT_TRUE(Run());
    EXPECT_EQ(messages_.PendingAnswers(), 0u);
    EXPECT_TRUE(messages_.ScriptProblems().isEmpty()) << messages_.ScriptProblems().join(";").toStdString();
    const auto& requests = messages_.Requests();
    // Seven typed entries and three boxes closed with Ok make ten, in script order: 2 and 5 ask
    // for the password, 3 and 6 for its repeat, 7 and 9 for the business name.
    ASSERT_EQ(requests.size(), 10u);
    EXPECT_EQ(requests[0].text, FirstRunSetup::kPrompt);
    EXPECT_TRUE(requests[0].password);
    EXPECT_EQ(requests[1].caption + "|" + requests[1].text,
              QString("Administrator Password|") + FirstRunSetup::kEmptyPassword);
    EXPECT_EQ(requests[3].text, FirstRunSetup::kRepeatPrompt);
    EXPECT_TRUE(requests[3].password);
    EXPECT_EQ(requests[4].text, FirstRunSetup::kPasswordsDiffer);
    EXPECT_EQ(requests[7].text, FirstRunSetup::kBusinessNamePrompt);
    EXPECT_FALSE(requests[7].password);
    EXPECT_EQ(requests[8].caption + "|" + requests[8].text,
              QString("Business Name|") + FirstRunSetup::kEmptyBusinessName);
    EXPECT_EQ(connection_.IsConnected(), 1);
    EXPECT_FALSE(connection_.IsNetwork());
    const auto profile = model::GetCompanyProfile(connection_);
    ASSERT_TRUE(profile);
    // Typed with a blank at both ends and stored without them. The city stands for the fields
    // nobody was asked about, which keep their default values.
    EXPECT_EQ(profile->company_name, "Millbrook Hardware");
    EXPECT_EQ(profile->city, model::DefaultCompanyProfile().city);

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
    // Goes below the connection layer and opens the files with an engine of its own. That works
    // because the connection was closed above; a database that is held elsewhere cannot be opened.
    ASSERT_EQ(engine.OpenDatabase("c:\\varnly\\varnly.qdb", "CHECK", 0, 0, 0), 1);
    for (const model::TableDeclaration& table : model::SchemaDeclarations()) {
        engine::TableDefinition definition;
        int64_t offset = 0;
        ASSERT_EQ(engine.GetTableDef(table.name, definition, offset), 1) << table.name;
        for (const model::ColumnDeclaration& column : table.columns) {
            EXPECT_GE(definition.FindColumn(column.name).index, 0) << table.name << "." << column.name;
        }
    }
    // Closed first, so that the verifier reads files that no engine holds.
    engine.CloseDatabase();
    engine::DatabaseVerifier verifier;
    // An optional holding an empty list means that the check ran and found nothing. An optional
    // without a value is a different result and does not pass.
    EXPECT_EQ(verifier.Verify(root_.File("c/varnly/varnly.qdb")), std::optional<std::vector<std::string>>(std::vector<std::string>{}));

    // No password in clear anywhere under the root; the next start is a normal one.
    const std::string bytes = AllFileBytes(root_.Path());
    EXPECT_EQ(bytes.find("Pass-Word9"), std::string::npos);
    // Case is ignored at login, so a password stored in capitals would give it away just as well.
    EXPECT_EQ(bytes.find("PASS-WORD9"), std::string::npos);
    EXPECT_FALSE(FirstRunSetup(connection_, configuration_).Applies());
}

TEST_F(ConnectionProcedureTest, CancelledFirstStartLeavesNothingBehind) {
    // One entry and then a cancel: the start is given up at the repeat prompt.
    messages_.Type("secret").CancelInput();
    EXPECT_FALSE(Run());
    EXPECT_TRUE(Shown().empty()) << "the user cancelled: no message";
    EXPECT_FALSE(configuration_.Exists());
    EXPECT_FALSE(platform::FileExists(root_.File("c/varnly/varnly.qdb")));

    // The first start is offered again.
    messages_.Clear();
    // Here the password was already accepted twice when the business name is cancelled, so the
    // password hash must not be written to the settings file before the last question is answered.
    messages_.Type("x1").Type("x1").CancelInput();  // no business name
    EXPECT_FALSE(Run());
    EXPECT_FALSE(configuration_.Exists());
    EXPECT_FALSE(platform::FileExists(root_.File("c/varnly/varnly.qdb")));
    // The third start in the same test goes through, which shows that the cancelled ones left
    // nothing in the way.
    messages_.Type("x1").Type("x1").Type("Shop");
    EXPECT_TRUE(Run());
}

}  // namespace
}  // namespace varnly::shell
