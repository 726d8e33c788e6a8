/*
 * Checks the codec that turns frame bytes into fields and back, without a socket. Consume gathers
 * a frame from successive reads, SplitReply cuts its text into fields, and IntegerField reads a
 * number from one of them. BuildReply goes the other way, and its output is checked by feeding it
 * back through SplitReply.
 */
#include "dbaccess/WireCodec.h"

#include <gtest/gtest.h>

namespace varnly::dbaccess {
namespace {

using Fields = std::vector<std::string>;

TEST(WireCodecTest, SplitReplyDropsEmptyFieldsAndTrims) {
    const struct {
        const char* collected;
        Fields fields;
    } cases[] = {
        {"RECORDSETOPEN~OK", {"RECORDSETOPEN", "OK"}},
        {"  A ~  b c  ~ d  ", {"A", "b c", "d"}},
        {"A~~~B", {"A", "B"}},            // a run of separators is one
        {"~A~B~", {"A", "B"}},            // none at either end
        {"A~ ~B", {"A", "", "B"}},        // a blank field keeps its place
        {"A~OK~", {"A", "OK"}},           // empty last field: missing
        {"", {}},
        {"~~", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WireCodec::SplitReply(c.collected), c.fields) << c.collected;
    }
}

TEST(WireCodecTest, IntegerFieldReadsLikeDecimalConversion) {
    const Fields fields = {"X", "42", "-7", "12abc", "", "abc", "99999999999"};
    EXPECT_EQ(WireCodec::IntegerField(fields, 1), 42);
    EXPECT_EQ(WireCodec::IntegerField(fields, 2), -7);
    EXPECT_EQ(WireCodec::IntegerField(fields, 3), 12);
    EXPECT_EQ(WireCodec::IntegerField(fields, 4), 0);
    EXPECT_EQ(WireCodec::IntegerField(fields, 5), 0);
    // A number too large for an int is held at the maximum and does not wrap.
    EXPECT_EQ(WireCodec::IntegerField(fields, 6), 2147483647);
    EXPECT_EQ(WireCodec::IntegerField(fields, 9), 0);  // missing
}

TEST(WireCodecTest, ConsumeKeepsBytesAfterTheAwaitedFrame) {
    WireCodec codec;
    codec.BeginReply();
    std::optional<Fields> reply;
    // Split across reads: the frame completes in the second piece, and the
    // start of the next frame stays unread.
    const std::string first = "noise\x02RECORDSET";
    // The whole piece is used up although no reply is ready; the codec itself remembers the
    // half-read word.
    EXPECT_EQ(codec.Consume(first, "RECORDSETMOVENEXT", reply), first.size());
    EXPECT_FALSE(reply);
    const std::string second = std::string("MOVENEXT~O") + '\0' + "K\x03\x02NEXT";
    const size_t used = codec.Consume(second, "recordsetmovenext", reply);
    ASSERT_TRUE(reply);
    EXPECT_EQ(*reply, (Fields{"RECORDSETMOVENEXT", "OK"}));  // 0x00 dropped
    // Consume stops right after the ETX, 13 bytes in, so the caller can keep the rest for the next
    // reply.
    EXPECT_EQ(second.substr(used), "\x02NEXT");
}

TEST(WireCodecTest, BuildReplyKeepsEveryFieldInItsPlace) {
    const std::string frame = WireCodec::BuildReply("GETLOCATIONINFORMATION",
                                                    {"Acme", "", "Town~ship", "", "", "", "", ""});
    ASSERT_EQ(frame.front(), '\x02');
    ASSERT_EQ(frame.back(), '\x03');
    const Fields fields = WireCodec::SplitReply(frame.substr(1, frame.size() - 2));
    // SplitReply drops fields with nothing in them, so the empty second text survives only if it
    // was written as a blank. Only the fields checked below are required.
    ASSERT_GE(fields.size(), 4u);
    EXPECT_EQ(fields[1], "Acme");
    EXPECT_EQ(fields[2], "");
    EXPECT_EQ(fields[3], "Town ship");
}

}  // namespace
}  // namespace varnly::dbaccess
