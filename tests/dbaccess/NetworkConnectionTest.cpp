/*
 * Runs a DatabaseConnection in network mode against a ScriptedServer on a loopback port and checks
 * both directions of the traffic: the exact bytes a call sends, and what it makes of scripted
 * reply bytes. The fixture connects before the test body starts; a test then swaps the responder,
 * which runs on the server thread while the test thread waits inside the call. Reply waits are
 * shortened or stretched from test to test, because a wait that runs out loses the connection and
 * later calls fail until CreateSocketWindow succeeds again. The last two tests build their own
 * server and connection to vary the greeting and the address.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "dbaccess/DatabaseConnection.h"
#include "tests/dbaccess/ScriptedServer.h"
#include "tests/support/TempRoot.h"

namespace varnly::dbaccess {
namespace {

using namespace std::chrono_literals;
using testing::ScriptedServer;
using Clock = std::chrono::steady_clock;

// Adds STX (0x02) and ETX (0x03) around the body, so Frame("A~OK") is six bytes long. The body is
// not changed: a separator or frame byte inside it goes out as given, which lets a test write
// malformed replies.
std::string Frame(std::string_view body) { return "\x02" + std::string(body) + "\x03"; }

// The command word of a request frame.
std::string CommandOf(const std::string& request) {
    // The search starts at 1 to step over the STX and stops at a separator or the ETX, whichever
    // comes first. For RECORDSETOPEN~3~inventory end is 14, which leaves the 13 letters of the
    // word; CREATERECORDSET has no fields and is ended by the ETX.
    const size_t end = request.find_first_of("~\x03", 1);
    return request.substr(1, end - 1);
}

// Answers every request with its echo and "OK".
std::string EchoOk(const std::string& request) {
    std::string word = CommandOf(request);
    // The connection expects the answer to this request under a longer word than it sent. A plain
    // echo would be passed over as another command's reply, and the call would run out its wait.
    if (word == "RECORDSETGETLASTERROR") {
        word += "TEXT";
    }
    return Frame(word + "~OK");
}

// Members are destroyed in reverse order, so the connection goes away before the server it talks
// to.
class NetworkConnectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        server_.SetResponder(EchoOk);
        connection_.SetReplyWaitForTesting(1s);
        // A fatal failure here makes GoogleTest skip the test body, so the tests can rely on a
        // live network connection.
        ASSERT_EQ(connection_.CreateSocketWindow("shop.qdb", "VARNLY", "127.0.0.1", server_.Port()), 1);
        ASSERT_TRUE(connection_.IsNetwork());
    }

    varnly::testing::TempRoot root_;
    ScriptedServer server_;
    DatabaseConnection connection_;
};

// Compares requests byte for byte with what the server recorded. Inside values, separators and
// frame bytes turn into spaces one for one, so "~x~" travels as " x " and a value can neither add
// a field nor end its frame early. The sort flag is reduced to 0 or 1: a 7 is sent as 1.
TEST_F(NetworkConnectionTest, RequestsTravelAsExactFrames) {
    const struct {
        const char* name;
        // Output arguments are locals inside the lambdas and are thrown away, since only the sent
        // bytes and the result are checked here.
        std::function<int(DatabaseConnection&)> call;
        std::string frame;
    } cases[] = {
        {"sort descending", [](auto& c) { return c.RecordsetSort(4, "lastname", 0); },
         Frame("RECORDSETSORT~4~lastname~0")},
        {"sort ascending flag", [](auto& c) { return c.RecordsetSort(4, "lastname", 7); },
         Frame("RECORDSETSORT~4~lastname~1")},
        {"open", [](auto& c) { return c.RecordsetOpen(3, "inventory"); },
         Frame("RECORDSETOPEN~3~inventory")},
        {"filter", [](auto& c) { return c.RecordsetAddFilterColumn(3, "identityitemno", "=", "1005", 1, 0); },
         Frame("RECORDSETADDFILTERCOLUMN~3~identityitemno~=~1005~1~0")},
        {"filter value with ~", [](auto& c) { return c.RecordsetAddFilterColumn(3, "name", "<>", "a~b", 0, 0); },
         Frame("RECORDSETADDFILTERCOLUMN~3~name~<>~a b~0~0")},
        {"field value with ~", [](auto& c) { return c.RecordsetSetFieldValue(2, "notes", "~x~"); },
         Frame("RECORDSETSETFIELDVALUE~2~notes~ x ")},
        {"field value with frame bytes",
         [](auto& c) { return c.RecordsetSetFieldValue(2, "notes", "a\x03\x02RECORDSETDELETEALL~2\x03"); },
         Frame("RECORDSETSETFIELDVALUE~2~notes~a  RECORDSETDELETEALL 2 ")},
        {"empty field value", [](auto& c) { return c.RecordsetSetFieldValue(2, "notes", ""); },
         Frame("RECORDSETSETFIELDVALUE~2~notes~")},
        {"find text with ~", [](auto& c) { return c.RecordsetFindRow(5, "name", "x~y"); },
         Frame("RECORDSETFINDROW~5~name~x y")},
        {"location texts",
         [](auto& c) {
             // The eight texts travel in the order of the structure. The two empty ones still take
             // their place, which shows as two separators side by side in the frame.
             return c.SetLocationInformation({"A~Z Shop", "1 Main St", "", "ST", "12345", "555", "", "a@b.c"});
         },
         Frame("SETLOCATIONINFORMATION~A Z Shop~1 Main St~~ST~12345~555~~a@b.c")},
        {"get location", [](auto& c) { engine::LocationInformation l; return c.GetLocationInformation(l); },
         Frame("GETLOCATIONINFORMATION")},
        {"last error text", [](auto& c) { std::string t; return c.GetLastErrorText(t); },
         Frame("GETLASTERRORTEXT")},
        {"create recordset", [](auto& c) { int id = 0; return c.CreateRecordset(id); },
         Frame("CREATERECORDSET")},
        {"recordset last error", [](auto& c) { std::string t; return c.RecordsetGetLastError(6, t); },
         Frame("RECORDSETGETLASTERROR~6")},
        {"lock", [](auto& c) { return c.RecordsetLockCurrentRecord(1); }, Frame("RECORDSETLOCKCURRENTROW~1")},
        {"unlock", [](auto& c) { return c.RecordsetUnlockCurrentRecord(1); }, Frame("RECORDSETUNLOCKCURRENTROW~1")},
        {"bookmark", [](auto& c) { return c.RecordsetSetBookmark(1, -1); }, Frame("RECORDSETSETBOOKMARK~1~-1")},
        {"select range", [](auto& c) { return c.RecordsetSelectRowsRange(1, 2, 5); },
         Frame("RECORDSETSELECTROWSRANGE~1~2~5")},
        {"delete row", [](auto& c) { int d = 0; return c.RecordsetDeleteCurrentRow(9, d); },
         Frame("RECORDSETDELETECURRENTROW~9")},
    };
    for (const auto& c : cases) {
        // The server appends to one string for its whole life, so without this a case would also
        // see the requests of the cases before it.
        server_.ClearReceived();
        EXPECT_EQ(c.call(connection_), 1) << c.name;
        // The server records a request before it answers it, so once the call has returned with
        // its reply the recorded bytes are complete.
        EXPECT_EQ(server_.Received(), c.frame) << c.name;
    }
}

// A name holding a separator or a frame byte is refused with 0, unlike a value, which is sent with
// spaces in their place. The valid move at the end makes a full round trip; its frame standing
// alone shows that nothing went out before it and that the refusals left the connection usable.
TEST_F(NetworkConnectionTest, NamesThatCannotTravelAreNotSent) {
    server_.ClearReceived();
    std::string value;
    EXPECT_EQ(connection_.RecordsetOpen(1, "items~x"), 0);
    EXPECT_EQ(connection_.RecordsetGetFieldValue(1, std::string("na\x03me"), value), 0);
    EXPECT_EQ(connection_.RecordsetMoveFirst(1), 1);
    EXPECT_EQ(server_.Received(), Frame("RECORDSETMOVEFIRST~1"));
}

// A reply belongs to a call when its first field is the expected word in upper or lower case;
// frames with another word are skipped while the wait lasts. FAILED in either case gives 0, and a
// different status or none at all gives 1. Fields are counted from 0 at the echo, so a value after
// the status is field 2.
TEST_F(NetworkConnectionTest, RepliesAreReadByTheFrameRules) {
    // Kept short because the case with only foreign echoes has to sit out the whole wait.
    connection_.SetReplyWaitForTesting(300ms);
    // Each case answers every request with `reply` and shows the operation's
    // result and output as "result|output".
    const struct {
        const char* name;
        std::string reply;
        std::function<std::string(DatabaseConnection&)> call;
        std::string expected;
    } cases[] = {
        {"FAILED status", Frame("RECORDSETMOVENEXT~FAILED"),
         [](auto& c) { return std::to_string(c.RecordsetMoveNext(1)); }, "0"},
        {"failed in any case", Frame("RECORDSETMOVENEXT~Failed"),
         [](auto& c) { return std::to_string(c.RecordsetMoveNext(1)); }, "0"},
        {"lower-case echo, other status", Frame("recordsetmovenext~whatever"),
         [](auto& c) { return std::to_string(c.RecordsetMoveNext(1)); }, "1"},
        {"no status at all", Frame("RECORDSETMOVENEXT"),
         [](auto& c) { return std::to_string(c.RecordsetMoveNext(1)); }, "1"},
        {"other echo thrown away",
         Frame("RECORDSETMOVEFIRST~FAILED") + Frame("RECORDSETMOVENEXT~OK"),
         [](auto& c) { return std::to_string(c.RecordsetMoveNext(1)); }, "1"},
        {"only other echoes: wait runs out", Frame("RECORDSETMOVEFIRST~OK"),
         [](auto& c) { return std::to_string(c.RecordsetMoveNext(1)); }, "0"},
        {"second STX does not restart", "\x02RECORDSET\x02MOVENEXT~FAILED\x03",
         [](auto& c) { return std::to_string(c.RecordsetMoveNext(1)); }, "0"},
        {"empty value: field 2 missing", Frame("RECORDSETGETFIELDVALUE~OK~"),
         [](auto& c) {
             // The old content proves that a missing field clears the output: an untouched string
             // would give "1|stale".
             std::string v = "stale";
             const int r = c.RecordsetGetFieldValue(1, "name", v);
             return std::to_string(r) + "|" + v;
         },
         "1|"},
        {"value trimmed, runs of ~, NUL dropped, noise outside",
         std::string("noise\x02 RECORDSETGETFIELDVALUE ~~ OK ~  two  words ") + '\0' + "\x03tail",
         [](auto& c) {
             // Text outside STX and ETX is ignored and the NUL is dropped. Blanks around a field
             // are trimmed, but the two spaces between the words belong to the value and stay.
             std::string v;
             const int r = c.RecordsetGetFieldValue(1, "name", v);
             return std::to_string(r) + "|" + v;
         },
         "1|two  words"},
        {"missing count reads 0", Frame("RECORDSETGETROWCOUNT~OK"),
         [](auto& c) {
             // Starting at -1 tells a count that was written as 0 from an output that was left
             // alone.
             int n = -1;
             const int r = c.RecordsetGetRowCount(1, n);
             return std::to_string(r) + "|" + std::to_string(n);
         },
         "1|0"},
        {"count", Frame("RECORDSETGETROWCOUNT~OK~17"),
         [](auto& c) {
             int n = -1;
             const int r = c.RecordsetGetRowCount(1, n);
             return std::to_string(r) + "|" + std::to_string(n);
         },
         "1|17"},
        {"answer in field 2", Frame("RECORDSETISROWSELECTED~OK~1"),
         [](auto& c) { return std::to_string(c.RecordsetIsRowSelected(1, 3)); }, "1"},
        {"missing answer is 0", Frame("RECORDSETCANBOOKMARK~OK"),
         [](auto& c) { return std::to_string(c.RecordsetCanBookmark(1)); }, "0"},
        {"last error under its own echo",
         Frame("RECORDSETGETLASTERROR~OK~wrong") +
             Frame("RECORDSETGETLASTERRORTEXT~OK~RecordsetMoveNext: No more records"),
         [](auto& c) {
             // The first frame repeats the request's own word and is still passed over; the text
             // has to come from the second frame, whose word ends in TEXT.
             std::string t;
             const int r = c.RecordsetGetLastError(1, t);
             return std::to_string(r) + "|" + t;
         },
         "1|RecordsetMoveNext: No more records"},
        {"new id in field 1", Frame("CREATERECORDSET~7"),
         [](auto& c) {
             // This reply has no status: the id follows the echo directly, so it is read from
             // field 1 and not from field 2.
             int id = 0;
             const int r = c.CreateRecordset(id);
             return std::to_string(r) + "|" + std::to_string(id);
         },
         "1|7"},
        {"engine text in field 1", Frame("GETLASTERRORTEXT~RecordsetOpen: Table not found"),
         [](auto& c) {
             std::string t;
             const int r = c.GetLastErrorText(t);
             return std::to_string(r) + "|" + t;
         },
         "1|RecordsetOpen: Table not found"},
        {"location fields in order", Frame("GETLOCATIONINFORMATION~Acme~ ~Town~ST~12345~555~ ~a@b.c"),
         [](auto& c) {
             // The blank fields are sent as a single space. Two separators with nothing between
             // them would count as one, and the texts after them would each move up a place.
             engine::LocationInformation l;
             const int r = c.GetLocationInformation(l);
             return std::to_string(r) + "|" + l.company_name + "," + l.address + "," + l.city + "," +
                    l.state + "," + l.zip_code + "," + l.telephone + "," + l.fax + "," + l.email;
         },
         "1|Acme,,Town,ST,12345,555,,a@b.c"},
        {"direction left unchanged", Frame("RECORDSETDELETECURRENTROW~OK~1"),
         [](auto& c) {
             // The reply carries a 1 after the status, yet the output must keep its 42: the call
             // reports success without writing the direction.
             int d = 42;
             const int r = c.RecordsetDeleteCurrentRow(1, d);
             return std::to_string(r) + "|" + std::to_string(d);
         },
         "1|42"},
    };
    for (const auto& c : cases) {
        // The reply is captured by value, so the responder that the server keeps does not depend
        // on this table.
        server_.SetResponder([reply = c.reply](const std::string&) { return reply; });
        EXPECT_EQ(c.call(connection_), c.expected) << c.name;
        // A wait that runs out loses the connection; the next case connects anew.
        if (connection_.IsLost()) {
            server_.SetResponder(EchoOk);
            ASSERT_EQ(connection_.CreateSocketWindow("shop.qdb", "VARNLY", "127.0.0.1",
                                                     server_.Port()),
                      1)
                << c.name;
        }
    }
}

// On a network connection these calls return 0 and leave the server untouched. The move that
// follows is answered, and its frame is the only one recorded.
TEST_F(NetworkConnectionTest, LocalOnlyOperationsSendNothing) {
    const std::string path = root_.File("local.qdb");
    server_.ClearReceived();
    EXPECT_EQ(connection_.AppendTable("items"), 0);
    EXPECT_EQ(connection_.AppendColumn("items", "name", 4, 20, 20, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(connection_.Create(path), 0);
    EXPECT_EQ(connection_.Rebuild(path), 0);
    EXPECT_EQ(connection_.ExportDatabase(path, path), 0);
    EXPECT_EQ(connection_.OpenDatabase(path, "VARNLY"), 0);  // already connected
    EXPECT_EQ(connection_.RecordsetMoveLast(2), 1);
    EXPECT_EQ(server_.Received(), Frame("RECORDSETMOVELAST~2"));

    connection_.Disconnect();
    EXPECT_EQ(connection_.IsConnected(), 0);
    EXPECT_EQ(connection_.Create(path), 0);  // the network flag outlives the connection
    // The refused Create must not have fallen back to making a local file.
    EXPECT_FALSE(std::filesystem::exists(path));
}

// DropClient only asks the server thread to close the socket, so the close may come before or
// during the first call. The server looks at that order before it reads a new request, so the call
// gets no reply in either case.
TEST_F(NetworkConnectionTest, LostServerFailsTheNextOperationWithoutWaitingOutTheReply) {
    // A reply wait far longer than any load can delay a test: the failures
    // below come from the close being seen, not from the wait running out.
    connection_.SetReplyWaitForTesting(120s);
    server_.DropClient();
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(connection_.RecordsetMoveNext(1), 0);
    EXPECT_EQ(connection_.RecordsetMoveNext(1), 0);
    // The limit is half of one reply wait, so a single call that waited its full 120 seconds would
    // already fail the test.
    EXPECT_LT(Clock::now() - start, 60s);
}

// Records the losses it is told of.
struct LossRecorder : ConnectionLossListener {
    void ConnectionLost(const std::string& server) override { servers.push_back(server); }
    // Repeated reports are kept as separate entries, so comparing the whole vector checks how
    // often the listener was told as well as the address.
    std::vector<std::string> servers;
};

// Takes one connection object through a silent server, a FAILED reply and a close by the server.
// The first and the last are losses and are reported once each, however many calls fail
// afterwards.
TEST_F(NetworkConnectionTest, AMissingReplyOrAClosedConnectionLosesTheConnectionOnce) {
    LossRecorder recorder;
    connection_.SetLossListener(&recorder);
    const std::string server = "127.0.0.1:" + std::to_string(server_.Port());

    // No reply within the wait: lost, told once; later calls send nothing.
    connection_.SetReplyWaitForTesting(300ms);
    // An empty string makes the server send nothing: the request arrives but stays unanswered.
    server_.SetResponder([](const std::string&) { return std::string(); });
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(connection_.RecordsetMoveNext(1), 0);
    const auto elapsed = Clock::now() - start;
    // A failure before the full wait would mean the call gave up for some other reason than the
    // missing reply.
    EXPECT_GE(elapsed, 300ms);
    EXPECT_LT(elapsed, 60s);  // it gave up: a guard, not a speed check
    EXPECT_TRUE(connection_.IsLost());
    EXPECT_EQ(connection_.IsConnected(), 0);
    // From here the server would answer again, so the zeros below come from the lost state and not
    // from its silence.
    server_.SetResponder(EchoOk);
    server_.ClearReceived();
    EXPECT_EQ(connection_.RecordsetMoveFirst(1), 0);
    std::string text;
    // The error text is itself fetched with a request, so it cannot be had once the connection is
    // lost.
    EXPECT_EQ(connection_.GetLastErrorText(text), 0);
    EXPECT_EQ(server_.Received(), "");
    // Three calls have failed by now, but only the first of them found the loss.
    EXPECT_EQ(recorder.servers, std::vector<std::string>{server});

    // A FAILED reply is an ordinary failure, not a loss.
    ASSERT_EQ(connection_.CreateSocketWindow("shop.qdb", "VARNLY", "127.0.0.1", server_.Port()), 1);
    // A successful connect clears the lost state and makes the next loss reportable again, which
    // is why a second entry can appear below.
    EXPECT_FALSE(connection_.IsLost());
    server_.SetResponder([](const std::string&) { return Frame("RECORDSETMOVENEXT~FAILED"); });
    EXPECT_EQ(connection_.RecordsetMoveNext(1), 0);
    EXPECT_FALSE(connection_.IsLost());

    // The server closes the connection: the next call fails at once, told once more.
    server_.SetResponder(EchoOk);
    server_.DropClient();
    // This call meets the close and reports it; the next one finds the connection already lost and
    // adds no entry.
    EXPECT_EQ(connection_.RecordsetMoveFirst(1), 0);
    EXPECT_EQ(connection_.RecordsetMoveLast(1), 0);
    EXPECT_TRUE(connection_.IsLost());
    EXPECT_EQ(recorder.servers, (std::vector<std::string>{server, server}));
    // The connection belongs to the fixture and outlives the local recorder, so it must let go of
    // the pointer before the test returns.
    connection_.SetLossListener(nullptr);
}

// Connecting succeeds only after a CONNECTIONSTATUS frame whose status is not FAILED. It is read
// like other replies: "ready" in a lower-case frame counts as success, and a different frame in
// front is skipped.
TEST(NetworkConnectTest, ConnectFollowsTheServerStatus) {
    const struct {
        const char* name;
        std::string greeting;
        int expected;
    } cases[] = {
        {"OK", Frame("CONNECTIONSTATUS~OK"), 1},
        {"lower-case echo", Frame("connectionstatus~ready"), 1},
        {"FAILED", Frame("CONNECTIONSTATUS~FAILED"), 0},
        {"no greeting", "", 0},
        {"another frame first", Frame("RECORDSETOPEN~OK") + Frame("CONNECTIONSTATUS~OK"), 1},
    };
    for (const auto& c : cases) {
        // The greeting is fixed when the server is built, so a new server and connection are
        // needed for every case.
        ScriptedServer server(c.greeting);
        DatabaseConnection connection;
        connection.SetReplyWaitForTesting(300ms);
        // With an empty greeting the TCP connection itself is accepted, yet the result is 0
        // because no status arrives within the wait.
        EXPECT_EQ(connection.CreateSocketWindow("", "", "127.0.0.1", server.Port()), c.expected) << c.name;
        EXPECT_EQ(connection.IsConnected(), c.expected) << c.name;
    }
}

TEST(NetworkConnectTest, ReconnectAndHostNamesAndBadAddresses) {
    ScriptedServer server;
    server.SetResponder(EchoOk);
    DatabaseConnection connection;
    connection.SetReplyWaitForTesting(1s);
    ASSERT_EQ(connection.CreateSocketWindow("", "", "127.0.0.1", server.Port()), 1);
    // Refused because the first connection is still up. A lost connection, in contrast, can be
    // replaced without calling Disconnect.
    EXPECT_EQ(connection.CreateSocketWindow("", "", "127.0.0.1", server.Port()), 0);  // second connect
    connection.Disconnect();
    // The server handles one client at a time, so this connection may sit in the listen queue
    // until the server has seen the previous one close.
    ASSERT_EQ(connection.CreateSocketWindow("", "", "localhost", server.Port()), 1);
    EXPECT_EQ(connection.RecordsetMoveFirst(1), 1);
    connection.Disconnect();

    DatabaseConnection other;
    EXPECT_EQ(other.CreateSocketWindow("", "", "127.0.0.1", 0), 0);
    // Ports have 16 bits. Cut down to them 70000 would become 4464, so the number has to be
    // refused and not converted.
    EXPECT_EQ(other.CreateSocketWindow("", "", "127.0.0.1", 70000), 0);
    // The .invalid domain is reserved and does not resolve, so this checks the path of a failed
    // name lookup.
    EXPECT_EQ(other.CreateSocketWindow("", "", "no-such-host.invalid", server.Port()), 0);
    EXPECT_EQ(other.IsConnected(), 0);
}

}  // namespace
}  // namespace varnly::dbaccess
