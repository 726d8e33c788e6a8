/*
 * Checks that text converts between UTF-8 and a stored form of one byte per character, and that
 * text the stored form cannot hold gives an empty optional instead of a substitute. One table of
 * cases drives both directions, and a sweep over the 256 byte values covers what the table leaves
 * out. The last test stands apart: it looks up declared column lengths by table and column name.
 */
#include "model/CodePage.h"

#include <gtest/gtest.h>

#include "model/CustomersTable.h"
#include "model/InventoryTable.h"
#include "model/SchemaTables.h"
#include "model/StatesTable.h"

namespace varnly::model {
namespace {

TEST(CodePage, AccentedTextIsOneBytePerCharacter) {
    // Some literals are split because a hex escape takes in every hex digit that follows: unsplit,
    // "\xC9" "BEC" would read B, E and C as part of the escape.
    const struct {
        const char* utf8;
        const char* stored;
    } cases[] = {
        {"QU\xC3\x89" "BEC", "QU\xC9" "BEC"},   // É
        {"\xC3\x86r\xC3\xB8", "\xC6r\xF8"},     // Ærø
        {"\xE2\x82\xAC" "5", "\x80" "5"},        // € is 0x80
        {"\xC5\x93uvre", "\x9Cuvre"},            // œ is 0x9C
        {"plain", "plain"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8ToStored(c.utf8), std::optional<std::string>(c.stored)) << c.utf8;
        EXPECT_EQ(StoredToUtf8(c.stored), c.utf8) << c.utf8;
    }
}

TEST(CodePage, EveryByteDecodesAndEncodesBackToItself) {
    for (int byte = 0; byte < 256; ++byte) {
        // Built from a count and a character, so that byte 0 gives a string of length 1, not an
        // empty one.
        const std::string stored(1, static_cast<char>(byte));
        EXPECT_EQ(Utf8ToStored(StoredToUtf8(stored)), stored) << byte;
    }
}

TEST(CodePage, ACharacterOutsideTheCodePageIsRefused) {
    for (const char* utf8 : {"\xC5\x81" "odz",      // Ł
                             "\xE6\x9D\xB1",         // a CJK character
                             "\xF0\x9F\x98\x80",     // an emoji outside the basic plane
                             "\x80", "\xC3"}) {      // malformed UTF-8
        EXPECT_EQ(Utf8ToStored(utf8), std::nullopt) << utf8;
    }
    EXPECT_EQ(CodePointToStoredByte(0x0141), std::nullopt);
    EXPECT_EQ(CodePointToStoredByte(0x0080), std::nullopt);  // its byte holds €
}

TEST(SchemaTables, ColumnLengthIsTheDeclaredLength) {
    EXPECT_EQ(ColumnLength(states::kTable, states::kAbbreviation), 15);
    EXPECT_EQ(ColumnLength("STATES", "StateName"), ColumnLength(states::kTable, states::kStateName));
    EXPECT_GT(ColumnLength(inventory::kTable, inventory::kScanCode), 0);
    EXPECT_EQ(ColumnLength(customers::kTable, customers::kIdentityCustomerNo), 11);  // an integer
    // An unknown column or table gives 0 and no error.
    EXPECT_EQ(ColumnLength(inventory::kTable, "nosuchcolumn"), 0);
    EXPECT_EQ(ColumnLength("nosuchtable", inventory::kScanCode), 0);
}

}  // namespace
}  // namespace varnly::model
