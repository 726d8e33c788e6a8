/*
 * Checks EditBuffer, which edits a text and its caret under an EditFormat, without any widget.
 * Most cases are table rows: Buffer turns a marked string into a buffer, Play feeds it keys
 * through Press and Insert, and Marked writes the result back, so one string comparison covers
 * text and caret. A key counts as a change when it alters the text or just moves the caret. The
 * kinds differ in how they take a character: text inserts it, patterns overwrite fixed places, and
 * numbers insert whole digits while there is room but overwrite decimals.
 */
#include "controls/EditBuffer.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

namespace varnly::controls {
namespace {

// The last two values are the most whole digits and the number of decimals of a number kind; the
// other kinds here leave them 0. In a pattern, # and the date letters are places for digits, and
// the other characters are literals that stay put.
const EditFormat kText{kTextKind, "", 0, 0};
const EditFormat kPlainText{kPlainTextKind, "", 0, 0};
const EditFormat kPhone{kMaskedKind, "(###) ###-####", 0, 0};
const EditFormat kSocial{kMaskedKind, "###-##-####", 0, 0};
const EditFormat kDate{kDatePatternKind, "mm/dd/yyyy", 0, 0};
const EditFormat kMoney{kNumberKind, "", 9, 2};
const EditFormat kQuantity{kNumberKind, "", 9, 0};
const EditFormat kPercent{kNumberKind, "", 3, 2};

// Texts in the tables carry their caret as "|" ("12|.00" is the caret before
// the point). "|" is never typed in them.
EditBuffer Buffer(const EditFormat& format, const std::string& marked) {
    // The marker is taken out before the constructor sees the text, so its index is already the
    // caret's: 12|.00 becomes 12.00 with caret 2. Without a marker the caret starts at 0.
    const size_t caret = marked.find('|');
    std::string text = marked;
    if (caret != std::string::npos) text.erase(caret, 1);
    return EditBuffer(format, text, caret == std::string::npos ? 0 : static_cast<int>(caret));
}

std::string Marked(const EditBuffer& buffer) {
    std::string text = buffer.Text();
    text.insert(static_cast<size_t>(buffer.Caret()), "|");
    return text;
}

// Plays keys on the buffer: characters are typed, and <B> <D> <L> <R> <H> <E>
// stand for Backspace, Delete, Left, Right, Home and End. Returns whether the
// last key reported a change.
bool Play(EditBuffer& buffer, const std::string& keys, int maxLength = -1) {
    // Overwritten by each key, so an earlier result does not show: with <R><R> from ab|c the first
    // key moves the caret, and the second, at the end, gives the false that is returned.
    bool changed = false;
    for (size_t i = 0; i < keys.size(); ++i) {
        // A < that does not open a three-character name is typed as itself. A name not tested
        // below plays as End.
        if (keys[i] == '<' && i + 2 < keys.size() && keys[i + 2] == '>') {
            const char name = keys[i + 1];
            const EditKey key = name == 'B'   ? EditKey::Backspace
                                : name == 'D' ? EditKey::Delete
                                : name == 'L' ? EditKey::Left
                                : name == 'R' ? EditKey::Right
                                : name == 'H' ? EditKey::Home
                                              : EditKey::End;
            changed = buffer.Press(key);
            i += 2;
        } else {
            // Where char is signed, the cast keeps a value above 0x7f from turning negative and
            // widening into a huge code point.
            changed = buffer.Insert(static_cast<unsigned char>(keys[i]), maxLength);
        }
    }
    return changed;
}

// One row: the marked text before, the keys, the marked text after and what the last key must
// return. maxLength comes last and has a default, so rows without a limit can leave it out.
struct KeyCase {
    const char* name;
    const EditFormat* format;
    const char* before;
    const char* keys;
    const char* after;
    bool lastChanged;
    int maxLength = -1;
};

void RunCases(const KeyCase* cases, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const KeyCase& c = cases[i];
        // The constructor normalises the starting text too, so an empty one under kPhone begins as
        // (000) 000-0000.
        EditBuffer buffer = Buffer(*c.format, c.before);
        const bool changed = Play(buffer, c.keys, c.maxLength);
        EXPECT_EQ(Marked(buffer), c.after) << c.name;
        EXPECT_EQ(changed, c.lastChanged) << c.name;
    }
}

// A pattern is applied index by index. With 5551234567 under kPhone the first 5 falls under the
// bracket, 551 fill the first group, 2 and 3 fall under literals, 456 fill the second group, 7
// falls under the hyphen, and the places left over become 0.
TEST(EditBuffer, NormalisesTextsForTheirFormat) {
    // A masked kind with an empty mask has nothing to impose and leaves the text as it is.
    const EditFormat kEmptyMask{kMaskedKind, "", 0, 0};
    // A number is read up to the first character that cannot belong to it, so 12.3x4 gives 12.30.
    // Decimals are cut, not rounded. Whole digits over the limit are dropped while the decimals
    // are still read: 1000.5 under kPercent gives 100.50.
    const struct {
        const EditFormat* format;
        const char* text;
        const char* normal;
    } cases[] = {
        {&kText, "  as typed ", "  as typed "},
        {&kPhone, "", "(000) 000-0000"},
        {&kPhone, "(555) 123-4567", "(555) 123-4567"},
        // Literal places overwrite what is there; digits never move.
        {&kPhone, "5551234567", "(551) 456-0000"},
        {&kPhone, "(5a5) 1", "(505) 100-0000"},
        {&kPhone, "(555) 123-4567 x12", "(555) 123-4567"},
        {&kSocial, "123456789", "123-56-8900"},
        {&kDate, "", "00/00/0000"},
        {&kDate, "12/25/2003", "12/25/2003"},
        {&kDate, "1225", "12/50/0000"},
        {&kEmptyMask, "kept as is", "kept as is"},
        {&kMoney, "", ".00"},
        {&kMoney, "0", ".00"},
        {&kMoney, "12.5", "12.50"},
        {&kMoney, "0012.345", "12.34"},
        {&kMoney, "  7 ", "7.00"},
        {&kMoney, "+8", "8.00"},
        // A negative amount keeps its sign; zero has none.
        {&kMoney, "-5.25", "-5.25"},
        {&kMoney, " -0012.5", "-12.50"},
        {&kMoney, "-0.5", "-.50"},
        {&kMoney, "-0", ".00"},
        {&kMoney, "-.00", ".00"},
        {&kMoney, "-", ".00"},
        {&kMoney, "-1234567890", "-123456789.00"},
        {&kQuantity, "-7", "-7"},
        {&kQuantity, "-0.9", ""},
        {&kMoney, "abc", ".00"},
        {&kMoney, "$12.00", ".00"},
        {&kMoney, "12.3x4", "12.30"},
        {&kMoney, "1.2.3", "1.20"},
        {&kMoney, "1234567890123", "123456789.00"},
        {&kQuantity, "0", ""},
        {&kQuantity, "", ""},
        {&kQuantity, "5.99", "5"},
        {&kQuantity, "0120", "120"},
        {&kPercent, "1000.5", "100.50"},
    };
    // A zero amount shows no whole digit: it is .00 with two decimals and empty with none. The
    // sign is judged after the cut, so -0.9 as a quantity ends up empty and not as a lone minus.
    for (const auto& c : cases) {
        EXPECT_EQ(EditBuffer::Normalise(*c.format, c.text), c.normal) << c.text;
    }
}

TEST(EditBuffer, CaretIsClampedIntoTheNormalisedText) {
    // The limit is the normalised length: 99 stops at 5, the end of 12.34, and not at the 8
    // characters passed in.
    EXPECT_EQ(Marked(EditBuffer(kMoney, "0012.345", 99)), "12.34|");
    EXPECT_EQ(Marked(EditBuffer(kText, "abc", -4)), "|abc");
    EditBuffer buffer(kText, "abcdef", 6);
    // Changing the format rewrites the text but keeps the caret's index: 6 still lies within the
    // 14 characters of the phone pattern, just after the space.
    buffer.SetFormat(kPhone);
    EXPECT_EQ(Marked(buffer), "(000) |000-0000");
}

TEST(EditBuffer, TextKinds) {
    const KeyCase cases[] = {
        {"type at the end", &kText, "|", "ab c", "ab c|", true},
        {"type in the middle", &kText, "a|c", "b", "ab|c", true},
        {"kind 7 types the same", &kPlainText, "a|c", "b", "ab|c", true},
        {"lower case is kept", &kText, "|", "Ab", "Ab|", true},
        {"up to the maximum length", &kText, "ab|", "c", "abc|", true, 3},
        {"past the maximum length", &kText, "a|bc", "d", "a|bc", false, 3},
        {"backspace", &kText, "ab|c", "<B>", "a|c", true},
        {"backspace at the start", &kText, "|abc", "<B>", "|abc", false},
        {"delete", &kText, "ab|c", "<D>", "ab|", true},
        {"delete at the end", &kText, "abc|", "<D>", "abc|", false},
        {"left", &kText, "ab|c", "<L><L>", "|abc", true},
        {"left at the start", &kText, "|abc", "<L>", "|abc", false},
        {"right at the end", &kText, "ab|c", "<R><R>", "abc|", false},
        {"home and end", &kText, "a|bc", "<E>x<H>y", "y|abcx", true},
        {"keys on an empty text", &kText, "|", "<B><D><L><R><H><E>", "|", false},
    };
    RunCases(cases, std::size(cases));
}

TEST(EditBuffer, MaskedKind) {
    // The text keeps the pattern's length: a digit overwrites a place and Backspace puts a 0
    // there. After a digit the caret jumps the literals at once, so a 3 typed in (12|0) leaves it
    // at index 6, before the next group. Backspace from there goes back over the space and bracket
    // to the third digit. Delete resets the whole field, not one place.
    const KeyCase cases[] = {
        {"digits fill the places in order", &kPhone, "", "5551234567", "(555) 123-4567|", true},
        {"first digit", &kPhone, "|(000) 000-0000", "5", "(5|00) 000-0000", true},
        {"caret jumps over literals to the next place", &kPhone, "(12|0) 000-0000", "3", "(123) |000-0000", true},
        {"typing on a literal walks to the next place", &kPhone, "(000|) 000-0000", "7", "(000) 7|00-0000", true},
        {"digits overwrite", &kPhone, "(555) |123-4567", "99", "(555) 99|3-4567", true},
        {"no place left", &kPhone, "(555) 123-4567|", "8", "(555) 123-4567|", false},
        {"letters refused", &kPhone, "(|000) 000-0000", "a", "(|000) 000-0000", false},
        {"literal characters refused", &kPhone, "(|000) 000-0000", ")", "(|000) 000-0000", false},
        {"backspace resets the place before", &kPhone, "(555) |123-4567", "<B>", "(55|0) 123-4567", true},
        {"backspace twice", &kPhone, "(555) 12|3-4567", "<B><B>", "(555) |003-4567", true},
        {"backspace with no place before", &kPhone, "(|555) 123-4567", "<B>", "(|555) 123-4567", false},
        {"delete clears the field", &kPhone, "(555) 12|3-4567", "<D>", "|(000) 000-0000", true},
        {"left to the previous place", &kPhone, "(555) |123-4567", "<L>", "(55|5) 123-4567", true},
        {"left with no place before", &kPhone, "(|555) 123-4567", "<L>", "(|555) 123-4567", false},
        {"right from the start", &kPhone, "|(555) 123-4567", "<R>", "(|555) 123-4567", true},
        {"right over literals", &kPhone, "(55|5) 123-4567", "<R>", "(555) |123-4567", true},
        {"right from the last place to the end", &kPhone, "(555) 123-456|7", "<R>", "(555) 123-4567|", true},
        {"right at the end", &kPhone, "(555) 123-4567|", "<R>", "(555) 123-4567|", false},
        {"home and end", &kPhone, "(5|55) 123-4567", "<E><H>", "|(555) 123-4567", true},
        {"social security number", &kSocial, "|", "123456789", "123-45-6789|", true},
    };
    RunCases(cases, std::size(cases));
}

TEST(EditBuffer, DatePatternKind) {
    // An m marks a place in the pattern but is refused as input. Typing 12/25/2003 with its
    // slashes works because the caret has already passed the slash when the / arrives, and the
    // refused key moves nothing.
    const KeyCase cases[] = {
        {"slashes are refused, digits fill the places", &kDate, "|", "12/25/2003", "12/25/2003|", true},
        {"digits in order", &kDate, "|", "12252003", "12/25/2003|", true},
        {"letters refused", &kDate, "|00/00/0000", "m", "|00/00/0000", false},
        {"backspace over the slash", &kDate, "12/|25/2003", "<B>", "1|0/25/2003", true},
        {"delete clears every place", &kDate, "12/25/20|03", "<D>", "|00/00/0000", true},
        {"left over the slash", &kDate, "12/|25/2003", "<L>", "1|2/25/2003", true},
        {"right over the slash", &kDate, "1|2/25/2003", "<R>", "12/|25/2003", true},
        {"correct the year", &kDate, "12/25/|2003", "1999", "12/25/1999|", true},
    };
    RunCases(cases, std::size(cases));
}

TEST(EditBuffer, NumberKindTyping) {
    // Once the whole part is full, a digit overwrites the one after the caret, and at the point,
    // with nothing left to overwrite, it is refused. Filling the last whole place moves the caret
    // past the point, so the tenth key of 1234567890, a 0, lands in the first decimal. A point
    // typed inside the whole part drops the whole digits after the caret.
    const KeyCase cases[] = {
        {"zero at the start refused", &kMoney, "|.00", "0", "|.00", false},
        {"whole digits inserted", &kMoney, "|.00", "1234", "1234|.00", true},
        {"zero after a digit", &kMoney, "|.00", "100", "100|.00", true},
        {"point then decimals", &kMoney, "|.00", "12.5", "12.5|0", true},
        {"decimal digits overwrite", &kMoney, "12.|00", "57", "12.57|", true},
        {"no decimal place left", &kMoney, "12.57|", "9", "12.57|", false},
        {"insert in the middle", &kMoney, "1|3.00", "2", "12|3.00", true},
        {"letters refused", &kMoney, "1|.00", "a", "1|.00", false},
        {"minus refused", &kMoney, "|.00", "-", "|.00", false},
        {"space refused", &kMoney, "1|.00", " ", "1|.00", false},
        {"point inside the whole part cuts it", &kMoney, "12|34.56", ".", "12.|56", true},
        {"point before the point", &kMoney, "12|.56", ".", "12.|56", true},
        {"point in the decimals moves the caret", &kMoney, "12.5|6", ".", "12.|56", true},
        {"point right after the point", &kMoney, "12.|56", ".", "12.|56", false},
        {"full whole part skips the point", &kPercent, "|.00", "123", "123.|00", true},
        {"then the decimals", &kPercent, "|.00", "12345", "123.45|", true},
        {"full whole part is typed over", &kPercent, "1|23.00", "9", "19|3.00", true},
        {"typing over the last whole digit skips the point", &kPercent, "12|3.00", "9", "129.|00", true},
        {"full whole part, caret at the point", &kPercent, "123|.00", "9", "123|.00", false},
        {"nine whole digits", &kMoney, "|", "1234567890", "123456789.0|0", true},
        {"no decimals", &kQuantity, "|", "120", "120|", true},
        {"no decimals: point refused", &kQuantity, "12|", ".", "12|", false},
        {"no decimals: zero alone refused", &kQuantity, "|", "0", "|", false},
    };
    RunCases(cases, std::size(cases));
}

TEST(EditBuffer, NumberKindKeys) {
    // The point cannot be deleted: Backspace right after it takes the last whole digit, and Delete
    // in front of it just moves the caret across. Decimals are reset to 0 so that their number
    // holds. Whole digits are removed, and so is a zero this leaves in front: 105.00 without its 1
    // becomes 5.00.
    const KeyCase cases[] = {
        {"backspace after the point drops the last whole digit", &kMoney, "123.|45", "<B>", "12|.45", true},
        {"backspace after the point, no whole digits", &kMoney, ".|45", "<B>", "|.45", true},
        {"backspace in the decimals", &kMoney, "12.45|", "<B>", "12.4|0", true},
        {"backspace in the decimals twice", &kMoney, "12.45|", "<B><B>", "12.|00", true},
        {"backspace in the whole part", &kMoney, "12|3.00", "<B>", "1|3.00", true},
        {"backspace leaves no leading zero", &kMoney, "1|05.00", "<B>", "|5.00", true},
        {"backspace at the start", &kMoney, "|12.00", "<B>", "|12.00", false},
        {"delete a whole digit", &kMoney, "1|23.00", "<D>", "1|3.00", true},
        {"delete leaves no leading zero", &kMoney, "|105.00", "<D>", "|5.00", true},
        {"delete on the point", &kMoney, "12|.00", "<D>", "12.|00", true},
        {"delete a decimal digit", &kMoney, "12.|45", "<D>", "12.0|5", true},
        {"delete at the end", &kMoney, "12.45|", "<D>", "12.45|", false},
        {"delete without decimals at the end", &kQuantity, "12|", "<D>", "12|", false},
        {"left and right", &kMoney, "12.|00", "<L><L><R>", "12|.00", true},
        {"right at the end", &kMoney, "12.00|", "<R>", "12.00|", false},
        {"home and end", &kMoney, "12.|00", "<H>", "|12.00", true},
        {"end", &kMoney, "12.|00", "<E>", "12.00|", true},
        {"retype a price", &kMoney, "19.99|", "<H><D><D>25", "25|.99", true},
    };
    RunCases(cases, std::size(cases));
}

// Regression: editing a negative amount used to drop its sign (-5.25 became .25).
TEST(EditBuffer, NumberKindKeepsTheSignOfANegativeAmount) {
    // The sign takes no digit's room, so -12 under kPercent still accepts a third digit. The sign
    // goes as soon as an edit leaves zero, and the caret shifts with it: -5.|00 loses its 5 and
    // becomes |.00.
    const KeyCase cases[] = {
        {"digit at the very start goes behind the sign", &kMoney, "|-5.25", "3", "-3|5.25", true},
        {"zero at the start of the whole part refused", &kMoney, "-|5.25", "0", "-|5.25", false},
        {"zero in front of the sign refused", &kMoney, "|-5.25", "0", "|-5.25", false},
        {"minus still refused", &kMoney, "-5|.25", "-", "-5|.25", false},
        {"decimals typed over", &kMoney, "-12.|50", "75", "-12.75|", true},
        {"the sign is no whole digit", &kPercent, "-12|.00", "3", "-123.|00", true},
        {"full whole part typed over", &kPercent, "-1|23.00", "9", "-19|3.00", true},
        {"backspace after the point", &kMoney, "-15.|25", "<B>", "-1|.25", true},
        {"backspace right after the sign removes it", &kMoney, "-|5.25", "<B>", "|5.25", true},
        {"delete on the sign removes it", &kMoney, "|-5.25", "<D>", "|5.25", true},
        {"delete leaves no leading zero", &kMoney, "-|105.00", "<D>", "-|5.00", true},
        {"point in the whole part", &kMoney, "-12|34.56", ".", "-12.|56", true},
        {"an amount cleared to zero loses its sign", &kMoney, "-5.|00", "<B>", "|.00", true},
        {"so does a cut to zero", &kMoney, "|-5.00", ".", ".|00", true},
        {"quantity", &kQuantity, "-12|", "<B>3", "-13|", true},
    };
    RunCases(cases, std::size(cases));
}

TEST(EditBuffer, RefusedCharactersChangeNothingInAnyKind) {
    const EditFormat kLookup{2, "", 0, 0};
    const EditFormat* formats[] = {&kText, &kPlainText, &kPhone, &kDate, &kMoney, &kQuantity};
    const char32_t refused[] = {U'`', U'\t', U'\n', U'\r', 0, 0x1b, 0x7f, U'\u00e9', U'\u20ac', 0x80, 0xff};
    for (const EditFormat* format : formats) {
        EditBuffer buffer(*format, "12", 1);
        // The constructor normalises 12 differently for each format, so the reference is read back
        // from the buffer: under kPhone it is (200) 000-0000.
        const std::string text = buffer.Text();
        for (char32_t ch : refused) {
            EXPECT_FALSE(buffer.Insert(ch)) << format->kind << " " << static_cast<unsigned>(ch);
        }
        EXPECT_EQ(buffer.Text(), text);
        EXPECT_EQ(buffer.Caret(), 1);
    }

    // The text kinds take every other printable character.
    const std::string accepted =
        "azAZ09 @\"~!#$%^&*()-_=+{}[]\\|:;?/,.<>'";
    EditBuffer text(kText);
    for (char ch : accepted) EXPECT_TRUE(text.Insert(static_cast<unsigned char>(ch))) << ch;
    EXPECT_EQ(text.Text(), accepted);

    // Lookup and check-box kinds are not edited at all.
    EditBuffer lookup(kLookup, "K1", 1);
    EXPECT_FALSE(lookup.Insert(U'x'));
    // The arrow keys, Home and End are included because the caret must stay put as well as the
    // text.
    for (EditKey key : {EditKey::Backspace, EditKey::Delete, EditKey::Left, EditKey::Right, EditKey::Home, EditKey::End}) {
        EXPECT_FALSE(lookup.Press(key));
    }
    EXPECT_EQ(Marked(lookup), "K|1");
}

// Under kPhone the bracket takes index 0, so the first place is 1. A pattern without places and a
// kind without a pattern both fall back to 0.
TEST(EditBuffer, FirstPlaceOfAPattern) {
    EXPECT_EQ(EditBuffer(kPhone).FirstPlace(), 1);
    EXPECT_EQ(EditBuffer(kSocial).FirstPlace(), 0);
    EXPECT_EQ(EditBuffer(kDate).FirstPlace(), 0);
    EXPECT_EQ(EditBuffer(EditFormat{kMaskedKind, "--", 0, 0}).FirstPlace(), 0);
    EXPECT_EQ(EditBuffer(kMoney, "12.00").FirstPlace(), 0);
}

}  // namespace
}  // namespace varnly::controls
