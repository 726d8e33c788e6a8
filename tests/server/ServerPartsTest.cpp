/*
 * Checks the server's request handling, frame cutting, address filtering and command-line parsing
 * by calling each class directly, with no socket. The handler tests open a storage engine on a
 * database made in a temporary directory, pass request bodies to the handler and compare framed
 * replies. The reader test works from the other end, turning raw bytes in uneven pieces into such
 * bodies. The address and option tests share one convention: addresses are passed as 32-bit
 * numbers in host byte order.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include "dbaccess/WireCodec.h"
#include "server/AllowList.h"
#include "server/RequestHandler.h"
#include "server/RequestReader.h"
#include "server/ServerOptions.h"
#include "tests/server/ShopDatabase.h"
#include "tests/support/TempRoot.h"

namespace varnly::server {
namespace {

// Byte 0x02 opens a frame and 0x03 closes it. Handle takes the bare body but returns a framed
// reply, so expected replies go through here and requests do not.
std::string Frame(std::string_view body) { return "\x02" + std::string(body) + "\x03"; }

TEST(RequestHandlerTest, RepliesPutResultsWhereTheClientReadsThem) {
    // Locals are destroyed in reverse order: the handler goes before the engine it was built on,
    // and root outlives both.
    varnly::testing::TempRoot root;
    const std::string path = root.File("shop.qdb");
    testing::CreateShopDatabase(path);
    engine::StorageEngine engine;
    // Every later step needs the open database, so a result other than 1 ends the test here.
    ASSERT_EQ(engine.OpenDatabase(path.c_str(), "handler", 0, 0, 1), 1);
    RequestHandler handler(engine);
    // The steps form one session, so their order matters: set 1 from the first step serves later
    // ones, and data changes carry over. Adding -3 leaves the INVOICE counter at 997, the next add
    // gives 998, and a look-up after the malformed lists still expects 998, proving that none of
    // them ran. In RUNSTEPS the first number is 0 or 1, where 1 keeps sets open for the next
    // request. Each step then follows its own field count: LOOKUP~items~id~3~name is 5. The reply
    // gives the number of steps completed, the error text or a space, then the results.
    const struct {
        std::string request;
        // Built with Frame when the whole reply is fixed. An entry that starts with a bare 0x02
        // has no end byte and pins only the beginning, leaving the rest of the engine's message
        // free.
        std::string reply;
    } steps[] = {
        {"CREATERECORDSET", Frame("CREATERECORDSET~1")},
        {"RECORDSETADDFILTERCOLUMN~1~id~=~2~1~0", Frame("RECORDSETADDFILTERCOLUMN~OK")},
        {"recordsetopen~1~items", Frame("RECORDSETOPEN~OK")},
        {"RECORDSETGETROWCOUNT~1", Frame("RECORDSETGETROWCOUNT~OK~1")},
        {"RECORDSETMOVEFIRST~1", Frame("RECORDSETMOVEFIRST~OK")},
        {"RECORDSETGETFIELDVALUE~1~name", Frame("RECORDSETGETFIELDVALUE~OK~pear")},
        {"RECORDSETGETFIELDVALUE~1~note", Frame("RECORDSETGETFIELDVALUE~OK~ ")},  // empty value
        {"RECORDSETISCONNECTED~1", Frame("RECORDSETISCONNECTED~OK~1")},
        {"RECORDSETMOVENEXT~1", Frame("RECORDSETMOVENEXT~FAILED")},
        {"RECORDSETGETLASTERROR~1", "\x02RECORDSETGETLASTERRORTEXT~OK~RecordsetMoveNext: "},
        {"RECORDSETSETFIELDVALUE~1~name~", Frame("RECORDSETSETFIELDVALUE~OK")},  // empty argument
        // Several steps in one request.
        {"RECORDSETSETFIELDS~1~name~quince~note~", Frame("RECORDSETSETFIELDS~OK")},
        {"LOOKUPFIELDS~items~id~3~name~note~qty", Frame("LOOKUPFIELDS~OK~plum~ ~7")},
        {"LOOKUPFIELDS~items~id~99~name", Frame("LOOKUPFIELDS~FAILED")},
        {"ADDTOFIELD~counters~value~-3~name~=~INVOICE", Frame("ADDTOFIELD~OK~997")},
        {"RECORDSETSETFIELDS~1~name", Frame("RECORDSETSETFIELDS~FAILED")},  // no value
        {"RECORDSETSETFIELDS~1", Frame("RECORDSETSETFIELDS~FAILED")},
        {"RECORDSETADDROWFIELDS~1~name", Frame("RECORDSETADDROWFIELDS~FAILED")},
        {"LOOKUPFIELDS~items~id~3", Frame("LOOKUPFIELDS~FAILED")},
        {"ADDTOFIELD~counters~value~one~name~=~INVOICE", Frame("ADDTOFIELD~FAILED")},
        {"ADDTOFIELD~counters~value~1~name~=", Frame("ADDTOFIELD~FAILED")},
        // A step list: look-ups (a missing row is no failure), a change.
        {"RUNSTEPS~0~5~LOOKUP~items~id~3~name~5~LOOKUP~items~id~99~name~"
         "7~ADDTOFIELD~counters~value~1~name~=~INVOICE",
         Frame("RUNSTEPS~OK~3~ ~1~plum~0~ ~998")},
        // A failing step stops the list; the row added before it is dropped.
        {"RUNSTEPS~0~5~OPEN~items~id~=~-1~4~ADDROW~1~id~9~4~ADDROW~1~nosuch~x~2~UPDATE~1",
         "\x02RUNSTEPS~OK~2~RecordsetSetFieldValue: Invalid column name: nosuch"},
        {"LOOKUPFIELDS~items~id~9~name", Frame("LOOKUPFIELDS~FAILED")},
        // A list in two requests keeps its set open from one to the next.
        {"RUNSTEPS~1~5~OPEN~items~id~=~-1~6~ADDROW~1~id~9~name~kiwi", Frame("RUNSTEPS~OK~2~ ")},
        {"RUNSTEPS~0~2~UPDATE~1", Frame("RUNSTEPS~OK~1~ ")},
        {"LOOKUPFIELDS~items~id~9~name", Frame("LOOKUPFIELDS~OK~kiwi")},
        {"RUNSTEPS~0~2~UPDATE~1", Frame("RUNSTEPS~OK~0~RunSteps: no set 1 was opened")},
        {"RUNSTEPS~0", Frame("RUNSTEPS~OK~0~ ")},
        {"RUNSTEPS~0~1~ENDGROUP", Frame("RUNSTEPS~OK~0~EndCommitGroup: No commit group is open")},
        {"BEGINCOMMITGROUP", Frame("BEGINCOMMITGROUP~OK")},
        {"RUNSTEPS~0~1~ENDGROUP", Frame("RUNSTEPS~OK~1~ ")},
        // Malformed step lists run nothing and fail.
        {"RUNSTEPS", Frame("RUNSTEPS~FAILED")},
        {"RUNSTEPS~2~2~UPDATE~1", Frame("RUNSTEPS~FAILED")},
        {"RUNSTEPS~0~3~UPDATE~1", Frame("RUNSTEPS~FAILED")},
        {"RUNSTEPS~0~0~UPDATE~1", Frame("RUNSTEPS~FAILED")},
        {"RUNSTEPS~0~x~UPDATE~1", Frame("RUNSTEPS~FAILED")},
        {"RUNSTEPS~0~1~NOSUCH", Frame("RUNSTEPS~FAILED")},
        {"RUNSTEPS~0~2~UPDATE~one", Frame("RUNSTEPS~FAILED")},
        {"RUNSTEPS~0~3~ADDROW~1~name", Frame("RUNSTEPS~FAILED")},
        {"RUNSTEPS~0~4~OPEN~items~id~=", Frame("RUNSTEPS~FAILED")},
        {"RUNSTEPS~0~4~ADDTOFIELD~counters~value~1.5", Frame("RUNSTEPS~FAILED")},
        {"RUNSTEPS~0~4~LOOKUP~items~id~3", Frame("RUNSTEPS~FAILED")},
        {"RUNSTEPS~0~2~ENDGROUP~1", Frame("RUNSTEPS~FAILED")},
        {"RUNSTEPS~0~7~ADDTOFIELD~counters~value~1~name~=~INVOICE~2~UPDATE", Frame("RUNSTEPS~FAILED")},
        {"LOOKUPFIELDS~counters~name~INVOICE~value", Frame("LOOKUPFIELDS~OK~998")},
        // Malformed requests run nothing and fail.
        {"NOSUCHCOMMAND~1", Frame("NOSUCHCOMMAND~FAILED")},
        {"", Frame("~FAILED")},
        {"RECORDSETOPEN~1", Frame("RECORDSETOPEN~FAILED")},
        {"RECORDSETOPEN~1~items~extra", Frame("RECORDSETOPEN~FAILED")},
        {"RECORDSETMOVEFIRST~one", Frame("RECORDSETMOVEFIRST~FAILED")},
        {"RECORDSETMOVEFIRST~ 1", Frame("RECORDSETMOVEFIRST~FAILED")},
        {"RECORDSETMOVEFIRST~99999999999", Frame("RECORDSETMOVEFIRST~FAILED")},
        {"RECORDSETMOVEFIRST~77", Frame("RECORDSETMOVEFIRST~FAILED")},
        {"RECORDSETGETLASTERROR", Frame("RECORDSETGETLASTERRORTEXT~FAILED")},
        {"CONNECTIONSTATUS", Frame("CONNECTIONSTATUS~FAILED")},
    };
    for (const auto& step : steps) {
        // A whole frame, or the start of one where the engine's text follows.
        const std::string reply = handler.Handle(step.request);
        // substr cuts the reply to the expected length, which allows prefix entries; a reply that
        // is too short compares unequal instead of throwing.
        EXPECT_EQ(reply.substr(0, step.reply.size()), step.reply) << step.request;
        // For prefix entries this is the only check that the frame is closed.
        EXPECT_EQ(reply.back(), '\x03') << step.request;
    }
}

// Of the eight values sent, the second, fifth and seventh are empty. Dropping one would shift
// every later value into the wrong field.
TEST(RequestHandlerTest, LocationTextsKeepTheirPlacesWhenSomeAreEmpty) {
    varnly::testing::TempRoot root;
    const std::string path = root.File("shop.qdb");
    testing::CreateShopDatabase(path);
    engine::StorageEngine engine;
    ASSERT_EQ(engine.OpenDatabase(path.c_str(), "handler", 0, 0, 1), 1);
    RequestHandler handler(engine);
    ASSERT_EQ(handler.Handle("SETLOCATIONINFORMATION~Corner Shop~~Springfield~IL~~555-0100~~shop@example.com"),
              Frame("SETLOCATIONINFORMATION~OK"));
    const std::string reply = handler.Handle("GETLOCATIONINFORMATION");
    // Cuts the frame bytes off both ends before splitting. The comparison is on decoded fields, so
    // it does not fix how an empty value looks on the wire.
    const std::vector<std::string> fields =
        dbaccess::WireCodec::SplitReply(reply.substr(1, reply.size() - 2));
    EXPECT_EQ(fields, (std::vector<std::string>{"GETLOCATIONINFORMATION", "Corner Shop", "", "Springfield",
                                                "IL", "", "555-0100", "", "shop@example.com"}));
}

TEST(RequestReaderTest, CutsFramesAndRefusesOversizedOnes) {
    RequestReader reader;
    std::vector<std::string> frames;
    // The literals are split after \x02 because a hex escape takes every hex digit that follows,
    // and A, B and C are hex digits. Bytes outside a frame are dropped, and "B~" stays pending
    // until the next call.
    ASSERT_TRUE(reader.Feed("junk\x02" "A~1\x03 more junk\x02" "B~", frames));
    // The explicit length 2 keeps the zero byte, where a plain C string would end. The reader must
    // drop that byte, giving "B~2", and a second 0x02 discards "stale" and starts over with "C".
    ASSERT_TRUE(reader.Feed(std::string("2\0", 2) + "\x03\x02stale\x02" "C\x03", frames));
    EXPECT_EQ(frames, (std::vector<std::string>{"A~1", "B~2", "C"}));

    RequestReader big;
    // Feed appends to the vector, as the three frames gathered over two calls above show, so it is
    // emptied before counting.
    frames.clear();
    EXPECT_TRUE(big.Feed("\x02" + std::string(RequestReader::kMaxFrameLength, 'x') + "\x03", frames));
    EXPECT_EQ(frames.size(), 1u);
    // The limit covers the body without its frame bytes. One byte more is refused although no end
    // byte has come, so an endless frame cannot grow the buffer.
    EXPECT_FALSE(big.Feed("\x02" + std::string(RequestReader::kMaxFrameLength + 1, 'x'), frames));
}

TEST(AllowListTest, AllowsLoopbackAndListedNetworksOnly) {
    AllowList list;
    ASSERT_TRUE(list.Add("192.168.1.0/24"));
    ASSERT_TRUE(list.Add("10.0.0.7"));
    // Covers an empty entry, a prefix above 32, a missing prefix, an octet above 255, a host name
    // and trailing characters. The cases below run on the same list, so a refused entry must not
    // have widened it.
    for (const char* bad : {"", "192.168.1.0/33", "192.168.1.0/", "300.1.1.1", "host", "1.2.3.4/8x"}) {
        EXPECT_FALSE(list.Add(bad)) << bad;
    }
    const struct {
        const char* address;
        bool allowed;
    } cases[] = {
        {"127.0.0.1", true},   {"127.9.9.9", true},  {"192.168.1.200", true}, {"192.168.2.1", false},
        {"10.0.0.7", true},    {"10.0.0.8", false},  {"0.0.0.0", false},
    };
    for (const auto& c : cases) {
        in_addr address{};
        ASSERT_EQ(::inet_pton(AF_INET, c.address, &address), 1);
        // inet_pton stores network byte order, while Allows expects host order.
        EXPECT_EQ(list.Allows(ntohl(address.s_addr)), c.allowed) << c.address;
    }
    // A prefix of 0 must match every address. It is a separate edge case because shifting a 32-bit
    // value by 32 to build a mask is undefined in C++.
    AllowList everyone;
    ASSERT_TRUE(everyone.Add("0.0.0.0/0"));
    EXPECT_TRUE(everyone.Allows(0x08080808));
}

TEST(ServerOptionsTest, ParsesTheCommandLine) {
    std::string error;
    bool help = false;
    // As in main, the first element is the program name. Port 0 has to be accepted; only the
    // defaults below bring in 5001.
    const char* full[] = {"qdmserver", "--database", "/srv/shop.qdb", "--port", "0", "--listen", "0.0.0.0",
                          "--allow", "10.1.0.0/16", "--max-clients", "3"};
    const std::optional<ServerOptions> options = ServerOptions::Parse(std::size(full), full, error, help);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->database, "/srv/shop.qdb");
    EXPECT_EQ(options->port, 0);
    EXPECT_EQ(options->listen_address, "0.0.0.0");
    EXPECT_EQ(options->max_clients, 3);
    EXPECT_TRUE(options->allow.Allows(0x0A01FFFF));

    const char* defaults[] = {"qdmserver", "--database", "shop.qdb"};
    const std::optional<ServerOptions> plain = ServerOptions::Parse(std::size(defaults), defaults, error, help);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->port, 5001);
    EXPECT_EQ(plain->listen_address, "127.0.0.1");
    EXPECT_FALSE(plain->allow.Allows(0x0A010101));

    // Each line has one mistake, such as a missing database, an option without its value, or port
    // 65536, one above the 16-bit maximum.
    const std::vector<std::vector<const char*>> bad = {
        {"qdmserver"},
        {"qdmserver", "--database"},
        {"qdmserver", "--database", "x", "--port", "65536"},
        {"qdmserver", "--database", "x", "--listen", "example.com"},
        {"qdmserver", "--database", "x", "--allow", "10.0.0.0/40"},
        {"qdmserver", "--database", "x", "--max-clients", "0"},
        {"qdmserver", "--database", "x", "--verbose"},
    };
    for (const auto& argv : bad) {
        EXPECT_FALSE(ServerOptions::Parse(static_cast<int>(argv.size()), argv.data(), error, help))
            << argv.back();
        // A wrong command line must stay distinct from a request for help, though both use the
        // same call.
        EXPECT_FALSE(help);
    }
}

}  // namespace
}  // namespace varnly::server
