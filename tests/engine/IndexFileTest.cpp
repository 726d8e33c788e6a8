/*
 * Exercises the on-disk index tree through its operations and by reading the raw file behind it.
 * The fixture creates and opens a fresh index for each test; the tests insert, remove and search,
 * and compare cursors with literal entries or with Model, a sorted vector that defines the
 * expected order. ExpectSoundTree walks the pages in a copy of the file's bytes, so it needs the
 * data on disk: written through, or flushed after write-back. Later tests add reopening, cache
 * evictions, failing writes, damaged pages and several handles on one file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/Fields.h"
#include "engine/FileFormat.h"
#include "engine/IndexFile.h"
#include "engine/IndexPage.h"
#include "platform/File.h"
#include "tests/support/TempRoot.h"

namespace varnly::engine {
namespace {

// Signed, because page offsets are, with -1 standing for no page.
constexpr int64_t kPage = static_cast<int64_t>(format::kIndexPageSize);

struct Entry {
    std::string key;
    int64_t payload;
    // Compares the spelling exactly, unlike the index, so "PEAR" and "pear" differ here and a test
    // sees which of two equal keys was found.
    bool operator==(const Entry&) const = default;
};

// GoogleTest finds this operator through the argument's namespace and prints entries with it when
// a comparison fails.
std::ostream& operator<<(std::ostream& out, const Entry& entry) {
    return out << "{" << entry.key << ", " << entry.payload << "}";
}

// The cursor comes by reference because callers run the find in the second argument. It is read
// only in the body, after both arguments were evaluated, so it holds the new position whichever of
// them came first.
std::optional<Entry> At(const IndexCursor& cursor, bool found) {
    return found ? std::optional<Entry>(Entry{cursor.key, cursor.payload}) : std::nullopt;
}

// For tests in which the payload merely reflects the shuffled order of insertion.
std::optional<std::string> KeyAt(const IndexCursor& cursor, bool found) {
    return found ? std::optional<std::string>(cursor.key) : std::nullopt;
}

// The whole file as it is on disk (the index writes through, so this is current).
std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

IndexPage PageAt(const std::string& bytes, int64_t offset) {
    IndexPage page;
    // An offset outside the file is reported without ending the test, since the ASSERT macros
    // cannot be used in a function that returns a value. The caller then gets the page without any
    // bytes copied in.
    if (offset >= 0 && offset + kPage <= static_cast<int64_t>(bytes.size())) {
        std::memcpy(page.Data(), bytes.data() + offset, format::kIndexPageSize);
    } else {
        ADD_FAILURE() << "no page at " << offset;
    }
    return page;
}

std::vector<std::string> PageKeys(const IndexPage& page) {
    std::vector<std::string> keys;
    // Entries start at slot 1. Removed ones are listed too, because they keep their slots and stay
    // in the count.
    for (int slot = 1; slot <= page.Count(); ++slot) {
        keys.emplace_back(page.Key(slot));
    }
    return keys;
}

std::vector<Entry> WalkForward(IndexFile& index) {
    std::vector<Entry> entries;
    IndexCursor cursor;
    for (bool ok = index.First(cursor); ok; ok = index.Next(cursor)) {
        entries.push_back({cursor.key, cursor.payload});
    }
    return entries;
}

std::vector<Entry> WalkBackward(IndexFile& index) {
    std::vector<Entry> entries;
    IndexCursor cursor;
    for (bool ok = index.Last(cursor); ok; ok = index.Prev(cursor)) {
        entries.push_back({cursor.key, cursor.payload});
    }
    return entries;
}

// Checks the stored tree against the invariants the searches rely on: every
// page reached from its parent names that parent, each level is linked in key
// order both ways, separators equal the first key of the page they lead to, all
// leaves lie on one level and the leaf level is in key order. Slot 0 of an
// internal page that is not the first of its level is never descended, so it
// is not followed.
void ExpectSoundTree(const std::string& bytes) {
    // Pages grouped by depth. The descent takes children in slot order, so each level collects its
    // pages from left to right, and the check of the links below relies on that.
    std::vector<std::vector<int64_t>> levels;
    std::set<size_t> leaf_depths;
    std::function<void(int64_t, int64_t, size_t)> visit = [&](int64_t offset, int64_t parent,
                                                              size_t depth) {
        // Without this limit, a page that leads back to one of its ancestors would recurse without
        // end.
        if (depth > 64) {
            ADD_FAILURE() << "the tree has a loop";
            return;
        }
        const IndexPage page = PageAt(bytes, offset);
        EXPECT_EQ(page.Parent(), parent) << "page " << offset;
        // A page splits on reaching 20 entries and so normally holds at most 19. 20 is allowed
        // because a failed split leaves its page full.
        EXPECT_LE(page.Count(), 20) << "page " << offset;
        if (levels.size() <= depth) {
            levels.resize(depth + 1);
        }
        levels[depth].push_back(offset);
        for (int slot = 2; slot <= page.Count(); ++slot) {
            EXPECT_LE(CompareIgnoringCase(page.Key(slot - 1), page.Key(slot)), 0);
        }
        // -1 in slot 0 marks a leaf; an internal page has a child offset there.
        if (page.Child(0) == -1) {
            leaf_depths.insert(depth);
            for (int slot = 1; slot <= page.Count(); ++slot) {
                EXPECT_EQ(page.Child(slot), -1) << "leaf " << offset;
            }
            return;
        }
        for (int slot = page.Previous() == -1 ? 0 : 1; slot <= page.Count(); ++slot) {
            if (slot >= 1) {
                // This holds for removed entries as well: they keep slot and key, so a separator
                // stays valid when the entry it was copied from is removed.
                EXPECT_EQ(PageAt(bytes, page.Child(slot)).Key(1), page.Key(slot));
            }
            visit(page.Child(slot), offset, depth + 1);
        }
    };
    visit(0, -1, 0);
    EXPECT_EQ(leaf_depths.size(), 1u);
    for (const std::vector<int64_t>& level : levels) {
        for (size_t i = 0; i < level.size(); ++i) {
            const IndexPage page = PageAt(bytes, level[i]);
            // The expected neighbours come from the order of descent, so the links must also cross
            // from the last child of one parent to the first child of the next.
            EXPECT_EQ(page.Previous(), i == 0 ? -1 : level[i - 1]);
            EXPECT_EQ(page.Next(), i + 1 == level.size() ? -1 : level[i + 1]);
        }
    }
    std::string previous;
    // With a single leaf depth, as checked above, the last level holds the leaves. The empty start
    // value sorts before any other key, so the first comparison passes.
    for (int64_t offset : levels.back()) {
        const IndexPage leaf = PageAt(bytes, offset);
        for (int slot = 1; slot <= leaf.Count(); ++slot) {
            EXPECT_LE(CompareIgnoringCase(previous, leaf.Key(slot)), 0);
            // Copied, as the first key of the next leaf is compared with it after this page is
            // gone.
            previous = std::string(leaf.Key(slot));
        }
    }
}

int TreeHeight(const std::string& bytes) {
    int height = 1;
    // Goes down by slot 0, which can be followed because the leftmost page of a level is also the
    // first. A lone root leaf gives 1, and the limit of 64 ends the descent if the pages form a
    // loop.
    for (int64_t offset = 0; PageAt(bytes, offset).Child(0) != -1 && height < 64; ++height) {
        offset = PageAt(bytes, offset).Child(0);
    }
    return height;
}

class IndexFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(IndexFile::CreateIndexFile(path_));
        // Opened unshared: another handle cannot open this file until index_ is closed.
        ASSERT_TRUE(index_.OpenIndexFile(path_, false));
    }

    void InsertAll(const std::vector<std::string>& keys, int64_t first_payload = 0) {
        for (size_t i = 0; i < keys.size(); ++i) {
            // A failed ASSERT leaves only this helper, and the calling test goes on. Payloads rise
            // with the position: three keys with first_payload 100 get 100, 101 and 102.
            ASSERT_TRUE(index_.Insert(keys[i], first_payload + static_cast<int64_t>(i))) << keys[i];
        }
    }

    testing::TempRoot root_;
    // Members are initialized in the order of declaration, so root_ must come before path_. index_
    // comes last and is thus destroyed before the root its file lies under.
    std::string path_ = root_.File("keys.qix");
    IndexFile index_;
};

// "k000", "k010", ... in a fixed shuffled order.
std::vector<std::string> SpacedKeys(int count) {
    std::vector<std::string> keys;
    for (int i = 0; i < count; ++i) {
        const std::string number = std::to_string(i * 10);
        // Zeros fill the number to three digits so that text order is number order. This holds for
        // up to 100 keys; the next one, "k1000", would sort before "k110". The gaps of ten leave
        // room for probes such as "k0105".
        keys.push_back("k" + std::string(3 - std::min<size_t>(3, number.size()), '0') + number);
    }
    // The fixed seed repeats the same order of insertions, and with it the same splits, from run
    // to run.
    std::shuffle(keys.begin(), keys.end(), std::mt19937(7));
    return keys;
}

TEST_F(IndexFileTest, PagesHaveTheDocumentedByteLayout) {
    // An empty index already has its root page. The size adds up as 32 bytes of header and 21
    // slots of 128 bytes, numbered 0 to 20: 32 + 21 * 128 = 2720.
    std::string bytes = FileBytes(path_);
    ASSERT_EQ(bytes.size(), 2720u);
    const char* root = bytes.data();
    EXPECT_EQ(ReadInt64LE(root + 0), -1);
    EXPECT_EQ(ReadInt64LE(root + 8), -1);
    EXPECT_EQ(ReadInt64LE(root + 16), -1);
    EXPECT_EQ(ReadInt32LE(root + 24), 0);

    ASSERT_TRUE(index_.Insert("beta", 200));
    ASSERT_TRUE(index_.Insert("Alpha", 100));
    // Eight different bytes, so that the checks of the first and last stored byte tell the byte
    // order.
    ASSERT_TRUE(index_.Insert("gamma", 0x0102030405060708));
    bytes = FileBytes(path_);
    ASSERT_EQ(bytes.size(), 2720u);
    root = bytes.data();
    EXPECT_EQ(ReadInt64LE(root + 0), -1);
    EXPECT_EQ(ReadInt64LE(root + 8), -1);
    EXPECT_EQ(ReadInt64LE(root + 16), -1);
    EXPECT_EQ(ReadInt32LE(root + 24), 3);
    const char* expected_keys[] = {"Alpha", "beta", "gamma"};
    for (int k = 1; k <= 3; ++k) {
        // Within a slot, a word that is 0 for these stored entries comes first, then the key at
        // byte 4, the payload at 112 and the child at 120. Slot 3 starts at 32 + 384 = 416.
        const char* slot = root + 32 + 128 * k;
        EXPECT_EQ(ReadInt32LE(slot + 0), 0);
        EXPECT_STREQ(slot + 4, expected_keys[k - 1]);
        EXPECT_EQ(ReadInt64LE(slot + 120), -1);
    }
    EXPECT_EQ(ReadInt64LE(root + 32 + 128 * 1 + 112), 100);
    EXPECT_EQ(ReadInt64LE(root + 32 + 128 * 2 + 112), 200);
    // Little-endian: lowest byte first.
    EXPECT_EQ(root[32 + 128 * 3 + 112], 0x08);
    EXPECT_EQ(root[32 + 128 * 3 + 119], 0x01);
    // Slot 4 is the first unused one. It is stored in cleared form, with an empty key and -1 in
    // both numbers.
    const char* cleared = root + 32 + 128 * 4;
    EXPECT_EQ(cleared[4], '\0');
    EXPECT_EQ(ReadInt64LE(cleared + 112), -1);
    EXPECT_EQ(ReadInt64LE(cleared + 120), -1);
}

// The root keeps offset 0 when it splits: its entries go to two new pages at 2720 and 5440, and it
// becomes their parent with one separator. The file therefore grows from one page to three at
// once, while a later leaf split adds just one.
TEST_F(IndexFileTest, TwentiethEntrySplitsRootIntoNineAndElevenUnderOneSeparator) {
    std::vector<std::string> keys = SpacedKeys(20);
    InsertAll(keys);
    std::sort(keys.begin(), keys.end());

    std::string bytes = FileBytes(path_);
    ASSERT_EQ(bytes.size(), 3u * 2720u);
    const IndexPage root = PageAt(bytes, 0);
    EXPECT_EQ(root.Parent(), -1);
    EXPECT_EQ(root.Previous(), -1);
    EXPECT_EQ(root.Next(), -1);
    ASSERT_EQ(root.Count(), 1);
    EXPECT_EQ(root.Key(1), keys[9]);
    EXPECT_EQ(root.Child(0), 2720);
    EXPECT_EQ(root.Child(1), 5440);

    const IndexPage left = PageAt(bytes, 2720);
    EXPECT_EQ(left.Parent(), 0);
    EXPECT_EQ(left.Previous(), -1);
    EXPECT_EQ(left.Next(), 5440);
    // Of the sorted keys, 0 to 8 are on the left and 9 to 19 on the right. keys[9] is both the
    // first key of the right page and the separator in the root.
    EXPECT_EQ(PageKeys(left), std::vector<std::string>(keys.begin(), keys.begin() + 9));
    // The slot behind the last entry must be empty and not keep a key that went to the right page.
    EXPECT_EQ(left.Key(10), "");

    const IndexPage right = PageAt(bytes, 5440);
    EXPECT_EQ(right.Parent(), 0);
    EXPECT_EQ(right.Previous(), 2720);
    EXPECT_EQ(right.Next(), -1);
    EXPECT_EQ(PageKeys(right), std::vector<std::string>(keys.begin() + 9, keys.end()));

    // Filling the left leaf again splits it into a new page between the two.
    std::vector<std::string> more;
    for (int i = 0; i < 11; ++i) {
        // "k000x" to "k0010x" sort between "k000" and "k010", so they all reach the left leaf,
        // where 9 + 11 = 20 entries force the next split.
        more.push_back("k00" + std::to_string(i) + "x");
    }
    InsertAll(more, 100);
    bytes = FileBytes(path_);
    ASSERT_EQ(bytes.size(), 4u * 2720u);
    const IndexPage new_root = PageAt(bytes, 0);
    ASSERT_EQ(new_root.Count(), 2);
    EXPECT_EQ(new_root.Child(0), 2720);
    // The new page is the last in the file but the middle one in key order. Child slots and links
    // follow the keys, not the offsets.
    EXPECT_EQ(new_root.Child(1), 8160);
    EXPECT_EQ(new_root.Child(2), 5440);
    EXPECT_EQ(new_root.Key(1), PageAt(bytes, 8160).Key(1));
    EXPECT_EQ(PageAt(bytes, 2720).Count(), 9);
    EXPECT_EQ(PageAt(bytes, 2720).Next(), 8160);
    EXPECT_EQ(PageAt(bytes, 8160).Count(), 11);
    EXPECT_EQ(PageAt(bytes, 8160).Previous(), 2720);
    EXPECT_EQ(PageAt(bytes, 8160).Next(), 5440);
    EXPECT_EQ(PageAt(bytes, 5440).Previous(), 8160);
    ExpectSoundTree(bytes);
}

TEST_F(IndexFileTest, EqualKeysKeepInsertionOrderAcrossSplits) {
    // Gives the run of pears a neighbour on each side. The payloads are 1000 and 1001 for the
    // apples and 1002 for the zebra.
    InsertAll({"apple", "apple", "zebra"}, 1000);
    const char* spellings[] = {"pear", "Pear", "PEAR"};
    for (int i = 0; i < 45; ++i) {
        ASSERT_TRUE(index_.Insert(spellings[i % 3], i));
        // Adding these in turn makes pages fill and split while the run of pears is still growing,
        // so its order must survive those splits.
        ASSERT_TRUE(index_.Insert("mango" + std::to_string(i % 7), 500 + i));
    }

    IndexCursor cursor;
    // The find must land on the first of the equal entries, payload 0, for the loop to see 0 to 44
    // in order.
    ASSERT_TRUE(index_.FindEqual("pEaR", cursor));
    std::set<int64_t> pages;
    for (int i = 0; i < 45; ++i) {
        EXPECT_EQ(cursor.payload, i);
        EXPECT_EQ(cursor.key, spellings[i % 3]);
        pages.insert(cursor.page);
        ASSERT_TRUE(index_.Next(cursor));
    }
    EXPECT_EQ(cursor.key, "zebra");
    EXPECT_GE(pages.size(), 3u) << "the equal keys should straddle leaf splits";

    // The finds at the edges of the run: 44 % 3 is 2, so the last pear is spelled "PEAR". The last
    // "mango6" was added at i = 41 and has payload 541.
    EXPECT_EQ(At(cursor, index_.FindLessOrEqual("pear", cursor)), (Entry{"PEAR", 44}));
    EXPECT_EQ(At(cursor, index_.FindGreater("PEAR", cursor)), (Entry{"zebra", 1002}));
    EXPECT_EQ(At(cursor, index_.FindLess("pear", cursor)), (Entry{"mango6", 541}));
    ExpectSoundTree(FileBytes(path_));
}

TEST_F(IndexFileTest, FindsStandOnTheRightEntryAtEveryLeafBoundary) {
    std::vector<std::string> keys = SpacedKeys(60);
    InsertAll(keys);
    std::sort(keys.begin(), keys.end());

    // Leaf boundaries: index in `keys` of the first entry of every leaf but the first.
    std::vector<size_t> starts;
    IndexCursor cursor;
    int64_t page = -1;
    size_t i = 0;
    // A change of page during the walk marks a boundary, so the test does not depend on where the
    // splits happened to fall.
    for (bool ok = index_.First(cursor); ok; ok = index_.Next(cursor), ++i) {
        if (page != -1 && cursor.page != page) {
            starts.push_back(i);
            EXPECT_EQ(cursor.slot, 1);
        }
        page = cursor.page;
    }
    ASSERT_EQ(i, keys.size());
    ASSERT_GE(starts.size(), 3u);

    enum Op { kEqual, kGreater, kGreaterOrEqual, kLess, kLessOrEqual };
    // These values index the probes array below and must keep its order.
    enum Probe { kLastOfLeaf, kBetween, kFirstOfNext };
    // Expected entry as an offset from the first entry of the next leaf.
    constexpr int kNone = 99;
    struct Case {
        Op op;
        Probe probe;
        int expected;
    };
    // Worked example: at a boundary with start 10, the leaf ends with "k090" and the next begins
    // with "k100". Less than "k090" gives offset -2, "k080"; less than the probe in between,
    // "k0905", gives -1, "k090".
    const Case cases[] = {
        {kEqual, kLastOfLeaf, -1},
        {kEqual, kBetween, kNone},
        {kEqual, kFirstOfNext, 0},
        {kGreater, kLastOfLeaf, 0},
        {kGreater, kBetween, 0},
        {kGreater, kFirstOfNext, 1},
        {kGreaterOrEqual, kLastOfLeaf, -1},
        {kGreaterOrEqual, kBetween, 0},
        {kGreaterOrEqual, kFirstOfNext, 0},
        {kLess, kLastOfLeaf, -2},
        {kLess, kBetween, -1},
        {kLess, kFirstOfNext, -1},
        {kLessOrEqual, kLastOfLeaf, -1},
        {kLessOrEqual, kBetween, -1},
        {kLessOrEqual, kFirstOfNext, 0},
    };
    auto find = [&](Op op, const std::string& key, IndexCursor& c) {
        switch (op) {
            case kEqual:
                return index_.FindEqual(key, c);
            case kGreater:
                return index_.FindGreater(key, c);
            case kGreaterOrEqual:
                return index_.FindGreaterOrEqual(key, c);
            case kLess:
                return index_.FindLess(key, c);
            case kLessOrEqual:
                return index_.FindLessOrEqual(key, c);
        }
        return false;
    };
    for (size_t start : starts) {
        // Upper case probes: the comparison ignores case.
        std::string probes[] = {keys[start - 1], keys[start - 1] + "5", keys[start]};
        for (std::string& probe : probes) {
            probe[0] = 'K';
        }
        for (const Case& c : cases) {
            SCOPED_TRACE("op " + std::to_string(c.op) + " probe " + probes[c.probe]);
            const bool found = find(c.op, probes[c.probe], cursor);
            if (c.expected == kNone) {
                EXPECT_FALSE(found);
            } else {
                EXPECT_EQ(KeyAt(cursor, found), keys[start + c.expected]);
            }
        }
    }

    // Beyond either end.
    EXPECT_EQ(KeyAt(cursor, index_.FindLess("zzz", cursor)), keys.back());
    EXPECT_EQ(KeyAt(cursor, index_.FindLessOrEqual("zzz", cursor)), keys.back());
    EXPECT_EQ(KeyAt(cursor, index_.FindGreater("zzz", cursor)), std::nullopt);
    EXPECT_EQ(KeyAt(cursor, index_.FindLess("a", cursor)), std::nullopt);
    EXPECT_EQ(KeyAt(cursor, index_.FindLessOrEqual("a", cursor)), std::nullopt);
    EXPECT_EQ(KeyAt(cursor, index_.FindGreaterOrEqual("a", cursor)), keys.front());
    // The empty key sorts before every stored one, so even a strict greater-than finds the first
    // entry.
    EXPECT_EQ(KeyAt(cursor, index_.FindGreater("", cursor)), keys.front());
}

TEST_F(IndexFileTest, RemovedEntriesAreSkippedButKeepTheirSlots) {
    const std::vector<std::string> keys = SpacedKeys(60);
    InsertAll(keys);
    // These sort before the "k" keys and so lie at the front of the first leaf.
    InsertAll({"dup", "DUP", "dup"}, 100);

    // Remove every entry of the second leaf, whose first key is also a separator.
    IndexCursor cursor;
    ASSERT_TRUE(index_.First(cursor));
    const int64_t first_leaf = cursor.page;
    while (cursor.page == first_leaf) {
        ASSERT_TRUE(index_.Next(cursor));
    }
    const int64_t second_leaf = cursor.page;
    std::vector<Entry> removed;
    // Needs a third leaf, since Next would fail at the end of the last one. 63 entries at no more
    // than 19 per leaf make at least four.
    while (cursor.page == second_leaf) {
        removed.push_back({cursor.key, cursor.payload});
        ASSERT_TRUE(index_.Next(cursor));
    }
    const Entry after_gap{cursor.key, cursor.payload};
    const int count_before = PageAt(FileBytes(path_), second_leaf).Count();
    for (const Entry& entry : removed) {
        ASSERT_TRUE(index_.Remove(entry.key, entry.payload));
    }
    ASSERT_TRUE(index_.Remove("Dup", 100));

    const IndexPage leaf = PageAt(FileBytes(path_), second_leaf);
    // Removal marks entries and leaves the count as it was. The emptied leaf stays in the tree, so
    // walks and finds have to step over it.
    EXPECT_EQ(leaf.Count(), count_before);
    for (int slot = 1; slot <= leaf.Count(); ++slot) {
        EXPECT_TRUE(leaf.Deleted(slot));
    }

    std::vector<Entry> expected = {{"DUP", 101}, {"dup", 102}};
    for (size_t i = 0; i < keys.size(); ++i) {
        // The keys are still in shuffled order here, so i is the payload that InsertAll gave this
        // key.
        const Entry entry{keys[i], static_cast<int64_t>(i)};
        if (std::find(removed.begin(), removed.end(), entry) == removed.end()) {
            expected.push_back(entry);
        }
    }
    // Leaves the two "dup" entries at the front out of the sort, since equal keys must stay in
    // insertion order.
    std::sort(expected.begin() + 2, expected.end(),
              [](const Entry& a, const Entry& b) { return a.key < b.key; });
    EXPECT_EQ(WalkForward(index_), expected);
    std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(WalkBackward(index_), expected);

    EXPECT_FALSE(index_.FindEqual(removed.front().key, cursor));
    // The removed key still stands in the emptied leaf, but the result must come from the leaf
    // behind it. The less-than finds below cross the same gap backwards.
    EXPECT_EQ(At(cursor, index_.FindGreaterOrEqual(removed.front().key, cursor)), after_gap);
    EXPECT_EQ(At(cursor, index_.FindGreater(removed.front().key, cursor)), after_gap);
    ASSERT_TRUE(index_.FindLess(after_gap.key, cursor));
    EXPECT_EQ(cursor.page, first_leaf);
    ASSERT_TRUE(index_.FindLessOrEqual(removed.back().key, cursor));
    EXPECT_EQ(cursor.page, first_leaf);
    EXPECT_EQ(At(cursor, index_.FindEqual("dup", cursor)), (Entry{"DUP", 101}));

    // Removing again, or an entry that never existed, finds nothing.
    EXPECT_FALSE(index_.Remove(removed.front().key, removed.front().payload));
    EXPECT_FALSE(index_.Remove("dup", 100));
    // Key and payload must both match a live entry: "dup" with 100 is already removed, and 7 was
    // not used with this key.
    EXPECT_FALSE(index_.Remove("dup", 7));
    EXPECT_FALSE(index_.Remove("nothing", 0));
}

TEST_F(IndexFileTest, KeysAreCutToOneHundredCharactersOnEveryOperation) {
    const std::string long_key = std::string(100, 'x') + std::string(20, 'y');
    // Differs from long_key in case and behind character 100 only, so it names the same entry once
    // it is cut.
    const std::string other_tail = std::string(100, 'X') + "zzz";
    ASSERT_TRUE(index_.Insert(long_key, 7));
    ASSERT_TRUE(index_.Insert("xy", 8));

    IndexCursor cursor;
    ASSERT_TRUE(index_.FindEqual(long_key, cursor));
    EXPECT_EQ(cursor.key, std::string(100, 'x'));
    EXPECT_EQ(cursor.payload, 7);
    // Finds "xy" and not the long entry: without the cut, the probe would still need to pass its
    // extra characters, but after it the two keys are equal.
    EXPECT_EQ(At(cursor, index_.FindGreater(other_tail, cursor)), (Entry{"xy", 8}));
    // Slot 1 starts at 160 and its key at 164, so byte 264 must be the NUL that ends a key of 100
    // characters.
    EXPECT_EQ(FileBytes(path_)[32 + 128 + 4 + 100], '\0');

    ASSERT_TRUE(index_.Remove(other_tail, 7));
    EXPECT_FALSE(index_.FindEqual(long_key, cursor));
}

// A sorted reference: entries in key order ignoring case, equal keys in insertion order.
class Model {
public:
    void Insert(const std::string& key, int64_t payload) {
        // upper_bound lands behind all equal keys, which keeps them in insertion order.
        auto at = std::upper_bound(
            entries_.begin(), entries_.end(), key,
            [](const std::string& k, const Entry& e) { return CompareIgnoringCase(k, e.key) < 0; });
        entries_.insert(at, {key, payload});
    }

    bool Remove(const std::string& key, int64_t payload) {
        // The payload tells equal keys apart; the tests using the model give each entry a payload
        // of its own.
        auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
            return e.payload == payload && CompareIgnoringCase(e.key, key) == 0;
        });
        if (it == entries_.end()) {
            return false;
        }
        entries_.erase(it);
        return true;
    }

    // The reference points into the live vector, so callers copy an entry before they remove it.
    const std::vector<Entry>& Entries() const { return entries_; }

    // The positions of the five finds: {==, >, >=, <, <=}.
    std::vector<std::optional<Entry>> Finds(const std::string& key) const {
        // lower and upper enclose the equal entries. With a, b, B, c and the key b they stand at 1
        // and 3: equal finds b, greater c, greater or equal b, less a, and less or equal B.
        const auto lower = std::partition_point(
            entries_.begin(), entries_.end(),
            [&](const Entry& e) { return CompareIgnoringCase(e.key, key) < 0; });
        const auto upper = std::partition_point(
            entries_.begin(), entries_.end(),
            [&](const Entry& e) { return CompareIgnoringCase(e.key, key) <= 0; });
        auto entry = [&](auto it, bool valid) {
            return valid ? std::optional<Entry>(*it) : std::nullopt;
        };
        // The iterators are formed before their validity is looked at, so 1 is subtracted only
        // where an entry precedes; stepping back from begin() would be undefined. An iterator is
        // read only if valid.
        return {entry(lower, lower != upper), entry(upper, upper != entries_.end()),
                entry(lower, lower != entries_.end()),
                entry(lower - (lower != entries_.begin()), lower != entries_.begin()),
                entry(upper - (upper != entries_.begin()), upper != entries_.begin())};
    }

private:
    std::vector<Entry> entries_;
};

std::vector<std::optional<Entry>> IndexFinds(IndexFile& index, const std::string& key) {
    IndexCursor c;
    // Filled in the same order as the list from Model::Finds, so the two can be compared directly.
    std::vector<std::optional<Entry>> found;
    found.push_back(At(c, index.FindEqual(key, c)));
    found.push_back(At(c, index.FindGreater(key, c)));
    found.push_back(At(c, index.FindGreaterOrEqual(key, c)));
    found.push_back(At(c, index.FindLess(key, c)));
    found.push_back(At(c, index.FindLessOrEqual(key, c)));
    return found;
}

std::string RandomKey(std::mt19937& random, int max_length) {
    static const char kLetters[] = "abcdeABCDE";
    // Ten letters are only five when case is ignored, so keys of up to 3 letters have 5 + 25 + 125
    // = 155 distinct values and long runs of equal keys build up.
    std::string key(std::uniform_int_distribution<int>(1, max_length)(random), ' ');
    for (char& c : key) {
        c = kLetters[std::uniform_int_distribution<int>(0, 9)(random)];
    }
    return key;
}

void ExpectSameAsModel(IndexFile& index, const Model& model, std::mt19937& random) {
    ASSERT_EQ(WalkForward(index), model.Entries());
    std::vector<Entry> backward = WalkBackward(index);
    std::reverse(backward.begin(), backward.end());
    ASSERT_EQ(backward, model.Entries());
    // "" sorts before and "~" (126) behind every key stored by the tests that call this, which
    // covers the finds that have no result at either end.
    std::vector<std::string> probes = {"", "~"};
    for (int i = 0; i < 300; ++i) {
        probes.push_back(RandomKey(random, 4));
    }
    for (const std::string& probe : probes) {
        ASSERT_EQ(IndexFinds(index, probe), model.Finds(probe)) << "probe " << probe;
    }
}

// Thousands of short keys with many duplicates in mixed case, inserted and
// removed at random: a tree of several levels whose runs of equal keys straddle
// splits at every level.
TEST_F(IndexFileTest, RandomInsertsAndRemovesMatchASortedReference) {
    std::mt19937 random(20240531);
    Model model;
    int64_t next_payload = 0;
    auto run = [&](int operations) {
        for (int i = 0; i < operations; ++i) {
            if (!model.Entries().empty() && random() % 4 == 0) {
                // Copied, because the model erases this entry below while its key and payload are
                // still in use.
                const Entry victim = model.Entries()[random() % model.Entries().size()];
                std::string spelled = victim.key;
                for (char& c : spelled) {
                    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                }
                ASSERT_TRUE(index_.Remove(spelled, victim.payload));
                model.Remove(victim.key, victim.payload);
            } else {
                const std::string key = RandomKey(random, 3);
                ASSERT_TRUE(index_.Insert(key, next_payload));
                // The number moves on only after the insertion succeeded, so each stored entry has
                // its own payload.
                model.Insert(key, next_payload++);
            }
        }
    };

    for (int operations : {30, 300, 3000, 4000}) {
        // An ASSERT inside the lambda leaves only the lambda; this macro passes the failure on and
        // stops the test.
        ASSERT_NO_FATAL_FAILURE(run(operations));
        ASSERT_NO_FATAL_FAILURE(ExpectSameAsModel(index_, model, random));
        ExpectSoundTree(FileBytes(path_));
        // next_payload has not been given out yet, so there is nothing to remove even if the key
        // "a" exists.
        EXPECT_FALSE(index_.Remove("a", next_payload));
    }
    EXPECT_GE(TreeHeight(FileBytes(path_)), 4);

    index_.CloseIndexFile();
    ASSERT_TRUE(index_.OpenIndexFile(path_, false));
    ASSERT_NO_FATAL_FAILURE(ExpectSameAsModel(index_, model, random));

    index_.CloseIndexFile();
    ASSERT_TRUE(index_.OpenIndexFile(path_, true));
    ASSERT_NO_FATAL_FAILURE(ExpectSameAsModel(index_, model, random));
    // In shared mode the root lock is taken once and held over the whole batch of 1500 operations.
    ASSERT_TRUE(index_.LockRoot());
    ASSERT_NO_FATAL_FAILURE(run(1500));
    ASSERT_TRUE(index_.UnlockRoot());
    ASSERT_NO_FATAL_FAILURE(ExpectSameAsModel(index_, model, random));
    ExpectSoundTree(FileBytes(path_));
}

// With write-back the pages live in memory until Flush: more pages than the
// cache holds force dirty pages out early, and the file must still come out
// whole after Flush and the same after reopening.
TEST_F(IndexFileTest, WriteBackKeepsEveryEntryAcrossEvictionsAndReopening) {
    index_.SetWriteBack(true);
    std::mt19937 random(99);
    Model model;
    char key[16];
    // At no more than 19 entries per leaf, 70000 entries need at least 3685 leaves, or some 10
    // million bytes of pages. The rising keys also let the model append at its end, which keeps it
    // fast.
    for (int i = 0; i < 70000; ++i) {
        std::snprintf(key, sizeof key, "k%06d", i);
        ASSERT_TRUE(index_.Insert(key, i));
        model.Insert(key, i);
    }
    for (int i = 0; i < 500; ++i) {
        // Random victims and keys lead back to pages all over the tree, including those written
        // long before. Payloads from 100000 stay clear of the first 70000.
        const Entry victim = model.Entries()[random() % model.Entries().size()];
        ASSERT_TRUE(index_.Remove(victim.key, victim.payload));
        model.Remove(victim.key, victim.payload);
        std::snprintf(key, sizeof key, "k%06d", static_cast<int>(random() % 70000));
        ASSERT_TRUE(index_.Insert(key, 100000 + i));
        model.Insert(key, 100000 + i);
    }
    ASSERT_NO_FATAL_FAILURE(ExpectSameAsModel(index_, model, random));
    // Must come before the file is read: until then, changed pages may exist in memory only.
    ASSERT_TRUE(index_.Flush());
    ExpectSoundTree(FileBytes(path_));
    index_.CloseIndexFile();
    ASSERT_TRUE(index_.OpenIndexFile(path_, false));
    ASSERT_NO_FATAL_FAILURE(ExpectSameAsModel(index_, model, random));
}

// Appends fail now and then, so splits stop before any existing page changed
// and leave full pages behind (at the leaf and at upper levels). Later
// insertions must split those first instead of writing past the last slot.
TEST_F(IndexFileTest, RegressionPageLeftFullByFailedSplitIsSplitBeforeTheNextInsert) {
    struct HookGuard {
        // The hook is set for the whole process and refers to locals of this test, so it has to be
        // cleared even when an ASSERT leaves the test early.
        ~HookGuard() { platform::File::SetWriteFaultHook(nullptr); }
    } guard;
    int appends = 0;
    platform::File::SetWriteFaultHook([&](const std::string& path, int64_t offset, size_t) {
        // Offset -1 marks an append. The counter comes last in the condition, so only appends to
        // this file count, and the third, sixth and so on fail.
        return path == path_ && offset == -1 && ++appends % 3 == 0;
    });
    std::mt19937 random(5);
    Model model;
    int failures = 0;
    for (int64_t i = 0; i < 2000; ++i) {
        const std::string key = RandomKey(random, 3);
        if (index_.Insert(key, i)) {
            model.Insert(key, i);
            continue;
        }
        // The entry is kept when its page was written before the split failed,
        // and missing when the split of a leftover full page failed first.
        ++failures;
        IndexCursor cursor;
        // Walks the run of equal keys, as the first match may be an older entry with the same key.
        // If payload i turns up, the model takes it too; otherwise the model stays as it was.
        for (bool ok = index_.FindEqual(key, cursor);
             ok && CompareIgnoringCase(cursor.key, key) == 0; ok = index_.Next(cursor)) {
            if (cursor.payload == i) {
                model.Insert(key, i);
                break;
            }
        }
    }
    // Cleared here as well, because the 300 insertions below must all succeed.
    platform::File::SetWriteFaultHook(nullptr);
    // Shows that the faults did strike; without failed insertions the checks below would prove
    // little.
    EXPECT_GT(failures, 20);

    const std::string bytes = FileBytes(path_);
    // A failed append must not leave part of a page behind. The number of pages is not checked.
    EXPECT_EQ(bytes.size() % 2720, 0u);
    ASSERT_NO_FATAL_FAILURE(ExpectSameAsModel(index_, model, random));
    ExpectSoundTree(bytes);
    for (int64_t i = 0; i < 300; ++i) {
        const std::string key = RandomKey(random, 3);
        ASSERT_TRUE(index_.Insert(key, 5000 + i));
        model.Insert(key, 5000 + i);
    }
    ASSERT_NO_FATAL_FAILURE(ExpectSameAsModel(index_, model, random));
    ExpectSoundTree(FileBytes(path_));
}

TEST_F(IndexFileTest, UnreadablePagesFailTheOperation) {
    ASSERT_TRUE(index_.Insert("a", 1));
    index_.CloseIndexFile();
    {
        auto file = platform::File::Open(path_, platform::File::Access::Exclusive);
        ASSERT_TRUE(file);
        char huge_count[4];
        // One above the highest slot, 20. Slot 21 would begin at 32 + 21 * 128 = 2720, just past
        // the end of the page.
        WriteInt32LE(huge_count, 21);
        ASSERT_TRUE(file->WriteAt(24, huge_count, 4));
    }
    // Opening still succeeds; the bad count makes the operations below fail once they need the
    // page.
    ASSERT_TRUE(index_.OpenIndexFile(path_, false));
    IndexCursor cursor;
    EXPECT_FALSE(index_.First(cursor));
    EXPECT_FALSE(index_.FindEqual("a", cursor));
    EXPECT_FALSE(index_.Insert("b", 2));

    index_.CloseIndexFile();
    // Leaves a file without a root page. The result is not kept, so the exclusive access ends
    // before the index opens the path.
    ASSERT_TRUE(platform::File::Create(path_, platform::File::Access::Exclusive));
    ASSERT_TRUE(index_.OpenIndexFile(path_, false));
    EXPECT_FALSE(index_.Last(cursor));
    EXPECT_FALSE(index_.Insert("b", 2));
}

// The root lock keeps other writers out; readers go through it (the
// journal's commit gate keeps them from meeting half a change).
TEST_F(IndexFileTest, SharedWritersHonourTheRootLockOfAnotherHandle) {
    // The fixture holds the file unshared, which would make both shared opens below fail.
    index_.CloseIndexFile();
    IndexFile writer;
    IndexFile reader;
    ASSERT_TRUE(writer.OpenIndexFile(path_, true));
    ASSERT_TRUE(reader.OpenIndexFile(path_, true));

    IndexFile exclusive;
    EXPECT_FALSE(exclusive.OpenIndexFile(path_, false));

    // The reader sees what the writer wrote once it drops the pages it
    // holds, as its engine does when another engine commits.
    ASSERT_TRUE(writer.Insert("kiwi", 1));
    IndexCursor cursor;
    // The reader has not read any page so far, so it finds the new entry without a Reload.
    EXPECT_EQ(At(cursor, reader.FindEqual("kiwi", cursor)), (Entry{"kiwi", 1}));

    ASSERT_TRUE(writer.LockRoot());
    EXPECT_FALSE(reader.LockRoot());
    ASSERT_TRUE(writer.Insert("lime", 2));
    EXPECT_TRUE(writer.FindEqual("lime", cursor));
    // Drops the pages kept since the find above. Neither this nor the reads that follow are held
    // up by the writer's lock.
    reader.Reload();
    EXPECT_TRUE(reader.First(cursor));
    EXPECT_EQ(At(cursor, reader.FindEqual("kiwi", cursor)), (Entry{"kiwi", 1}));
    // Has to come back with a failure: the lock's holder runs in this same thread and could not
    // release it during a wait.
    EXPECT_FALSE(reader.Insert("mango", 3));

    ASSERT_TRUE(writer.UnlockRoot());
    // "lime" shows because the reader dropped its pages after it was inserted, and "mango" is
    // missing because the refused insertion left nothing behind.
    EXPECT_EQ(WalkForward(reader), (std::vector<Entry>{{"kiwi", 1}, {"lime", 2}}));
    EXPECT_TRUE(reader.LockRoot());
    EXPECT_TRUE(reader.UnlockRoot());

    writer.CloseIndexFile();
    reader.CloseIndexFile();
    // Works only now that both shared handles are closed. While this one is open, the file cannot
    // be opened in either mode.
    ASSERT_TRUE(exclusive.OpenIndexFile(path_, false));
    EXPECT_TRUE(exclusive.LockRoot());
    EXPECT_FALSE(reader.OpenIndexFile(path_, false));
    EXPECT_FALSE(reader.OpenIndexFile(path_, true));
}

}  // namespace
}  // namespace varnly::engine
