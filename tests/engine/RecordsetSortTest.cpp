/*
 * Checks how an engine recordset orders its rows, finds a row by the beginning of a column value,
 * and keeps selection marks. Each test stores items, opens a recordset over them and drives it
 * through calls that return 1 on success and 0 on refusal, with the message read back through
 * Error. Rows are numbered from 1. A sort starts from the order the previous one left, so the
 * steps inside a test depend on each other and can't be shuffled.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "tests/engine/RecordsetTestSupport.h"

namespace varnly::engine {
namespace {

using testing::Item;
using testing::RecordsetTest;

using Names = std::vector<std::string>;

TEST_F(RecordsetTest, SortPutsEmptyValuesFirstKeepsTiesInOrderAndDescendingReverses) {
    AddItems({{"1", "a1", "York"},
              {"2", "a2", ""},
              {"3", "a3", "leeds"},
              {"4", "a4", "york"},
              {"5", "a5", ""},
              {"6", "a6", "Leeds"}});
    const int rs = OpenItems();
    // Standing on row 4 first makes the later check for row 1 prove that the sort moved the
    // position.
    ASSERT_EQ(engine_.RecordsetSetBookmark(rs, 4), 1);
    ASSERT_EQ(engine_.RecordsetSort(rs, "city", 1), 1) << Error(rs);
    EXPECT_EQ(Bookmark(rs), 1);
    EXPECT_EQ(Walk(rs), (Names{"a2", "a5", "a3", "a6", "a1", "a4"}));
    // The descending result is the exact mirror of the ascending one, ties included: a3, a6 for
    // Leeds becomes a6, a3. The column is also matched whatever its case.
    ASSERT_EQ(engine_.RecordsetSort(rs, "CITY", 0), 1) << Error(rs);
    EXPECT_EQ(Walk(rs), (Names{"a4", "a1", "a6", "a3", "a5", "a2"}));
    EXPECT_EQ(RowCount(rs), 6);
}

// Right-justified means the shorter number counts as smaller, so 9 comes before 10, where plain
// text order would put 10 first.
TEST_F(RecordsetTest, SortComparesNumbersRightJustifiedAndTextIgnoringCase) {
    AddItems({{"10", "Banana"}, {"9", "apple"}, {"100", "Cherry"}, {"1", "banana"}});
    const int rs = OpenItems();
    ASSERT_EQ(engine_.RecordsetSort(rs, "id", 1), 1) << Error(rs);
    EXPECT_EQ(Walk(rs, "id"), (Names{"1", "9", "10", "100"}));
    // The tie between the two bananas is settled by the id sort just before: id 1 stands ahead of
    // id 10, so "banana" precedes "Banana", although they were added the other way round.
    ASSERT_EQ(engine_.RecordsetSort(rs, "name", 1), 1) << Error(rs);
    EXPECT_EQ(Walk(rs), (Names{"apple", "banana", "Banana", "Cherry"}));

    // A refused sort must leave the rows as they were, which the repeated walk confirms.
    EXPECT_EQ(engine_.RecordsetSort(rs, "colour", 1), 0);
    EXPECT_EQ(Error(rs), "RecordsetSort: Invalid column name: colour");
    EXPECT_EQ(Walk(rs), (Names{"apple", "banana", "Banana", "Cherry"}));
}

TEST_F(RecordsetTest, SortCarriesRowMarksAndEditsAndStandsOnRowOne) {
    AddItems({{"1", "b"}, {"2", "a"}, {"3", "c"}, {"4", "d"}});
    const int rs = OpenItems();
    int direction = 0;
    ASSERT_EQ(engine_.RecordsetSetBookmark(rs, 2), 1);
    ASSERT_EQ(engine_.RecordsetDeleteCurrentRow(rs, direction), 1);  // "a", sorts first
    ASSERT_EQ(engine_.RecordsetSetBookmark(rs, 3), 1);
    Set(rs, "name", "z");  // unsaved: sorts by the edited value
    ASSERT_EQ(engine_.RecordsetSelectRow(rs, 4), 1);

    // The full order becomes a (deleted), b, d, z. Row 1 is thus a deleted row that the sort
    // stands on but SetBookmark refuses, and Walk passes over it.
    ASSERT_EQ(engine_.RecordsetSort(rs, "name", 1), 1) << Error(rs);
    EXPECT_EQ(Bookmark(rs), 1) << "even though row 1 is deleted";
    EXPECT_EQ(engine_.RecordsetSetBookmark(rs, 1), 0);
    EXPECT_EQ(Walk(rs), (Names{"b", "d", "z"}));
    EXPECT_EQ(engine_.RecordsetIsRowSelected(rs, 3), 1) << "d moved from row 4 to row 3";
    int selected = 0;
    ASSERT_EQ(engine_.RecordsetGetSelectedRowCount(rs, selected), 1);
    EXPECT_EQ(selected, 1);

    ASSERT_EQ(engine_.RecordsetUpdate(rs), 1) << Error(rs);
    // A fresh recordset shows the rows in id order again: z is stored under id 3 and d is still
    // under id 4, so the update followed the rows and not their sorted positions.
    EXPECT_EQ(Walk(OpenItems()), (Names{"b", "z", "d"}));
}

TEST_F(RecordsetTest, ALargeSortIsWorkedOutAsFarAsReadAndBehavesLikeAFullOne) {
    // Enough rows for the ordering to go in radix passes, with shared
    // beginnings and equal names; each sort is read in another pattern and
    // checked by the ids of its rows against a stable sort of the order before.
    std::vector<Item> items;
    const char* const words[] = {"Red ", "red ", "Blue ", "Green ", ""};
    for (int n = 1; n <= 400; ++n) {
        // 7919 and 400 share no factor, so k takes each value from 0 to 399 once, in scattered
        // order. Names repeat every 185 values of k (5 times 37), so each full name occurs two or
        // three times, and "Red " and "red " add ties that differ only in case.
        const int k = n * 7919 % 400;
        items.emplace_back(std::to_string(n), std::string(words[k % 5]) + "Item " + std::to_string(k % 37),
                           "c" + std::to_string(k % 13));
    }
    AddItems(items);
    const auto folded = [](std::string text) {
        for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text.empty() ? std::string("!") : text;
    };
    Names order;  // ids in the recordset's order
    for (const Item& item : items) order.push_back(item.id);
    // Models one engine sort and stores the result in order, so it must be called once for every
    // sort the engine does, in the same sequence. Reversing before a stable descending sort turns
    // ties round: equal rows p, q come out as q, p.
    const auto sorted = [&](std::string Item::*column, bool ascending) {
        Names by = order;
        if (!ascending) std::reverse(by.begin(), by.end());
        std::stable_sort(by.begin(), by.end(), [&](const std::string& a, const std::string& b) {
            // Ids run from 1 in the order of items, so id n is at index n - 1.
            const std::string& x = items[std::stoul(a) - 1].*column;
            const std::string& y = items[std::stoul(b) - 1].*column;
            return ascending ? folded(x) < folded(y) : folded(x) > folded(y);
        });
        return order = by;
    };
    const int count = static_cast<int>(items.size());
    const auto at = [&](int rs, int row) {
        EXPECT_EQ(engine_.RecordsetSetBookmark(rs, row), 1) << Error(rs);
        return Get(rs, "id");
    };

    const int rs = OpenItems();
    // Last row first, then rows here and there, then the whole walk.
    ASSERT_EQ(engine_.RecordsetSort(rs, "name", 1), 1) << Error(rs);
    Names expected = sorted(&Item::name, true);
    EXPECT_EQ(RowCount(rs), count);
    EXPECT_EQ(Bookmark(rs), 1);
    ASSERT_EQ(engine_.RecordsetMoveLast(rs), 1);
    EXPECT_EQ(Get(rs, "id"), expected.back());
    EXPECT_EQ(Bookmark(rs), count);
    for (const int row : {200, 3, 399, 201}) {
        EXPECT_EQ(at(rs, row), expected[static_cast<size_t>(row - 1)]) << "row " << row;
    }
    EXPECT_EQ(Walk(rs, "id"), expected);

    // Descending and read only a little before the next sort, which starts
    // from this order (equal cities keep it) and carries the selected mark.
    ASSERT_EQ(engine_.RecordsetSort(rs, "name", 0), 1) << Error(rs);
    expected = sorted(&Item::name, false);
    EXPECT_EQ(at(rs, 1), expected[0]);
    EXPECT_EQ(at(rs, 2), expected[1]);
    ASSERT_EQ(engine_.RecordsetSelectRow(rs, 2), 1);
    const std::string selected_id = expected[1];
    // With only 13 cities for 400 rows, most of the order comes from the descending name sort,
    // even though just two of its rows were read.
    ASSERT_EQ(engine_.RecordsetSort(rs, "city", 1), 1) << Error(rs);
    expected = sorted(&Item::city, true);
    EXPECT_EQ(Walk(rs, "id"), expected);
    const auto selected_row = std::find(expected.begin(), expected.end(), selected_id) - expected.begin() + 1;
    EXPECT_EQ(engine_.RecordsetIsRowSelected(rs, static_cast<int>(selected_row)), 1);

    // A find reads only as far as its match; a row added after a sort comes last.
    ASSERT_EQ(engine_.RecordsetFindRow(rs, "name", "green item 3"), 1) << Error(rs);
    // The recordset was in city order, so the find itself sorted by name ascending and the model
    // has to follow.
    expected = sorted(&Item::name, true);
    const std::string& found = items[std::stoul(Get(rs, "id")) - 1].name;
    EXPECT_EQ(found.substr(0, 12), "Green Item 3");
    // Several rows share the name "Green Item 3", so comparing ids shows that the first of them
    // was found.
    EXPECT_EQ(Get(rs, "id"), *std::find_if(expected.begin(), expected.end(), [&](const std::string& id) {
        return folded(items[std::stoul(id) - 1].name).starts_with("green item 3");
    }));
    ASSERT_EQ(engine_.RecordsetSort(rs, "name", 0), 1) << Error(rs);
    expected = sorted(&Item::name, false);
    EXPECT_EQ(at(rs, 1), expected[0]);
    ASSERT_EQ(engine_.RecordsetAddRow(rs), 1);
    Set(rs, "name", "aaa");
    EXPECT_EQ(RowCount(rs), count + 1);
    EXPECT_EQ(Bookmark(rs), count + 1);
    ASSERT_EQ(engine_.RecordsetMoveLast(rs), 1);
    EXPECT_EQ(Get(rs, "name"), "aaa");
    // The old last row keeps its number, with the new one behind it.
    EXPECT_EQ(at(rs, count), expected.back());
}

TEST_F(RecordsetTest, FindRowSearchesTheSortedOrderAndSortsOnlyWhenNeeded) {
    AddItems({{"1", "Smith", "Leeds"},
              {"2", "jones", "York"},
              {"3", "SMALL", "Hull"},
              {"4", "adams", "Bath"},
              {"5", "smythe", "Ayr"}});
    const int rs = OpenItems();
    ASSERT_EQ(engine_.RecordsetSort(rs, "name", 0), 1) << Error(rs);
    ASSERT_EQ(engine_.RecordsetFindRow(rs, "Name", "sm"), 1) << Error(rs);
    // Descending order is smythe, Smith, SMALL, jones, adams. An ascending sort would have stopped
    // at SMALL instead.
    EXPECT_EQ(Get(rs, "name"), "smythe") << "found in the descending order, not sorted again";

    ASSERT_EQ(engine_.RecordsetSetBookmark(rs, 3), 1);
    EXPECT_EQ(engine_.RecordsetFindRow(rs, "name", "smz"), 0);
    EXPECT_EQ(Error(rs), "No match Found");
    // A failed find leaves the position on row 3.
    EXPECT_EQ(Bookmark(rs), 3);

    ASSERT_EQ(engine_.RecordsetFindRow(rs, "city", "y"), 1) << Error(rs);
    EXPECT_EQ(Walk(rs, "city"), (Names{"Ayr", "Bath", "Hull", "Leeds", "York"}));

    // Writing the sort column (or adding a row) forgets the sort: the next find sorts again.
    const struct {
        const char* change;
    } changes[] = {{"set"}, {"add"}};
    for (const auto& c : changes) {
        SCOPED_TRACE(c.change);
        ASSERT_EQ(engine_.RecordsetSort(rs, "name", 0), 1) << Error(rs);
        if (std::string(c.change) == "set") {
            ASSERT_EQ(engine_.RecordsetSetBookmark(rs, 5), 1);
            // Row 5 holds "adams", so only the case changes and the descending order would still
            // be right; the write alone is enough to drop the sort.
            Set(rs, "name", "Adams");
        } else {
            ASSERT_EQ(engine_.RecordsetAddRow(rs), 1);
            Set(rs, "city", "Rye");
        }
        ASSERT_EQ(engine_.RecordsetFindRow(rs, "name", "sm"), 1) << Error(rs);
        // SMALL is the first match in ascending order, while the old descending order would give
        // smythe.
        EXPECT_EQ(Get(rs, "name"), "SMALL");
    }
    EXPECT_EQ(engine_.RecordsetFindRow(rs, "colour", "x"), 0);
    EXPECT_EQ(Error(rs), "RecordsetFindRow: Invalid column name: colour");
}

TEST_F(RecordsetTest, SelectionCountsEachRowOnceAndIsForgottenByReopening) {
    AddItems({{"1", "A"}, {"2", "B"}, {"3", "C"}, {"4", "D"}});
    const int rs = OpenItems();
    const auto selected = [&] {
        // Starting at -1 keeps a count that was not filled in from passing as zero.
        int count = -1;
        EXPECT_EQ(engine_.RecordsetGetSelectedRowCount(rs, count), 1);
        return count;
    };
    ASSERT_EQ(engine_.RecordsetSelectRow(rs, 2), 1);
    ASSERT_EQ(engine_.RecordsetSelectRow(rs, 2), 1);
    EXPECT_EQ(selected(), 1);
    ASSERT_EQ(engine_.RecordsetDeselectRow(rs, 3), 1);
    EXPECT_EQ(selected(), 1);
    EXPECT_EQ((std::vector<int>{engine_.RecordsetIsRowSelected(rs, 1), engine_.RecordsetIsRowSelected(rs, 2)}),
              (std::vector<int>{0, 1}));

    EXPECT_EQ(engine_.RecordsetSelectRowsRange(rs, 3, 2), 0);
    EXPECT_EQ(Error(rs), "Invalid Row Range!");
    EXPECT_EQ(engine_.RecordsetSelectRowsRange(rs, 1, 5), 0);
    EXPECT_EQ(engine_.RecordsetSelectRow(rs, 5), 0);
    EXPECT_EQ(Error(rs), "RecordsetSelectRow: Invalid Row!");
    // Row 2 is already selected and is not counted twice. A total of 3 also shows that the refused
    // range 1 to 5 left no mark on row 4.
    ASSERT_EQ(engine_.RecordsetSelectRowsRange(rs, 1, 3), 1);
    EXPECT_EQ(selected(), 3);
    ASSERT_EQ(engine_.RecordsetDeselectRow(rs, 2), 1);
    EXPECT_EQ(selected(), 2);

    ASSERT_EQ(engine_.RecordsetOpen(rs, "items"), 1);
    EXPECT_EQ(selected(), 0);
    EXPECT_EQ(engine_.RecordsetIsRowSelected(rs, 1), 0);
}

}  // namespace
}  // namespace varnly::engine
