/*
 * Builds an index in one pass from sorted entries and checks that it behaves like one filled by
 * single insertions. The parameterized test announces the entry count to the builder, adds the
 * entries in order and finishes; it then opens the file and compares walks and finds with a second
 * index that got the same entries through Insert. Both then take the same further changes and are
 * compared again. A separate test checks that a wrong count is refused.
 */
#include "engine/IndexBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Fields.h"
#include "engine/IndexFile.h"
#include "platform/File.h"
#include "tests/support/TempRoot.h"

namespace varnly::engine {
namespace {

using Entry = std::pair<std::string, int64_t>;

// The entries as a walk of the leaves gives them, first to last.
std::vector<Entry> Walk(IndexFile& index) {
    std::vector<Entry> entries;
    IndexCursor cursor;
    for (bool found = index.First(cursor); found; found = index.Next(cursor)) {
        entries.emplace_back(cursor.key, cursor.payload);
    }
    return entries;
}

std::vector<Entry> WalkBackwards(IndexFile& index) {
    std::vector<Entry> entries;
    IndexCursor cursor;
    for (bool found = index.Last(cursor); found; found = index.Prev(cursor)) {
        entries.emplace_back(cursor.key, cursor.payload);
    }
    return entries;
}

// What every positioning operation finds for a key.
std::vector<std::optional<Entry>> Finds(IndexFile& index, const std::string& key) {
    std::vector<std::optional<Entry>> found;
    using Find = bool (IndexFile::*)(std::string_view, IndexCursor&);
    // The results come in this order for both indexes, so the two lists compare one by one. A
    // failed find becomes nullopt, so whatever the cursor holds then plays no part.
    for (Find find : {&IndexFile::FindEqual, &IndexFile::FindGreater, &IndexFile::FindGreaterOrEqual,
                      &IndexFile::FindLess, &IndexFile::FindLessOrEqual}) {
        IndexCursor cursor;
        found.push_back((index.*find)(key, cursor) ? std::optional<Entry>(Entry{cursor.key, cursor.payload})
                                                   : std::nullopt);
    }
    return found;
}

class IndexBuilderTest : public ::testing::TestWithParam<int> {
protected:
    // Entries with runs of equal keys in both cases, in key order, equal keys
    // in payload order (the order in which they are to be found).
    static std::vector<Entry> SortedEntries(int count) {
        std::vector<Entry> entries;
        for (int n = 0; n < count; ++n) {
            // About three entries share a value. With 21 entries the divisor is 8, so payloads 0,
            // 8 and 16 all get the key "tablecolumnKey0".
            const int value = (n * 7919) % (count / 3 + 1);
            std::string key = "tablecolumn" + std::string(n % 2 == 0 ? "Key" : "KEY") + std::to_string(value);
            entries.emplace_back(std::move(key), n);
        }
        // A stable sort keeps equal keys in the order of their creation, which is that of their
        // payloads.
        std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
            return CompareIgnoringCase(a.first, b.first) < 0;
        });
        return entries;
    }

    std::string NewIndex(const std::string& name) {
        const std::string path = root_.File(name);
        EXPECT_TRUE(IndexFile::CreateIndexFile(path));
        return path;
    }

    varnly::testing::TempRoot root_;
};

TEST_P(IndexBuilderTest, BuildsTheTreeThatInsertingTheEntriesDescribes) {
    const std::vector<Entry> entries = SortedEntries(GetParam());
    const std::string built_path = NewIndex("built.qix");
    {
        // File and builder end with this block, so the exclusive handle is gone before the index
        // opens the same path.
        std::optional<platform::File> file = platform::File::Open(built_path, platform::File::Access::Exclusive);
        ASSERT_TRUE(file);
        IndexBuilder builder(*file, entries.size());
        for (const auto& [key, payload] : entries) {
            ASSERT_TRUE(builder.Add(key, payload));
        }
        ASSERT_TRUE(builder.Finish());
    }
    IndexFile reference;
    ASSERT_TRUE(reference.OpenIndexFile(NewIndex("inserted.qix"), false));
    for (const auto& [key, payload] : entries) {
        ASSERT_TRUE(reference.Insert(key, payload));
    }
    IndexFile built;
    ASSERT_TRUE(built.OpenIndexFile(built_path, false));

    EXPECT_EQ(Walk(built), entries);
    EXPECT_EQ(WalkBackwards(built), WalkBackwards(reference));
    std::vector<std::string> probes = {"", "tablecolumnkey", "tablecolumnkey0", "zzz"};
    // Probes some 40 entries spread over the list: 9000 entries give a step of 225. The lower
    // bound of 1 matters below 40 entries, where the division gives 0 and the loop would not end.
    for (size_t n = 0; n < entries.size(); n += std::max<size_t>(1, entries.size() / 40)) {
        probes.push_back(entries[n].first);
        probes.push_back(entries[n].first + "0");
    }
    for (const std::string& probe : probes) {
        EXPECT_EQ(Finds(built, probe), Finds(reference, probe)) << probe;
    }

    // The built tree takes further insertions and removals like any other:
    // full pages split as they must.
    for (int n = 0; n < 300; ++n) {
        // 300 insertions over 97 keys give each key at least three new entries. Payloads from
        // 100000 cannot meet those already stored, which stay below 9000.
        const std::string key = "tablecolumnkey" + std::to_string((n * 31) % 97);
        ASSERT_TRUE(built.Insert(key, 100000 + n));
        ASSERT_TRUE(reference.Insert(key, 100000 + n));
    }
    // With no entries, front() would be undefined.
    if (!entries.empty()) {
        EXPECT_TRUE(built.Remove(entries.front().first, entries.front().second));
        EXPECT_TRUE(reference.Remove(entries.front().first, entries.front().second));
    }
    EXPECT_EQ(Walk(built), Walk(reference));
    for (const std::string& probe : probes) {
        EXPECT_EQ(Finds(built, probe), Finds(reference, probe)) << probe;
    }
}

// No entries, one leaf as the root, a full root leaf, the first split, two
// levels with an uneven last page, and three levels.
INSTANTIATE_TEST_SUITE_P(Sizes, IndexBuilderTest, ::testing::Values(0, 1, 19, 20, 21, 381, 400, 9000));

TEST(IndexBuilder, RefusesFewerOrMoreEntriesThanAnnounced) {
    varnly::testing::TempRoot root;
    const std::string path = root.File("short.qix");
    ASSERT_TRUE(IndexFile::CreateIndexFile(path));
    std::optional<platform::File> file = platform::File::Open(path, platform::File::Access::Exclusive);
    ASSERT_TRUE(file);
    IndexBuilder fewer(*file, 3);
    EXPECT_TRUE(fewer.Add("a", 1));
    // A missing entry shows only at Finish, while a surplus one is refused by Add itself.
    EXPECT_FALSE(fewer.Finish());
    IndexBuilder more(*file, 1);
    EXPECT_TRUE(more.Add("a", 1));
    EXPECT_FALSE(more.Add("b", 2));
}

}  // namespace
}  // namespace varnly::engine
