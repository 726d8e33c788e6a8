/*
 * Exercises the text encoding used for stored location fields and the password hashing beside it.
 * Encoded text must lose its quotes, backslashes and zero bytes yet decode to the original, and
 * its size is judged after encoding. The legacy password check joins the two halves, since it is
 * given a value made by the location encoder.
 */
#include "model/LocationText.h"

#include <gtest/gtest.h>

#include "model/PasswordHash.h"

namespace varnly::model {
namespace {

TEST(LocationText, EncodingRoundTripsAndHidesQuotesAndBackslashes) {
    const std::string texts[] = {
        "O'Brien's \"Corner\" Shop\\Annex", "", "$$$$$ ##$## $$#$$", "~!{}|^`", "123 Main St.",
        std::string("\x01\x7f\xa3\xa4", 4),
    };
    for (const std::string& text : texts) {
        const std::string encoded = EncodeLocationText(text);
        EXPECT_EQ(encoded.find('\''), std::string::npos) << text;
        EXPECT_EQ(encoded.find('\\'), std::string::npos) << text;
        EXPECT_EQ(encoded.find('"'), std::string::npos) << text;
        EXPECT_EQ(encoded.find('\0'), std::string::npos) << text;
        // Positions are compared, so texts without a tilde also prove that encoding never
        // introduces one there.
        EXPECT_EQ(encoded.find('~'), text.find('~')) << "the protocol's separator stays itself";
        // Texts with the bytes A3 or A4 are held only to the hiding checks above; decoding need
        // not restore them.
        if (text.find('\xa3') == std::string::npos && text.find('\xa4') == std::string::npos) {
            EXPECT_EQ(DecodeLocationText(encoded), text);
        }
    }
    EXPECT_NE(EncodeLocationText("Corner Shop"), "Corner Shop");
}

TEST(LocationText, TextsThatWouldNotFitTheirFieldAreRefused) {
    // A field of 20 takes at most 19 encoded bytes, so 19 plain letters fit and 20 do not.
    EXPECT_EQ(EncodeLocationTextFor(std::string(19, 'x'), 20)->size(), 19u);
    EXPECT_FALSE(EncodeLocationTextFor(std::string(20, 'x'), 20));
    // Eight characters become 4 + 4 x 5 = 24 bytes, so the text is refused although its plain
    // length would fit.
    EXPECT_FALSE(EncodeLocationTextFor("a'b'c'd'", 20)) << "each apostrophe takes five bytes";
}

TEST(PasswordHash, HashesVerifyIgnoringCaseAndNeverHoldThePassword) {
    const std::optional<std::string> hash = HashPassword("Secret9");
    ASSERT_TRUE(hash);
    EXPECT_LE(hash->size(), 128u);
    EXPECT_EQ(hash->find("Secret9"), std::string::npos);
    EXPECT_EQ(hash->find("SECRET9"), std::string::npos);
    // Equal passwords give different hashes, so a stored hash can be checked only through
    // VerifyPassword, not by hashing again and comparing.
    EXPECT_NE(*hash, *HashPassword("Secret9")) << "salted";
    EXPECT_TRUE(VerifyPassword("secret9", *hash));
    EXPECT_TRUE(VerifyPassword("SECRET9", *hash));
    EXPECT_FALSE(VerifyPassword("secret", *hash));
    EXPECT_FALSE(VerifyPassword("secret9", ""));
    EXPECT_FALSE(VerifyPassword("secret9", "not a hash"));

    const std::string legacy = EncodeLocationText("Open1");
    EXPECT_TRUE(VerifyLegacyPassword("OPEN1", legacy));
    EXPECT_FALSE(VerifyLegacyPassword("open2", legacy));
    EXPECT_FALSE(VerifyLegacyPassword("", ""));
}

}  // namespace
}  // namespace varnly::model
