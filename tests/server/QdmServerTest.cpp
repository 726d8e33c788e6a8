/*
 * Runs a real server process on a temporary shop database and checks it from outside, with
 * DatabaseConnection clients and with a raw socket client that can send broken or unfinished
 * requests. Scenario functions write the results of their calls down as text lines; one run on a
 * directly opened database and one through the server must give equal transcripts. Other tests
 * cover row locks, number taking, limits, shutdown and address rules. The fixture creates the
 * database before each test, but the test must start the server before it connects, since the port
 * is known only then.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "dbaccess/DatabaseConnection.h"
#include "tests/server/ServerProcess.h"
#include "tests/server/ShopDatabase.h"
#include "tests/support/TempRoot.h"

namespace varnly::server {
namespace {

using namespace std::chrono_literals;
using dbaccess::DatabaseConnection;
using testing::ServerProcess;
using Clock = std::chrono::steady_clock;

// A message on the wire is its text between a start byte 0x02 and an end byte 0x03; within the
// text, tildes separate the command and its arguments.
std::string Frame(std::string_view body) { return "\x02" + std::string(body) + "\x03"; }

// A raw TCP client for feeding the server bytes our own client never sends.
class RawClient {
public:
    explicit RawClient(int port, const char* address = "127.0.0.1") {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<uint16_t>(port));
        ::inet_pton(AF_INET, address, &to.sin_addr);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof(to)) == 0;
    }
    // The object owns its socket, so leaving a scope hangs up on the server. Several tests use
    // this to make a client vanish, and copying is ruled out because two owners would close one
    // descriptor twice.
    ~RawClient() { Close(); }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool Connected() const { return connected_; }
    void Close() {
        // The descriptor is reset after closing, so the destructor can follow an explicit Close
        // without closing a number that may by then belong to another file.
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    bool Send(const std::string& bytes) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error result; without it
        // SIGPIPE would end the whole test program. A send that took only part of the bytes counts
        // as failed.
        return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }
    // Sends without blocking until the socket takes no more; returns the bytes taken.
    size_t Stuff(const std::string& chunk, size_t limit) {
        size_t total = 0;
        // The limit is tested before each send, so the total can pass it by less than one chunk.
        while (total < limit) {
            const ssize_t sent = ::send(fd_, chunk.data(), chunk.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (sent <= 0) {
                break;
            }
            total += static_cast<size_t>(sent);
        }
        return total;
    }
    // The next whole frame, or "" when the connection ends or 3 seconds pass.
    std::string ReadFrame() {
        // The deadline is set once for the whole call, so a server that trickles single bytes
        // cannot stretch the wait. Bytes after the first end byte stay in buffer_ for the next
        // call, which matters when one read brings several replies.
        const auto deadline = Clock::now() + 3s;
        while (true) {
            const size_t end = buffer_.find('\x03');
            if (end != std::string::npos) {
                std::string frame = buffer_.substr(0, end + 1);
                buffer_.erase(0, end + 1);
                return frame;
            }
            if (!Fill(deadline)) {
                return "";
            }
        }
    }
    // Whether the server closed the connection within 3 seconds.
    bool ClosedByPeer() {
        const auto deadline = Clock::now() + 3s;
        // Data still on its way is read off first, because the end of the connection becomes
        // visible only behind it. Fill also returns false on a timeout; closed_ tells the two
        // apart.
        while (Fill(deadline)) {
        }
        return closed_;
    }
    std::string Request(const std::string& body) {
        // The result of Send is not needed here: if the request did not get through, the missing
        // reply shows up as an empty string.
        Send(Frame(body));
        return ReadFrame();
    }

private:
    // Waits for more bytes until the deadline and appends them to buffer_. False means that the
    // time is up or the connection is over, and closed_ is set just in the second case.
    bool Fill(Clock::time_point deadline) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd entry{fd_, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&entry, 1, static_cast<int>(left.count())) <= 0) {
            return false;
        }
        char chunk[4096];
        const ssize_t got = ::recv(fd_, chunk, sizeof(chunk), 0);
        // A receive error counts as closed as well as an orderly end. A server that closes while
        // unread bytes are waiting makes TCP reset the connection, which arrives here as -1 and
        // not as 0.
        if (got <= 0) {
            closed_ = true;
            return false;
        }
        buffer_.append(chunk, static_cast<size_t>(got));
        return true;
    }

    int fd_ = -1;
    bool connected_ = false;
    bool closed_ = false;
    std::string buffer_;
};

class QdmServerTest : public ::testing::Test {
protected:
    void SetUp() override { testing::CreateShopDatabase(path_); }

    // Starts a server on the shop database on a port the system chooses.
    void StartServer(std::vector<std::string> extra = {}) {
        std::vector<std::string> arguments = {"--database", path_, "--port", "0"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        // The ASSERT macros can be used only in functions returning void, so this helper and
        // Connect return nothing, while OpenWhere, which returns an id, uses EXPECT.
        ASSERT_TRUE(server_.Start(arguments)) << server_.Log();
    }

    void Connect(DatabaseConnection& connection, std::chrono::milliseconds wait = 5s) {
        // The wait is set before connecting so that it is already in force for the first exchange
        // with the server.
        connection.SetReplyWaitForTesting(wait);
        ASSERT_EQ(connection.CreateSocketWindow(path_, "VARNLY", "127.0.0.1", server_.Port()), 1)
            << server_.Log();
    }

    // The lines of a scenario run on a fresh shop database locally, and the
    // lines of the same scenario through a server on this test's database.
    using Scenario = std::vector<std::string> (*)(DatabaseConnection&);
    // The local run gets its own database because scenarios change rows; on a shared one the
    // second run would start from different data. The first element of the pair is the local
    // transcript, the second the one through the server. It starts server_, so a test calls it
    // once.
    std::pair<std::vector<std::string>, std::vector<std::string>> RunBothWays(Scenario scenario) {
        std::vector<std::string> local;
        {
            varnly::testing::TempRoot other_root;
            const std::string copy = other_root.File("shop.qdb");
            testing::CreateShopDatabase(copy);
            // Declared after the temporary folder and therefore destroyed before it: the
            // connection lets go of the database while the folder object still exists.
            DatabaseConnection c;
            EXPECT_EQ(c.OpenDatabase(copy, "VARNLY"), 1);
            local = scenario(c);
        }
        StartServer();
        DatabaseConnection c;
        Connect(c);
        return {local, scenario(c)};
    }

    // Opens a recordset on the rows whose `column` equals `value` and moves to the first.
    static int OpenWhere(DatabaseConnection& c, const char* table, const char* column, const std::string& value) {
        // Each call makes a new recordset and leaves it open, with the matching row as the current
        // one. Closing it is up to the caller, and a test that wants to see committed values calls
        // this again instead of reusing an old set.
        int rs = 0;
        EXPECT_EQ(c.CreateRecordset(rs), 1);
        EXPECT_EQ(c.RecordsetAddFilterColumn(rs, column, "=", value, 1, 0), 1);
        EXPECT_EQ(c.RecordsetOpen(rs, table), 1);
        EXPECT_EQ(c.RecordsetMoveFirst(rs), 1);
        return rs;
    }

    varnly::testing::TempRoot root_;
    std::string path_ = root_.File("shop.qdb");
    ServerProcess server_;
};

// The parts of one transcript line, joined by blanks. The parts of a braced
// list are evaluated in order, so calls and the outputs they set can share a line.
std::string Line(std::initializer_list<std::string> parts) {
    // Argument order in an ordinary function call is unspecified, so a call that sets n and the
    // text made from n could run the wrong way round. The initializer list guarantees left to
    // right.
    std::string line;
    for (const std::string& part : parts) {
        line += (line.empty() ? "" : " ") + part;
    }
    return line;
}

std::string S(int value) { return std::to_string(value); }

// One pass over most operations, written down as text lines.
std::vector<std::string> RunScenario(DatabaseConnection& c) {
    std::vector<std::string> out;
    std::string text;
    int n = 0;
    // Gives the return code and the value together, such as 1:70, so a failed read and an empty
    // value look different in the transcript.
    const auto field = [&](int rs, const char* column) {
        std::string value;
        const int r = c.RecordsetGetFieldValue(rs, column, value);
        return S(r) + ":" + value;
    };
    int rs = 0;
    out.push_back(Line({"create", S(c.CreateRecordset(rs)), S(rs)}));
    // Item 2 has a quantity of 1 and drops out, which leaves three of the four rows.
    out.push_back(Line({"filter", S(c.RecordsetAddFilterColumn(rs, "qty", ">", "2", 1, 0))}));
    out.push_back(Line({"open", S(c.RecordsetOpen(rs, "items"))}));
    out.push_back(Line({"count", S(c.RecordsetGetRowCount(rs, n)), S(n)}));
    for (int r = c.RecordsetMoveFirst(rs); r == 1; r = c.RecordsetMoveNext(rs)) {
        out.push_back(Line({"row", field(rs, "id"), field(rs, "name"), field(rs, "qty")}));
    }
    out.push_back(Line({"error", S(c.RecordsetGetLastError(rs, text)), text}));
    out.push_back(Line({"sort", S(c.RecordsetSort(rs, "name", 0))}));
    for (int r = c.RecordsetMoveFirst(rs); r == 1; r = c.RecordsetMoveNext(rs)) {
        out.push_back(Line({"sorted", field(rs, "name")}));
    }
    // The find makes its row the current one; the bookmark taken next remembers it, so the jump to
    // the last row and back must show the same name again.
    out.push_back(Line({"find", S(c.RecordsetFindRow(rs, "name", "PLUM")), field(rs, "id")}));
    int bookmark = 0;
    out.push_back(Line({"bookmark", S(c.RecordsetGetBookmark(rs, bookmark)), S(bookmark), "can",
                        S(c.RecordsetCanBookmark(rs))}));
    out.push_back(Line({"last", S(c.RecordsetMoveLast(rs)), field(rs, "name")}));
    out.push_back(Line({"back", S(c.RecordsetSetBookmark(rs, bookmark)), field(rs, "name")}));
    out.push_back(Line({"prev", S(c.RecordsetMoveFirst(rs)), S(c.RecordsetMovePrev(rs))}));
    // Rows 1 and 2 are selected, so the check of row 3 covers a row outside the range. After row 1
    // is deselected and row 3 selected, the count is asked for again.
    out.push_back(Line({"select", S(c.RecordsetSelectRowsRange(rs, 1, 2)), S(c.RecordsetIsRowSelected(rs, 1)),
                        S(c.RecordsetIsRowSelected(rs, 3)), S(c.RecordsetGetSelectedRowCount(rs, n)), S(n)}));
    out.push_back(Line({"deselect", S(c.RecordsetDeselectRow(rs, 1)), S(c.RecordsetSelectRow(rs, 3)),
                        S(c.RecordsetGetSelectedRowCount(rs, n)), S(n)}));
    out.push_back(Line({"close", S(c.RecordsetClose(rs)), "connected", S(c.RecordsetIsConnected(rs))}));

    // Change a row, add one, delete one; each committed and read back afresh.
    const auto open_where = [&](const char* value) {
        // Opens a fresh recordset for each check, so what is read comes from the stored table and
        // not from a set that still holds the change.
        int id = 0;
        out.push_back(Line({"where", value, S(c.CreateRecordset(id)),
                            S(c.RecordsetAddFilterColumn(id, "id", "=", value, 1, 0)),
                            S(c.RecordsetOpen(id, "items")), S(c.RecordsetMoveFirst(id))}));
        return id;
    };
    rs = open_where("3");
    // The order matters: the row is locked, its fields are set, the update stores them, and only
    // then is the lock given up.
    out.push_back(Line({"edit", S(c.RecordsetLockCurrentRecord(rs)), S(c.RecordsetSetFieldValue(rs, "qty", "70")),
                        S(c.RecordsetSetFieldValue(rs, "note", std::string(255, 'n'))), S(c.RecordsetUpdate(rs)),
                        S(c.RecordsetUnlockCurrentRecord(rs)), S(c.RecordsetClose(rs))}));
    rs = open_where("3");
    out.push_back(Line({"edited", field(rs, "qty"), field(rs, "note"), S(c.RecordsetClose(rs))}));
    // No item has the number -1, so this opens an empty set to add a row to without loading the
    // table.
    rs = open_where("-1");
    out.push_back(Line({"add", S(c.RecordsetAddRow(rs)), S(c.RecordsetSetFieldValue(rs, "id", "5")),
                        S(c.RecordsetSetFieldValue(rs, "name", "kiwi")),
                        S(c.RecordsetSetFieldValue(rs, "qty", "9")), S(c.RecordsetUpdate(rs))}));
    // The note was never set on the new row and must read back as an empty value, not as a
    // failure.
    out.push_back(Line({"added", field(rs, "name"), field(rs, "note"), S(c.RecordsetClose(rs))}));
    rs = open_where("2");
    int direction = 0;
    // The deletion is followed by an update, as with the other changes, and the row count below
    // shows its effect.
    out.push_back(Line({"delete", S(c.RecordsetDeleteCurrentRow(rs, direction)), S(c.RecordsetUpdate(rs)),
                        S(c.RecordsetClose(rs))}));
    // One row added and one deleted bring the count back to four. This set stays open for the
    // failing column read that follows.
    out.push_back(Line({"all", S(c.CreateRecordset(rs)), S(c.RecordsetOpen(rs, "items")),
                        S(c.RecordsetGetRowCount(rs, n)), S(n)}));

    // Failures and their texts.
    out.push_back(Line({"bad column", field(rs, "nosuch"), S(c.RecordsetGetLastError(rs, text)), text}));
    int other = 0;
    out.push_back(Line({"bad table", S(c.CreateRecordset(other)), S(c.RecordsetOpen(other, "nosuchtable")),
                        S(c.RecordsetGetLastError(other, text)), text}));
    // No recordset with the number 99 was created.
    out.push_back(Line({"unknown id", S(c.RecordsetMoveFirst(99))}));

    // Address and fax are empty on purpose: an empty part in the middle of a request or reply must
    // keep its place, or the later fields would shift by one.
    const engine::LocationInformation shop{"Corner Shop", "", "Springfield", "IL", "62701", "555-0100", "",
                                           "shop@example.com"};
    engine::LocationInformation read;
    out.push_back(Line({"location", S(c.SetLocationInformation(shop)), S(c.GetLocationInformation(read)),
                        read.company_name + "|" + read.address + "|" + read.city + "|" + read.state + "|" +
                            read.zip_code + "|" + read.telephone + "|" + read.fax + "|" + read.email}));
    out.push_back(Line({"last error", S(c.GetLastErrorText(text)), text}));
    return out;
}

TEST_F(QdmServerTest, ScenarioGivesTheSameResultsLocallyAndThroughTheServer) {
    const auto [local, network] = RunBothWays(RunScenario);
    // Equal transcripts alone could also mean that both runs failed in the same way, so the key
    // lines are checked against fixed texts below.
    EXPECT_EQ(network, local);
    // The scenario did what it set out to do.
    const auto has = [&](const std::string& line) {
        return std::find(local.begin(), local.end(), line) != local.end();
    };
    EXPECT_TRUE(has("count 1 3"));
    // Both fields read back with code 1, and the final 1 is the result of closing the set. The
    // note of 255 characters must arrive uncut.
    EXPECT_TRUE(has("edited 1:70 1:" + std::string(255, 'n') + " 1"));
    EXPECT_TRUE(has("added 1:kiwi 1: 1"));
    EXPECT_TRUE(has("all 1 1 1 4"));
    EXPECT_TRUE(has("location 1 1 Corner Shop||Springfield|IL|62701|555-0100||shop@example.com"));
}

// The requests that do several steps at once: the same results in both
// modes, a field that fails in the middle of a batch reported as the single
// set reports it, and a batch longer than one request frame holds.
std::vector<std::string> RunBatchScenario(DatabaseConnection& c) {
    std::vector<std::string> out;
    std::string text;
    std::vector<std::string> values;
    // A bar after each value makes one empty value, written as |, differ from no values at all.
    const auto joined = [&values] {
        std::string all;
        for (const std::string& value : values) all += value + "|";
        return all;
    };
    int rs = 0;
    c.CreateRecordset(rs);
    c.RecordsetAddFilterColumn(rs, "id", "=", "1", 1, 0);
    c.RecordsetOpen(rs, "items");
    c.RecordsetMoveFirst(rs);
    out.push_back(Line({"set", S(c.RecordsetSetFields(rs, {{"name", "kiwi"}, {"qty", "12"}}))}));
    // Fields are set in order up to the first that fails. The name becomes lime, nosuch is refused
    // and the quantity is never reached, so it stays at 12 from the line above and not 99.
    out.push_back(Line({"set bad", S(c.RecordsetSetFields(rs, {{"name", "lime"}, {"nosuch", "x"}, {"qty", "99"}})),
                        S(c.RecordsetGetLastError(rs, text)), text}));
    dbaccess::FieldValues long_batch;
    // Forty values of 250 characters make 10,000 characters for one field. The last one, i = 39,
    // uses letter 39 % 26 = 13, an n, so the stored note shows whether the parts were applied in
    // order up to the end.
    for (int i = 0; i < 40; ++i) long_batch.emplace_back("note", std::string(250, static_cast<char>('a' + i % 26)));
    out.push_back(Line({"set long", S(c.RecordsetSetFields(rs, long_batch))}));
    out.push_back(Line({"add row", S(c.RecordsetAddRowWithFields(rs, {{"id", "5"}, {"name", "date"}}))}));
    // The bare row becomes the current row. Setting no fields succeeds and changes nothing, and
    // the number 6 set after that goes to the bare row and not to row 5.
    out.push_back(Line({"add bare row", S(c.RecordsetAddRowWithFields(rs, {}))}));
    out.push_back(Line({"set none", S(c.RecordsetSetFields(rs, {}))}));
    out.push_back(Line({"set", S(c.RecordsetSetFields(rs, {{"id", "6"}}))}));
    // One update stores the changes to row 1 and both new rows together.
    out.push_back(Line({"update", S(c.RecordsetUpdate(rs))}));
    c.RecordsetClose(rs);
    out.push_back(Line({"look", S(c.LookUpFields("items", "id", "5", {"name"}, values)), joined()}));
    out.push_back(Line({"look", S(c.LookUpFields("items", "id", "6", {"name"}, values)), joined()}));
    out.push_back(Line({"look", S(c.LookUpFields("items", "id", "1", {"name", "qty", "note"}, values)), joined()}));
    // A number that does not exist and a column that does not exist both give 0 from LookUpFields.
    out.push_back(Line({"look none", S(c.LookUpFields("items", "id", "99", {"name"}, values))}));
    out.push_back(Line({"look bad", S(c.LookUpFields("items", "id", "1", {"nosuch"}, values))}));
    // The new value comes back in text: 1 - 3 = -2, so a quantity may fall below zero. The counter
    // goes from 1000 to 1001 in the same manner.
    out.push_back(Line({"add", S(c.AddToField("items", {{"id", "=", "2"}}, "qty", -3, text)), text}));
    out.push_back(Line({"add", S(c.AddToField("counters", {{"name", "=", "INVOICE"}}, "value", 1, text)), text}));
    out.push_back(Line({"add none", S(c.AddToField("items", {{"id", "=", "99"}}, "qty", 1, text))}));
    // The conditions must hold together. Item 4 exists but fails the second one, so nothing is
    // added and the result is 0.
    out.push_back(Line({"add unmet", S(c.AddToField("items", {{"id", "=", "4"}, {"name", "<>", "FIG"}}, "qty", 1, text))}));
    out.push_back(Line({"look", S(c.LookUpFields("items", "id", "2", {"qty"}, values)), joined()}));
    return out;
}

TEST_F(QdmServerTest, SeveralStepsInOneRequestGiveTheSameResultsLocallyAndThroughTheServer) {
    const auto [local, network] = RunBothWays(RunBatchScenario);
    EXPECT_EQ(network, local);
    EXPECT_EQ(local, (std::vector<std::string>{
                         "set 1",
                         "set bad 0 1 RecordsetSetFieldValue: Invalid column name: nosuch",
                         "set long 1",
                         "add row 1",
                         "add bare row 1",
                         "set none 1",
                         "set 1",
                         "update 1",
                         "look 1 date|",
                         "look 1 |",
                         // The field before the failing one was set, the one after not.
                         "look 1 lime|12|" + std::string(250, 'n') + "|",
                         "look none 0",
                         "look bad 0",
                         "add 1 -2",
                         "add 1 1001",
                         "add none 0",
                         "add unmet 0",
                         "look 1 -2|",
                     }));
}

// Step lists: the same results in both modes; a step failing in the middle
// of a document's list, also in the second request of a list too long for
// one, leaves nothing of the document stored.
std::vector<std::string> RunStepListScenario(DatabaseConnection& c) {
    // Each run adds one line with the return code, the number of steps done, the error text in
    // brackets and the results of the steps. An error therefore shows both what failed and how far
    // the list got.
    std::vector<std::string> out;
    const auto run = [&](const char* what, const dbaccess::StepList& steps) {
        dbaccess::StepOutcome outcome;
        const int ran = c.RunSteps(steps, outcome);
        std::string line = std::string(what) + " " + S(ran) + " done " +
                           S(static_cast<int>(outcome.done)) + " [" + outcome.error + "]";
        for (const auto& results : outcome.results) {
            // An empty result still adds its blank, so two blanks in a row in the expected text
            // stand for an empty value.
            for (const std::string& result : results) line += " " + result;
        }
        out.push_back(line);
    };
    const auto count = [&](const char* name) {
        dbaccess::StepList steps;
        steps.LookUp("items", "name", name, {"id"});
        dbaccess::StepOutcome outcome;
        c.RunSteps(steps, outcome);
        // The first result of a look-up tells whether a row was found, so this line ends in 1 if a
        // row with that name is stored and in 0 if not.
        out.push_back(std::string("stored ") + name + " " + outcome.results.at(0).at(0));
    };
    dbaccess::StepList look;
    look.LookUp("items", "id", "3", {"name", "qty", "note"});
    look.LookUp("items", "id", "99", {"name"});
    look.AddToField("items", {{"id", "=", "3"}}, "qty", -2);
    look.LookUp("items", "id", "3", {"qty"});
    // The steps see each other's effects within one list: item 3 has 7, the addition of -2 gives
    // 5, and the last look-up reads 5.
    run("look", look);

    // A document: rows added, a failing row, the commit never reached.
    dbaccess::StepList failing;
    // Open returns the number by which later steps of the same list name the recordset, long
    // before the list is run.
    int set = failing.Open("items", {{"id", "=", "-1"}});
    failing.AddRow(set, {{"id", "10"}, {"name", "kiwi"}});
    // The opening and the first row succeed, so two steps are done when this one fails. The steps
    // behind it do not run, and the first row, which was not yet committed, must not be found
    // afterwards.
    failing.AddRow(set, {{"id", "11"}, {"nosuch", "x"}});
    failing.Update(set);
    failing.AddToField("items", {{"id", "=", "1"}}, "qty", -1);
    run("failing", failing);
    count("kiwi");

    // Longer than one request: the failure comes in a later one.
    const std::string note(250, 'n');
    dbaccess::StepList long_failing;
    set = long_failing.Open("items", {{"id", "=", "-1"}});
    for (int i = 0; i < 60; ++i) long_failing.AddRow(set, {{"id", S(20 + i)}, {"name", "lime"}, {"note", note}});
    // No step opened a set 99. One opening and 60 rows make 61 steps done before this one fails,
    // and none of those rows may remain.
    long_failing.Update(99);
    run("long failing", long_failing);
    count("lime");

    dbaccess::StepList long_list;
    set = long_list.Open("items", {{"id", "=", "-1"}});
    for (int i = 0; i < 60; ++i) long_list.AddRow(set, {{"id", S(20 + i)}, {"name", "lime"}, {"note", note}});
    // The same rows as above, now with the right set number. Opening, 60 rows, update and look-up
    // make 63 steps, and the look-up reads id 79, the last row added.
    long_list.Update(set);
    long_list.LookUp("items", "id", "79", {"name", "note"});
    run("long", long_list);
    int rows = 0;
    int all = 0;
    c.CreateRecordset(all);
    c.RecordsetOpen(all, "items");
    c.RecordsetGetRowCount(all, rows);
    c.RecordsetClose(all);
    // Four original rows and the 60 just stored give 64, so neither failed list left a row behind.
    out.push_back("rows " + S(rows));
    run("empty", dbaccess::StepList());

    // A commit group ended by the list, and an end without a group.
    dbaccess::StepList grouped;
    // This list is run twice. With a group begun beforehand its four steps succeed; the second
    // time no group is open, so the list fails at its last step with three done.
    set = grouped.Open("items", {{"id", "=", "-1"}});
    grouped.AddRow(set, {{"id", "90"}, {"name", "sloe"}});
    grouped.Update(set);
    grouped.EndGroup();
    out.push_back("begin " + S(c.BeginCommitGroup()));
    run("grouped", grouped);
    count("sloe");
    run("no group", grouped);
    return out;
}

TEST_F(QdmServerTest, StepListsGiveTheSameResultsLocallyAndThroughTheServer) {
    const auto [local, network] = RunBothWays(RunStepListScenario);
    EXPECT_EQ(network, local);
    const std::string note(250, 'n');
    EXPECT_EQ(local, (std::vector<std::string>{
                         "look 1 done 4 [] 1 plum 7  0  5 1 5",
                         "failing 0 done 2 [RecordsetSetFieldValue: Invalid column name: nosuch]",
                         "stored kiwi 0",
                         "long failing 0 done 61 [RunSteps: no set 99 was opened]",
                         "stored lime 0",
                         "long 1 done 63 [] 1 lime " + note,
                         "rows 64",
                         "empty 1 done 0 []",
                         "begin 1",
                         "grouped 1 done 4 []",
                         "stored sloe 1",
                         "no group 0 done 3 [EndCommitGroup: No commit group is open]",
                     }));
}

// Two registers lowering one item's stock at once through the server: the
// row's lock covers each read-modify-write, so no change is lost.
TEST_F(QdmServerTest, TwoClientsAddingToOneFieldLoseNoChange) {
    StartServer();
    constexpr int kEach = 40;
    std::atomic<int> failures{0};
    const auto lower = [&] {
        // Each thread has its own connection, so the server sees two separate clients whose locks
        // exclude each other.
        DatabaseConnection c;
        c.SetReplyWaitForTesting(5s);
        if (!c.CreateSocketWindow(path_, "VARNLY", "127.0.0.1", server_.Port())) {
            ++failures;
            return;
        }
        std::string stored;
        // The limit of 4000 tries ends the loop even if a lock is never released. The thread then
        // stops with changes undone, and the final quantity shows it.
        for (int done = 0, tries = 0; done < kEach && tries < 100 * kEach; ++tries) {
            // A lock held by the other is refused at once: try again.
            if (c.AddToField("items", {{"id", "=", "3"}}, "qty", -1, stored)) ++done;
        }
    };
    std::thread first(lower);
    std::thread second(lower);
    // Both threads are joined before any ASSERT can leave the test, since destroying a thread that
    // was not joined ends the program.
    first.join();
    second.join();
    ASSERT_EQ(failures.load(), 0);
    DatabaseConnection c;
    Connect(c);
    std::vector<std::string> qty;
    ASSERT_EQ(c.LookUpFields("items", "id", "3", {"qty"}, qty), 1);
    // From 7 units, 80 changes of -1 lead to -73. One lost change would leave -72.
    EXPECT_EQ(qty, std::vector<std::string>{std::to_string(7 - 2 * kEach)});
}

TEST_F(QdmServerTest, FieldValueWithTildeIsStoredWithABlank) {
    StartServer();
    DatabaseConnection c;
    Connect(c);
    int rs = OpenWhere(c, "items", "id", "1");
    // The tilde separates the parts of a request, so a value cannot carry one to the server; each
    // is replaced by a blank.
    ASSERT_EQ(c.RecordsetSetFieldValue(rs, "note", "a~b~c"), 1);
    ASSERT_EQ(c.RecordsetUpdate(rs), 1);
    c.RecordsetClose(rs);
    rs = OpenWhere(c, "items", "id", "1");
    std::string value;
    ASSERT_EQ(c.RecordsetGetFieldValue(rs, "note", value), 1);
    EXPECT_EQ(value, "a b c");
}

TEST_F(QdmServerTest, RowLockedByOneClientIsRefusedToAnotherAtOnce) {
    StartServer();
    DatabaseConnection a, b;
    Connect(a);
    Connect(b);
    const int ra = OpenWhere(a, "items", "id", "1");
    ASSERT_EQ(a.RecordsetLockCurrentRecord(ra), 1);

    const int rb = OpenWhere(b, "items", "id", "1");
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(b.RecordsetLockCurrentRecord(rb), 0);
    // The client would wait 5 seconds for a reply, so an answer within one second shows that the
    // server refused the lock at once and did not queue the request.
    EXPECT_LT(Clock::now() - start, 1s);
    std::string text;
    ASSERT_EQ(b.RecordsetGetLastError(rb, text), 1);
    EXPECT_NE(text.find("Unable to lock"), std::string::npos) << text;
    // Setting a field needs the row's lock too, so it fails while the other client holds it.
    EXPECT_EQ(b.RecordsetSetFieldValue(rb, "qty", "6"), 0);

    ASSERT_EQ(a.RecordsetUnlockCurrentRecord(ra), 1);
    // The same recordset gets the lock once it is free; it need not be opened again.
    EXPECT_EQ(b.RecordsetLockCurrentRecord(rb), 1);
}

// Two servers on one database: a row that a client of one edits stays in
// the fresh recordsets of the other's clients, and while one adds rows (with
// index page splits) look-ups through the other find every row.
TEST_F(QdmServerTest, TwoServersOnOneDatabaseReadEveryCommittedRow) {
    StartServer();
    ServerProcess other;
    ASSERT_TRUE(other.Start({"--database", path_, "--port", "0"})) << other.Log();
    DatabaseConnection a, b;
    Connect(a);
    b.SetReplyWaitForTesting(5s);
    // The Connect helper works with server_ only, so the client of the second server is connected
    // by hand.
    ASSERT_EQ(b.CreateSocketWindow(path_, "VARNLY", "127.0.0.1", other.Port()), 1) << other.Log();

    const int edited = OpenWhere(a, "items", "id", "2");
    ASSERT_EQ(a.RecordsetSetFieldValue(edited, "qty", "9"), 1);  // locks the row until the update
    int all = 0;
    ASSERT_EQ(b.CreateRecordset(all), 1);
    ASSERT_EQ(b.RecordsetOpen(all, "items"), 1);
    int count = 0;
    ASSERT_EQ(b.RecordsetGetRowCount(all, count), 1);
    EXPECT_EQ(count, 4) << "the row being edited is not left out";
    const int seen = OpenWhere(b, "items", "id", "2");
    std::string qty;
    ASSERT_EQ(b.RecordsetGetFieldValue(seen, "qty", qty), 1);
    EXPECT_EQ(qty, "1") << "the last committed value";
    // The edit is finished and its lock released before the next part, in which look-ups read item
    // 2 as well.
    ASSERT_EQ(a.RecordsetUpdate(edited), 1);
    ASSERT_EQ(a.RecordsetClose(edited), 1);

    std::atomic<bool> adding{true};
    std::atomic<int> add_failures{0};
    std::thread adder([&] {
        DatabaseConnection c;
        c.SetReplyWaitForTesting(5s);
        // A failed connection is counted, which keeps the loop below from starting, but the thread
        // still reaches its end and clears the flag.
        if (!c.CreateSocketWindow(path_, "VARNLY", "127.0.0.1", server_.Port())) {
            ++add_failures;
        }
        for (int id = 100; id < 300 && add_failures == 0; ++id) {
            int rs = 0;
            // The chain stops at the first call that fails. Each row gets its own recordset and
            // its own update, so there are 200 separate commits for the look-ups to run between.
            const bool added = c.CreateRecordset(rs) && c.RecordsetAddFilterColumn(rs, "id", "=", "-1", 1, 0) &&
                               c.RecordsetOpen(rs, "items") && c.RecordsetAddRow(rs) &&
                               c.RecordsetSetFieldValue(rs, "id", std::to_string(id)) &&
                               c.RecordsetSetFieldValue(rs, "name", "new") && c.RecordsetUpdate(rs);
            add_failures += added ? 0 : 1;
            c.RecordsetClose(rs);
        }
        // This has to be reached on failure too: the main thread loops until the flag falls.
        adding = false;
    });
    int lookups = 0;
    int missed = 0;
    while (adding) {
        // Goes round the numbers 1 to 4, rows that existed before the adding began, so a look-up
        // that finds nothing is a miss and not a row still to come.
        const std::string id = std::to_string(1 + lookups % 4);
        int rs = 0;
        int rows = 0;
        std::string name;
        // A hit means one row exactly, with a name that can be read. No rows, two rows or an empty
        // name all count as missed.
        const bool found = b.CreateRecordset(rs) == 1 && b.RecordsetAddFilterColumn(rs, "id", "=", id, 1, 0) == 1 &&
                           b.RecordsetOpen(rs, "items") == 1 && b.RecordsetGetRowCount(rs, rows) == 1 &&
                           rows == 1 && b.RecordsetMoveFirst(rs) == 1 &&
                           b.RecordsetGetFieldValue(rs, "name", name) == 1 && !name.empty();
        missed += found ? 0 : 1;
        b.RecordsetClose(rs);
        ++lookups;
    }
    adder.join();
    EXPECT_EQ(add_failures.load(), 0);
    EXPECT_EQ(missed, 0) << "of " << lookups << " look-ups";
    // Opening the set again reads the table afresh: 4 rows from the start and the 200 with numbers
    // 100 to 299.
    ASSERT_EQ(b.RecordsetOpen(all, "items"), 1);
    ASSERT_EQ(b.RecordsetGetRowCount(all, count), 1);
    EXPECT_EQ(count, 204);
}

TEST_F(QdmServerTest, TwoClientsTakingNumbersFromOneCounterNeverShareOne) {
    StartServer();
    constexpr int kEach = 40;
    // Each thread appends to its own list, so the lists need no lock; the main thread reads them
    // after both have been joined.
    std::vector<int> taken[2];
    std::atomic<int> failures{0};
    const auto take_numbers = [&](int who) {
        DatabaseConnection c;
        c.SetReplyWaitForTesting(5s);
        if (!c.CreateSocketWindow(path_, "VARNLY", "127.0.0.1", server_.Port())) {
            ++failures;
            return;
        }
        // A refused lock adds no number, so the loop comes round again with a new recordset until
        // this client has its 40.
        while (static_cast<int>(taken[who].size()) < kEach) {
            int rs = 0;
            if (!c.CreateRecordset(rs) || !c.RecordsetAddFilterColumn(rs, "name", "=", "INVOICE", 1, 0) ||
                !c.RecordsetOpen(rs, "counters") || !c.RecordsetMoveFirst(rs)) {
                ++failures;
                return;
            }
            if (c.RecordsetLockCurrentRecord(rs)) {  // refused while the other holds it: try again
                std::string value;
                // The value is read only once the lock is held. Read earlier, both clients could
                // see 1000 and take 1001. A failed read gives -999, which the check of the lowest
                // number would catch.
                const int next = (c.RecordsetGetFieldValue(rs, "value", value) ? std::stoi(value) : -1000) + 1;
                if (c.RecordsetSetFieldValue(rs, "value", std::to_string(next)) && c.RecordsetUpdate(rs)) {
                    taken[who].push_back(next);
                } else {
                    ++failures;
                }
                c.RecordsetUnlockCurrentRecord(rs);
            }
            c.RecordsetClose(rs);
        }
    };
    std::thread first(take_numbers, 0);
    std::thread second(take_numbers, 1);
    first.join();
    second.join();
    ASSERT_EQ(failures.load(), 0);
    std::set<int> all(taken[0].begin(), taken[0].end());
    all.insert(taken[1].begin(), taken[1].end());
    // Eighty different numbers with 1001 as the lowest and 1080 as the highest leave no room for a
    // gap or a number taken twice.
    EXPECT_EQ(all.size(), 2u * kEach);
    EXPECT_EQ(*all.begin(), 1001);
    EXPECT_EQ(*all.rbegin(), 1000 + 2 * kEach);
}

TEST_F(QdmServerTest, SurvivesAStormOfBadInputAndServesAGoodClientAfterwards) {
    // The small limit of six lets a few sockets fill the server, and the counts below are worked
    // out from it.
    StartServer({"--max-clients", "6"});
    const std::string ok = Frame("CONNECTIONSTATUS~OK");
    {
        // Bad requests on one connection: each gets a FAILED reply.
        RawClient raw(server_.Port());
        // The server greets a new connection with a status frame. It has to be read first, or it
        // would be taken for the reply to the first request.
        ASSERT_EQ(raw.ReadFrame(), ok);
        // The cases cover an unknown command, missing, malformed and surplus arguments, and an
        // unknown set. The one with a zero byte gives its length, 22, because a plain C string
        // would end at that byte. In the last, a second start byte discards the half frame before
        // it, and an empty error text comes back as a single blank.
        const struct {
            std::string bytes;
            std::string reply;
        } cases[] = {
            {"noise outside frames" + Frame("NOSUCHCOMMAND~1"), Frame("NOSUCHCOMMAND~FAILED")},
            {Frame("RECORDSETOPEN"), Frame("RECORDSETOPEN~FAILED")},
            {Frame("RECORDSETOPEN~x~items"), Frame("RECORDSETOPEN~FAILED")},
            {Frame("RECORDSETMOVENEXT~99"), Frame("RECORDSETMOVENEXT~FAILED")},
            {Frame("RECORDSETSORT~1~name~1~extra"), Frame("RECORDSETSORT~FAILED")},
            {Frame(std::string("RECORDSETOPEN~1~it\0ems", 22)), Frame("RECORDSETOPEN~FAILED")},
            {"\x02half a frame\x02" + std::string("GETLASTERRORTEXT\x03"), Frame("GETLASTERRORTEXT~ ")},
        };
        // The cases share one connection, so each also shows that the request before it left the
        // connection usable.
        for (const auto& c : cases) {
            ASSERT_TRUE(raw.Send(c.bytes));
            EXPECT_EQ(raw.ReadFrame(), c.reply);
        }
    }
    {
        // An oversized frame ends the connection.
        RawClient raw(server_.Port());
        ASSERT_EQ(raw.ReadFrame(), ok);
        // There is no end byte, so the server has to act on the length alone and cannot wait for
        // the frame to be complete.
        raw.Send("\x02" + std::string(20000, 'A'));
        EXPECT_TRUE(raw.ClosedByPeer());
    }
    {
        // A client that locks a row and vanishes in the middle of a request.
        RawClient raw(server_.Port());
        ASSERT_EQ(raw.ReadFrame(), ok);
        EXPECT_EQ(raw.Request("CREATERECORDSET"), Frame("CREATERECORDSET~1"));
        EXPECT_EQ(raw.Request("RECORDSETADDFILTERCOLUMN~1~id~=~1~1~0"), Frame("RECORDSETADDFILTERCOLUMN~OK"));
        EXPECT_EQ(raw.Request("RECORDSETOPEN~1~items"), Frame("RECORDSETOPEN~OK"));
        EXPECT_EQ(raw.Request("RECORDSETMOVEFIRST~1"), Frame("RECORDSETMOVEFIRST~OK"));
        EXPECT_EQ(raw.Request("RECORDSETLOCKCURRENTROW~1"), Frame("RECORDSETLOCKCURRENTROW~OK"));
        // The request stops halfway and the socket closes at the end of the scope, while the row
        // is still locked. The good client at the end needs that lock.
        raw.Send("\x02RECORDSETUPD");
    }
    // The three clients above are gone before the slots are counted.
    ASSERT_TRUE(server_.WaitForLog(" disconnected (", 3)) << server_.Log();
    // A client that sends a flood of requests and never reads the replies.
    RawClient greedy(server_.Port());
    ASSERT_EQ(greedy.ReadFrame(), ok);
    std::string burst;
    // The greedy client never created a recordset, yet each of these requests calls for a reply.
    // As nobody reads them, the replies pile up on the server's side.
    for (int i = 0; i < 1000; ++i) {
        burst += Frame("RECORDSETMOVENEXT~1");
    }
    // It is enough that some bytes were taken; how many depends on the socket buffers. The client
    // stays connected and keeps its slot.
    EXPECT_GT(greedy.Stuff(burst, 8 << 20), 0u);
    {
        // A flood of connections: beyond the limit each gets FAILED and is closed.
        std::vector<std::unique_ptr<RawClient>> flood;
        int served = 0, refused = 0;
        for (int i = 0; i < 30; ++i) {
            flood.push_back(std::make_unique<RawClient>(server_.Port()));
            const std::string status = flood.back()->ReadFrame();
            if (status == ok) {
                // A connection that got any other answer counts as neither, so the two sums also
                // show that all 30 were answered as expected.
                ++served;
            } else if (status == Frame("CONNECTIONSTATUS~FAILED") && flood.back()->ClosedByPeer()) {
                ++refused;
            }
        }
        EXPECT_EQ(served, 5);  // six minus the greedy client
        EXPECT_EQ(refused, 25);
    }
    // A well-behaved client is served, and the vanished client's lock is gone.
    DatabaseConnection good;
    good.SetReplyWaitForTesting(5s);
    bool connected = false;
    // The flood has just hung up, and the server may not have freed the slots yet. Up to 50 tries
    // with pauses of 50 ms allow it about 2.5 seconds.
    for (int attempt = 0; attempt < 50 && !connected; ++attempt) {
        connected = good.CreateSocketWindow(path_, "VARNLY", "127.0.0.1", server_.Port()) == 1;
        if (!connected) {
            std::this_thread::sleep_for(50ms);
        }
    }
    ASSERT_TRUE(connected) << server_.Log();
    const int rs = OpenWhere(good, "items", "id", "1");
    // Row 1 is the one the vanished client had locked.
    EXPECT_EQ(good.RecordsetLockCurrentRecord(rs), 1);
    std::string value;
    ASSERT_EQ(good.RecordsetGetFieldValue(rs, "name", value), 1);
    EXPECT_EQ(value, "apple");
    EXPECT_EQ(server_.WaitForExit(0ms), -1);  // still running
    EXPECT_EQ(server_.Log().find("apple"), std::string::npos);  // no data values in the log
}

TEST_F(QdmServerTest, KilledServerFailsTheNextOperationWithoutWaitingOutTheReply) {
    StartServer();
    DatabaseConnection c;
    // A reply wait far longer than any load can delay a test: the failures
    // below come from the closed connection, not from the wait running out.
    Connect(c, 120s);
    const int rs = OpenWhere(c, "items", "id", "1");
    server_.Signal(SIGKILL);
    // Waiting for the process to be gone means that the system has closed its sockets before the
    // timing starts.
    server_.WaitForExit(60s);
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(c.RecordsetMoveNext(rs), 0);
    // The second call checks that the connection keeps failing promptly after the first failure.
    // Both together must stay well below the 120 seconds of one reply wait.
    EXPECT_EQ(c.RecordsetMoveFirst(rs), 0);
    EXPECT_LT(Clock::now() - start, 60s);
}

TEST_F(QdmServerTest, FrozenServerFailsTheOperationWhenTheWaitRunsOut) {
    StartServer();
    DatabaseConnection c;
    Connect(c, 500ms);
    // A stopped process keeps its sockets open, so the client gets neither a reply nor a hang-up,
    // and only its own wait can end the call.
    server_.Signal(SIGSTOP);
    const Clock::time_point start = Clock::now();
    int rs = 0;
    EXPECT_EQ(c.CreateRecordset(rs), 0);
    const auto elapsed = Clock::now() - start;
    // The server is set running again before the checks, so a failed one does not leave the
    // process frozen.
    server_.Signal(SIGCONT);
    EXPECT_GE(elapsed, 500ms);  // it waited for the reply
    EXPECT_LT(elapsed, 60s);    // and gave up: a guard, not a speed check
}

TEST_F(QdmServerTest, StopsCleanlyOnSigtermClosingEveryEngine) {
    StartServer();
    DatabaseConnection a, b;
    Connect(a);
    Connect(b);
    // One client keeps a recordset open and the other a locked row, so the server has work under
    // way when it is told to stop.
    OpenWhere(a, "items", "id", "1");
    const int rb = OpenWhere(b, "items", "id", "2");
    ASSERT_EQ(b.RecordsetLockCurrentRecord(rb), 1);
    const std::string work_folder = root_.Path() + "/c/qdmtrans";
    const auto count_files = [](const std::string& folder) {
        // With an error code the iterator yields nothing for a missing folder instead of throwing,
        // so a folder that was removed counts as empty.
        std::error_code ignored;
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
            (void)entry;
            ++count;
        }
        return count;
    };
    EXPECT_EQ(count_files(work_folder), 3);  // one work file per client and the server's own

    server_.Signal(SIGTERM);
    EXPECT_EQ(server_.WaitForExit(5s), 0);
    EXPECT_EQ(count_files(work_folder), 0);
    EXPECT_EQ(count_files(root_.Path() + "/tmp"), 0);  // result sets gone too
    // The first client's recordset existed until the stop; the call must now fail instead of
    // waiting for a server that has ended.
    EXPECT_EQ(a.RecordsetMoveFirst(1), 0);
    // Found twice but not three times means exactly two connections. The leading blank keeps the
    // word disconnected from being counted.
    EXPECT_TRUE(server_.WaitForLog(" connected", 2, 0ms)) << server_.Log();
    EXPECT_FALSE(server_.WaitForLog(" connected", 3, 0ms)) << server_.Log();
    EXPECT_TRUE(server_.WaitForLog("disconnected (server stopped)", 2, 0ms)) << server_.Log();

    // A database the engines released opens exclusively.
    DatabaseConnection local;
    EXPECT_EQ(local.OpenDatabase(path_, "VARNLY"), 1);
}

TEST_F(QdmServerTest, HoldsTheDatabaseWithoutClientsSoExclusiveOpenersAreRefused) {
    StartServer();
    DatabaseConnection local;
    // No client is connected at this point, so the refusal comes from the server's own hold on the
    // database.
    EXPECT_EQ(local.OpenDatabase(path_, "VARNLY"), 0) << "the server holds the database shared";
    engine::StorageEngine rebuilder;
    // A rebuild needs the database to itself as well, so it must fail while the server runs.
    EXPECT_EQ(rebuilder.Rebuild(path_.c_str()), 0);
    server_.Signal(SIGTERM);
    EXPECT_EQ(server_.WaitForExit(5s), 0);
    // The object whose first attempt failed can be used again once the server has exited.
    EXPECT_EQ(local.OpenDatabase(path_, "VARNLY"), 1);
}

// The first IPv4 address of this host that is not loopback, if any.
std::string NonLoopbackAddress() {
    // An empty string means that the addresses could not be listed or that none fits; the test
    // below then skips itself.
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) {
        return "";
    }
    std::string found;
    for (ifaddrs* at = list; at != nullptr && found.empty(); at = at->ifa_next) {
        // An interface may come without an address, so the null check has to precede the look at
        // the address family.
        if (at->ifa_addr == nullptr || at->ifa_addr->sa_family != AF_INET) {
            continue;
        }
        const in_addr address = reinterpret_cast<sockaddr_in*>(at->ifa_addr)->sin_addr;
        if ((ntohl(address.s_addr) >> 24) != 127) {
            char text[INET_ADDRSTRLEN];
            found = ::inet_ntop(AF_INET, &address, text, sizeof(text));
        }
    }
    ::freeifaddrs(list);
    return found;
}

TEST_F(QdmServerTest, ServesOnlyAllowedAddressesBesidesLoopback) {
    const std::string address = NonLoopbackAddress();
    if (address.empty()) {
        GTEST_SKIP() << "no non-loopback IPv4 address on this host";
    }
    for (const bool allowed : {false, true}) {
        // Each pass needs its own server, because the allowed addresses are given when the process
        // starts.
        ServerProcess server;
        // Listening on all interfaces lets the connection reach the server through the host's own
        // address, so a refusal is due to the address rule and not to a port nobody listens on.
        std::vector<std::string> arguments = {"--database", path_, "--port", "0", "--listen", "0.0.0.0"};
        if (allowed) {
            // The suffix /32 allows this one address and no neighbours.
            arguments.insert(arguments.end(), {"--allow", address + "/32"});
        }
        ASSERT_TRUE(server.Start(arguments)) << server.Log();
        DatabaseConnection remote, local;
        remote.SetReplyWaitForTesting(5s);
        EXPECT_EQ(remote.CreateSocketWindow(path_, "VARNLY", address, server.Port()), allowed ? 1 : 0);
        // Loopback is served in both passes, although it is never named in the arguments.
        EXPECT_EQ(local.CreateSocketWindow(path_, "VARNLY", "127.0.0.1", server.Port()), 1);
        if (!allowed) {
            EXPECT_TRUE(server.WaitForLog("refused " + address)) << server.Log();
        }
    }
}

}  // namespace
}  // namespace varnly::server
