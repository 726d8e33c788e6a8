/*
 * Exercises the storage engine's recordset calls against a small `items` table: filtered result
 * sets, cursor moves, field access, deletes, update runs and recordset ids. Rows are mostly seeded
 * through a recordset that is closed again, then other recordsets are opened on the stored
 * records. Edits, added rows and deletes stay pending in their recordset until RecordsetUpdate,
 * and an open result set is a snapshot, so tests open a fresh recordset to see what was really
 * stored. Some tests also look below the recordsets, at index offsets, record bytes and the size
 * of the data file. The error text belongs to a recordset and is read straight after the call
 * under test.
 */
#include <gtest/gtest.h>

#include "tests/engine/RecordsetTestSupport.h"

namespace varnly::engine {
namespace {

using testing::Condition;
using testing::FilterCase;
using testing::ReadFileBytes;
using testing::RecordsetTest;

using Names = std::vector<std::string>;

// ---- Result sets and filters --------------------------------------------------

// Five items, of which "smith" (id 3) has lost its index entries: a lookup
// through the index cannot find it, a scan of the chain still does. So every
// case below shows which way its result set was built.
class FilterTest : public RecordsetTest {
protected:
    void SetUp() override {
        // The base set-up opens the engine and creates `items`, so it has to run before rows can
        // be added.
        RecordsetTest::SetUp();
        // Id 10 is stored before id 9 and the names are unsorted, so the order of a result tells a
        // scan from a key walk: a scan ends with Brown, Adams, a walk by id with Adams, Brown.
        AddItems({{"1", "Smith", "Leeds", "5", "10"},
                  {"2", "Jones", "York", "12", "9"},
                  {"3", "smith", "Hull", "9", "abc"},
                  {"10", "Brown", "LEEDS", "10", "x"},
                  {"9", "Adams", "Hull", "100", "9"}});
        // The offset is looked up through the id entry, so it must be fetched before that entry is
        // removed.
        const int64_t ghost = IndexedOffset(IdKey("3"));
        ASSERT_GE(ghost, 0);
        ASSERT_TRUE(engine_.Index().Remove(IdKey("3"), ghost));
        // "Smith" of id 1 has an equal key, as case does not count, so the offset is what singles
        // out the entry of id 3.
        ASSERT_TRUE(engine_.Index().Remove(NameKey("smith"), ghost));
    }
};

TEST_F(FilterTest, ConditionsPickIndexLookupOrScanAndCompareByColumnType) {
    verify_on_teardown_ = false;  // index entries are removed on purpose
    // The conditions of a case must all hold, and one on a key column drives the lookup even when
    // it comes second: city "hull" with id 3 yields nothing, where a scan would have found
    // "smith". With id < 10 the index is walked downwards over 9, 2 and 1, giving Adams, Jones,
    // Smith.
    const std::vector<FilterCase> cases = {
        // Scans: oldest record first, the ghost included.
        {{}, {"Smith", "Jones", "smith", "Brown", "Adams"}},
        {{{"city", "=", "leeds"}}, {"Smith", "Brown"}},
        {{{"city", "=", "hull"}, {"qty", ">=", "9"}}, {"smith", "Adams"}},
        {{{"qty", ">", "9"}}, {"Jones", "Brown", "Adams"}},  // numbers: 10 > 9
        {{{"code", "<", "9"}}, {"Smith"}},                  // text: "10" < "9"
        {{{"name", ">", "   "}}, {"Smith", "Jones", "smith", "Brown", "Adams"}},  // blank key value
        // Index lookups: key order, the ghost missing.
        {{{"name", "=", "SMITH"}}, {"Smith"}},
        {{{"city", "=", "hull"}, {"id", "=", "3"}}, {}},
        {{{"city", "=", "hull"}, {"id", "=", "9"}}, {"Adams"}},
        {{{"city", "=", "york"}, {"id", "=", "9"}}, {}},
        {{{"id", "<", "10"}}, {"Adams", "Jones", "Smith"}},  // descending
        {{{"id", " >= ", "9"}}, {"Adams", "Brown"}},
        {{{"id", ">", "9"}}, {"Brown"}},
        {{{"name", "<>", "jones"}}, {"Adams", "Brown", "Smith"}},
        // A range on a text key: the walk ends at its upper bound, inclusive or not.
        {{{"name", ">=", "b"}, {"name", "<=", "JONES"}}, {"Brown", "Jones"}},
        {{{"name", "<", "jones"}, {"name", ">=", "b"}}, {"Brown"}},
        {{{"name", ">", "adams"}, {"name", "<=", "c"}}, {"Brown"}},
        {{{"name", ">=", "c"}, {"name", "<=", "b"}}, {}},
        // ">=" is preferred over "<>": id order, not name order.
        {{{"name", "<>", "jones"}, {"id", ">=", "1"}}, {"Smith", "Adams", "Brown"}},
    };
    ExpectNames(cases);
}

// Number keys are in text order ("+7" and "007" after "9"): a range walk on
// one stops past the last key that can match, however the values are written.
TEST_F(RecordsetTest, RangesOnANumberKeyFindEveryMatchInKeyOrder) {
    // IdKey pads ids on the left to 11 characters, so shorter texts sort first: "7" and "9" have
    // one character, "+7" and "10" two, "007" and "7.5" three. That puts 7.5 behind 9 in the index
    // although its value is smaller.
    AddItems({{"-5", "minus5"}, {"0", "zero"}, {"7", "seven"}, {"+7", "plus7"}, {"007", "007"},
              {"7.5", "7.5"}, {"8", "eight"}, {"9", "nine", "Hull"}, {"10", "ten"},
              {"11", "eleven"}, {"99999999999", "largest"}, {"x1", "x1"}});
    // The order comes from the key text, the match from the number. For id > 7 and id < 9 the walk
    // passes "+7" and "007", which both count as 7 and are left out, and yields 8 and then 7.5.
    const std::vector<FilterCase> cases = {
        {{{"id", ">=", "7"}, {"id", "<=", "9"}}, {"seven", "eight", "nine", "plus7", "007", "7.5"}},
        {{{"id", ">", "7"}, {"id", "<", "9"}}, {"eight", "7.5"}},
        {{{"id", ">=", "8"}, {"id", "<=", "10"}}, {"eight", "nine", "ten"}},
        {{{"id", "<=", "10"}, {"id", ">=", "8"}, {"city", "=", "hull"}}, {"nine"}},
        {{{"id", ">=", "10"}, {"id", "<=", "99999999999"}}, {"ten", "eleven", "largest"}},
        {{{"id", ">", "11"}, {"id", "<", "100000000000"}}, {"largest"}},
        {{{"id", ">=", "9"}, {"id", "<=", "8"}}, {}},
        // A bound at or below zero: "x1" reads as 0 and "-5" sorts after "9",
        // so the walk goes to the column's last key.
        {{{"id", ">=", "-5"}, {"id", "<=", "7"}}, {"minus5", "x1", "007"}},
        {{{"id", ">=", "0"}, {"id", "<=", "0"}}, {"zero", "x1"}},
    };
    ExpectNames(cases);
}

TEST_F(RecordsetTest, ConditionOnColumnAddedLaterKeepsOlderRecords) {
    AddItems({{"1", "Old", "", "", ""}, {"2", "Older", "", "", ""}});
    // The two records are already stored at their old length, so they hold no bytes for the new
    // column.
    ASSERT_EQ(engine_.AppendColumn("items", "note", 4, 10, 10, 0, 0, 0, 0, 0, nullptr), 1);
    const int rs = OpenItems();
    for (const char* note : {"x", "y"}) {
        ASSERT_EQ(engine_.RecordsetAddRow(rs), 1);
        Set(rs, "id", note[0] == 'x' ? "3" : "4");
        Set(rs, "name", std::string("New ") + note);
        Set(rs, "note", note);
    }
    ASSERT_EQ(engine_.RecordsetUpdate(rs), 1) << Error(rs);

    // Records without the column pass "=" and "<>" alike, so both older rows turn up here. In the
    // next check "Old" is missing because of id > 1, not because of its note, and "New x" because
    // its note equals "x".
    EXPECT_EQ(Walk(OpenItems({{"note", "=", "X"}})), (Names{"Old", "Older", "New x"}));
    EXPECT_EQ(Walk(OpenItems({{"note", "<>", "x"}, {"id", ">", "1"}})), (Names{"Older", "New y"}));
}

TEST_F(RecordsetTest, BadConditionsAndTablesAreRefused) {
    int rs = 0;
    ASSERT_EQ(engine_.CreateRecordset(rs), 1);
    EXPECT_EQ(engine_.RecordsetAddFilterColumn(rs, "id", "=<", "1", 0, 0), 0);
    EXPECT_EQ(Error(rs),
              "RecordsetAddFilterColumn: Invalid comparison operator - valid operators are "
              "[=,<,<=,>,>=,<>]");
    EXPECT_EQ(engine_.RecordsetAddFilterColumn(rs, "id", "=", "", 0, 0), 0);
    EXPECT_EQ(Error(rs), "RecordsetAddFilterColumn: Column value cannot be null");
    EXPECT_EQ(engine_.RecordsetAddFilterColumn(rs, "", "=", "1", 0, 0), 0);
    EXPECT_EQ(Error(rs), "RecordsetAddFilterColumn: Column name cannot be null");
    // 258 characters is one more than the longest value accepted.
    EXPECT_EQ(engine_.RecordsetAddFilterColumn(rs, "name", "=", std::string(258, 'a').c_str(), 0, 0), 0);
    EXPECT_EQ(Error(rs), "RecordsetAddFilterColumn: Column value may not exceed 257 characters");

    EXPECT_EQ(engine_.RecordsetOpen(rs, "nosuchtable"), 0);
    EXPECT_EQ(Error(rs), "RecordsetOpen: Error reading the table header");
    EXPECT_EQ(engine_.RecordsetOpen(rs, std::string(33, 't').c_str()), 0);
    EXPECT_EQ(Error(rs), "RecordsetOpen: Table name is too long");

    // No table is open yet, so an unknown column name is accepted here and comes to light when the
    // open builds the result set. That failure leaves the recordset unconnected, and a move is
    // then refused as on one that was not opened.
    ASSERT_EQ(engine_.RecordsetAddFilterColumn(rs, "colour", "=", "red", 0, 0), 1);
    EXPECT_EQ(engine_.RecordsetOpen(rs, "items"), 0);
    EXPECT_EQ(Error(rs), "RecordsetOpen: Error generating result set");
    EXPECT_EQ(engine_.RecordsetIsConnected(rs), 0);
    EXPECT_EQ(engine_.RecordsetMoveFirst(rs), 0);
    EXPECT_EQ(Error(rs), "RecordsetMoveFirst: Recordset not open");

    // `rs` is the one recordset this test creates, so the next id belongs to none.
    EXPECT_EQ(engine_.RecordsetOpen(rs + 1, "items"), 0) << "unknown ids are refused";
}

TEST_F(RecordsetTest, ReopeningSeesChangesAndDropsUnsavedEdits) {
    AddItems({{"1", "Ann", "", "", ""}});
    const int rs = OpenItems();
    // Both recordsets are opened before Bob is stored, so `rs` can learn of him by being opened
    // again, not by walking its rows.
    const int other = OpenItems();
    ASSERT_EQ(engine_.RecordsetAddRow(other), 1);
    Set(other, "id", "2");
    Set(other, "name", "Bob");
    ASSERT_EQ(engine_.RecordsetUpdate(other), 1);
    EXPECT_EQ(Walk(rs), Names{"Ann"}) << "a result set is a snapshot";

    ASSERT_EQ(engine_.RecordsetSetBookmark(rs, 1), 1);
    Set(rs, "name", "Unsaved");
    ASSERT_EQ(engine_.RecordsetAddRow(rs), 1);
    // At this point `rs` holds both an edited and an added row. Opening it again without a close
    // discards the two, puts the cursor on row 1 and picks up Bob.
    ASSERT_EQ(engine_.RecordsetOpen(rs, "items"), 1);
    EXPECT_EQ(Bookmark(rs), 1);
    EXPECT_EQ(Walk(rs), (Names{"Ann", "Bob"}));
}

// The work file starts afresh once no recordset is left: not while one still
// holds edited rows, and a later edit gets a copy of its own.
TEST_F(RecordsetTest, EditsOfAnOpenRecordsetOutliveOthersClosing) {
    AddItems({{"1", "Ann"}, {"2", "Bob"}});
    const int rs = OpenItems();
    // Opening puts the cursor on the first row, so this edits Ann without a move.
    Set(rs, "name", "Edited");
    const int other = OpenItems();
    ASSERT_EQ(engine_.RecordsetMoveLast(other), 1);
    Set(other, "name", "Gone");
    // The edit of Bob was not saved and goes with its recordset, while the pending edit of Ann in
    // `rs` must come through unharmed.
    ASSERT_EQ(engine_.RecordsetClose(other), 1);
    EXPECT_EQ(Walk(rs), (Names{"Edited", "Bob"}));
    ASSERT_EQ(engine_.RecordsetUpdate(rs), 1);
    // This was the last open recordset. The edit made through `again` below is the first one after
    // that, and it must neither bring back old row data nor lose its own.
    ASSERT_EQ(engine_.RecordsetClose(rs), 1);

    const int again = OpenItems();
    ASSERT_EQ(engine_.RecordsetMoveLast(again), 1);
    Set(again, "name", "Cy");
    EXPECT_EQ(Walk(again), (Names{"Edited", "Cy"}));
    ASSERT_EQ(engine_.RecordsetUpdate(again), 1);
    EXPECT_EQ(Walk(OpenItems()), (Names{"Edited", "Cy"}));
}

// ---- Cursor and bookmarks -------------------------------------------------------

TEST_F(RecordsetTest, NavigationPassesOverDeletedRows) {
    AddItems({{"1", "A"}, {"2", "B"}, {"3", "C"}, {"4", "D"}, {"5", "E"}});
    const int rs = OpenItems();
    EXPECT_EQ(Bookmark(rs), 1);
    int direction = -1;
    ASSERT_EQ(engine_.RecordsetSetBookmark(rs, 2), 1);
    ASSERT_EQ(engine_.RecordsetDeleteCurrentRow(rs, direction), 1);

    // Row 2 is marked deleted but keeps its number, so the step from row 1 lands on bookmark 3,
    // and the step back on 1.
    ASSERT_EQ(engine_.RecordsetMoveFirst(rs), 1);
    ASSERT_EQ(engine_.RecordsetMoveNext(rs), 1);
    EXPECT_EQ(Bookmark(rs), 3);
    ASSERT_EQ(engine_.RecordsetMovePrev(rs), 1);
    EXPECT_EQ(Bookmark(rs), 1);
    EXPECT_EQ(engine_.RecordsetMovePrev(rs), 0);
    EXPECT_EQ(Error(rs), "RecordsetMovePrev: Reached begining of file");

    // One bookmark names a deleted row, the other two lie just outside the five rows. The upper
    // limit in the text is 5, not 4, because a deleted row still counts.
    const struct {
        int bookmark;
        const char* text;
    } refused[] = {
        {2, "RecordsetSetBookmark: Requested bookmark points to an inaccessible record within the "
            "recordset."},
        {0, "RecordsetSetBookmark: Invalid bookmark - valid bookmarks range from 0 to 5."},
        {6, "RecordsetSetBookmark: Invalid bookmark - valid bookmarks range from 0 to 5."},
    };
    for (const auto& r : refused) {
        EXPECT_EQ(engine_.RecordsetSetBookmark(rs, r.bookmark), 0);
        EXPECT_EQ(Error(rs), r.text);
        EXPECT_EQ(Bookmark(rs), 1) << "a refused move leaves the cursor";
    }

    ASSERT_EQ(engine_.RecordsetMoveLast(rs), 1);
    EXPECT_EQ(Bookmark(rs), 5);
    EXPECT_EQ(engine_.RecordsetMoveNext(rs), 0);
    EXPECT_EQ(Error(rs), "RecordsetMoveNext: Current record not set and/or eof");
    ASSERT_EQ(engine_.RecordsetSetBookmark(rs, 4), 1);
    ASSERT_EQ(engine_.RecordsetDeleteCurrentRow(rs, direction), 1);  // now on 5
    // Rows 2 and 4 are deleted by now, so one step from 3 has to pass over 4 and reach 5.
    ASSERT_EQ(engine_.RecordsetSetBookmark(rs, 3), 1);
    EXPECT_EQ(engine_.RecordsetMoveNext(rs), 1);
    EXPECT_EQ(Bookmark(rs), 5);
}

TEST_F(RecordsetTest, EmptyResultSetHasNoCurrentRow) {
    // The table exists but holds no records: opening it succeeds, and it is the calls needing a
    // current row that fail.
    const int rs = OpenItems();
    int bookmark = 0;
    EXPECT_EQ(engine_.RecordsetGetBookmark(rs, bookmark), 0);
    EXPECT_EQ(Error(rs), "RecordsetGetBookmark: Current record not set!");
    EXPECT_EQ(engine_.RecordsetMoveFirst(rs), 0);
    EXPECT_EQ(Error(rs), "RecordsetMoveFirst: Recordset contains zero records");
    std::string value;
    EXPECT_EQ(engine_.RecordsetGetFieldValue(rs, "name", value), 0);
    EXPECT_EQ(Error(rs), "RecordsetGetFieldValue: Current record not set!");
    // Deleting all of nothing succeeds yet still sets an error text, so a caller must go by the
    // return value and not by whether there is a text.
    EXPECT_EQ(engine_.RecordsetDeleteAll(rs), 1);
    EXPECT_EQ(Error(rs), "RecordsetDeleteAll: Recordset contains zero records!");
}

// ---- Field access -----------------------------------------------------------------

TEST_F(RecordsetTest, FieldValuesAreCutToTheColumnAndPaddedWithBlanks) {
    const int rs = OpenItems();
    ASSERT_EQ(engine_.RecordsetAddRow(rs), 1);
    EXPECT_EQ(Get(rs, "name"), "") << "a new row reads empty before any value is set";
    Set(rs, "id", "1");
    Set(rs, "name", "Ann");
    Set(rs, "code", "abcdefg");
    // The value is cut to the column's five characters when it is set, so the short form shows
    // before the update as well as after it.
    EXPECT_EQ(Get(rs, "code"), "abcde");
    Set(rs, "city", "  Leeds ");
    // Reading drops the blanks on both sides, but the leading ones are part of what is stored, as
    // the record bytes below show.
    EXPECT_EQ(Get(rs, "city"), "Leeds");
    ASSERT_EQ(engine_.RecordsetUpdate(rs), 1) << Error(rs);
    EXPECT_EQ(Get(rs, "code"), "abcde") << "read back from the stored record";
    // A shorter value must overwrite the whole field: "ab" over "abcde" has to leave "ab" and
    // three blanks, not "abcde" with a changed start.
    Set(rs, "code", "ab");
    EXPECT_EQ(Get(rs, "code"), "ab");
    ASSERT_EQ(engine_.RecordsetUpdate(rs), 1) << Error(rs);

    RecordHeader header;
    const std::string data = RecordData(IndexedOffset(IdKey("1")), header);
    // Fields lie one after another at fixed widths: id takes bytes 0 to 10, name starts at 11,
    // city at 31, qty at 41 and code at 52, which ends the record at 57.
    EXPECT_EQ(data.substr(11, 20), "Ann" + std::string(17, ' '));
    EXPECT_EQ(data.substr(31, 10), "  Leeds   ");
    EXPECT_EQ(data.substr(52, 5), "ab   ");
    // Storing the new row does not count as an update; the later change of the code does.
    EXPECT_EQ(header.UpdateCount(), 1);

    std::string value;
    EXPECT_EQ(engine_.RecordsetGetFieldValue(rs, "colour", value), 0);
    EXPECT_EQ(Error(rs), "RecordsetGetFieldValue: Invalid column name: colour");
    // The blanks around the name are dropped before the lookup, which is why the text quotes it
    // without them.
    EXPECT_EQ(engine_.RecordsetSetFieldValue(rs, " colour ", "red"), 0);
    EXPECT_EQ(Error(rs), "RecordsetSetFieldValue: Invalid column name: colour");
}

TEST_F(RecordsetTest, ColumnAppendedAfterWritingReadsEmptyAndWritingItRelocatesTheRecord) {
    AddItems({{"1", "Ann", "Leeds"}, {"2", "Bob", "York"}});
    // The offset is kept from before the move, as the index will lead to the new copy afterwards.
    const int64_t old_offset = IndexedOffset(IdKey("1"));
    ASSERT_EQ(engine_.AppendColumn("items", "note", 4, 10, 10, 0, 0, 0, 0, 0, nullptr), 1);

    const int rs = OpenItems();
    EXPECT_EQ(Get(rs, "note"), "");
    Set(rs, "note", "hello");
    ASSERT_EQ(engine_.RecordsetUpdate(rs), 1) << Error(rs);

    const int64_t new_offset = IndexedOffset(IdKey("1"));
    // The stored record has 57 bytes and the new column needs 10 more, so it cannot be rewritten
    // in place. A longer copy is written further on in the file, and both key entries must then
    // lead to it.
    EXPECT_GT(new_offset, old_offset);
    EXPECT_EQ(IndexedOffset(NameKey("Ann")), new_offset);
    RecordHeader header;
    RecordData(old_offset, header);
    EXPECT_FALSE(header.IsLive()) << "the old copy is superseded";
    const std::string data = RecordData(new_offset, header);
    EXPECT_EQ(header.StoredLength(), kRecordLength + 10);
    EXPECT_EQ(data.substr(kRecordLength), "hello     ");
    TableDefinition definition;
    int64_t definition_offset = 0;
    ASSERT_EQ(engine_.GetTableDef("items", definition, definition_offset), 1);
    // The definition keeps track of the newest record, so a move has to update it just as an added
    // record would.
    EXPECT_EQ(definition.LastRecord(), new_offset);

    EXPECT_EQ(Get(rs, "note"), "hello") << "the row follows its record";
    const int reopened = OpenItems();
    EXPECT_EQ(Walk(reopened), (Names{"Bob", "Ann"})) << "the moved record is now the newest";
    EXPECT_EQ(Walk(reopened, "note"), (Names{"", "hello"}));
}

TEST_F(RecordsetTest, ColumnAppendedWhileOpenCannotBeWrittenThroughThatOpening) {
    AddItems({{"1", "Ann", "Leeds"}});
    const int rs = OpenItems();
    ASSERT_EQ(engine_.AppendColumn("items", "note", 4, 10, 10, 0, 0, 0, 0, 0, nullptr), 1);
    // The column is found by name, but the row was laid out for 57 bytes when `rs` was opened and
    // "note" would begin right behind them. Writing is refused and reading gives empty, while the
    // older columns can still be changed and saved.
    EXPECT_EQ(engine_.RecordsetSetFieldValue(rs, "note", "hello"), 0);
    EXPECT_EQ(Error(rs),
              "RecordsetSetFieldValue: Column length Exceeds record boundaries. Reuild the database");
    EXPECT_EQ(Get(rs, "note"), "");
    Set(rs, "city", "Hull");
    ASSERT_EQ(engine_.RecordsetUpdate(rs), 1) << Error(rs);

    const int reopened = OpenItems();
    EXPECT_EQ(Walk(reopened, "city"), Names{"Hull"});
    EXPECT_EQ(Walk(reopened, "note"), Names{""});
}

// ---- Deleting ----------------------------------------------------------------------

TEST_F(RecordsetTest, DeleteMovesToNextThenPreviousAndStaysOnTheLastReachableRow) {
    AddItems({{"1", "A"}, {"2", "B"}, {"3", "C"}});
    const int rs = OpenItems();
    int direction = -1;
    ASSERT_EQ(engine_.RecordsetSetBookmark(rs, 2), 1);
    // `direction` reports where the cursor went: 1 for the next row, 0 for the previous one when
    // there is no next. Here row 2 gives way to row 3, and deleting row 3 then leads back to row
    // 1.
    ASSERT_EQ(engine_.RecordsetDeleteCurrentRow(rs, direction), 1);
    EXPECT_EQ(direction, 1);
    EXPECT_EQ(Bookmark(rs), 3);

    ASSERT_EQ(engine_.RecordsetDeleteCurrentRow(rs, direction), 1);
    EXPECT_EQ(direction, 0);
    EXPECT_EQ(Bookmark(rs), 1);

    // With no row left to go to, `direction` is not written at all. Starting from 7, which is
    // neither outcome, makes that visible.
    direction = 7;
    ASSERT_EQ(engine_.RecordsetDeleteCurrentRow(rs, direction), 1);
    EXPECT_EQ(direction, 7);
    EXPECT_EQ(Bookmark(rs), 1);
    // Deleted rows stay in the count until the recordset is opened again, though no move can reach
    // them.
    EXPECT_EQ(RowCount(rs), 3);
    EXPECT_EQ(engine_.RecordsetMoveFirst(rs), 0);
    EXPECT_EQ(Error(rs), "RecordsetMoveFirst: No active records in the table");

    EXPECT_EQ(Walk(OpenItems()), (Names{"A", "B", "C"})) << "nothing is deleted before the update";
    ASSERT_EQ(engine_.RecordsetUpdate(rs), 1) << Error(rs);
    EXPECT_EQ(RowCount(OpenItems()), 0);
    EXPECT_EQ(IndexedOffset(IdKey("2")), -1) << "key entries go with the record";
}

TEST_F(RecordsetTest, DeletingANewRowLeavesTheCursorOnItAndStoresNothing) {
    AddItems({{"1", "A"}});
    const int rs = OpenItems();
    ASSERT_EQ(engine_.RecordsetAddRow(rs), 1);
    Set(rs, "id", "2");
    Set(rs, "name", "B");
    int direction = 5;
    // Unlike a stored row, a new one keeps the cursor when it is deleted, even though row 1 is
    // still there to move to, and `direction` stays as it was.
    ASSERT_EQ(engine_.RecordsetDeleteCurrentRow(rs, direction), 1);
    EXPECT_EQ(direction, 5);
    EXPECT_EQ(Bookmark(rs), 2);
    EXPECT_EQ(engine_.RecordsetUpdate(rs), 1) << "a deleted new row is not a failed run";
    // The run finds no stored record to delete for this row and leaves a text behind although it
    // returns 1.
    EXPECT_EQ(Error(rs), "DeleteRecord: Current record not set");
    EXPECT_EQ(Walk(OpenItems()), Names{"A"});
}

TEST_F(RecordsetTest, DeleteAllFailsOnAnUnsavedNewRow) {
    AddItems({{"1", "A"}, {"2", "B"}});
    const int rs = OpenItems();
    ASSERT_EQ(engine_.RecordsetAddRow(rs), 1);
    // The added row has no record in the data file yet, so there is no header to read and the
    // whole call fails.
    EXPECT_EQ(engine_.RecordsetDeleteAll(rs), 0);
    EXPECT_EQ(Error(rs), "ReadDatabaseRecord: Error reading record header");

    const int plain = OpenItems();
    ASSERT_EQ(engine_.RecordsetDeleteAll(plain), 1) << Error(plain);
    // This differs from deleting the current row, which moves to a neighbour.
    EXPECT_EQ(Bookmark(plain), 1) << "the cursor does not move";
    ASSERT_EQ(engine_.RecordsetUpdate(plain), 1) << Error(plain);
    EXPECT_EQ(RowCount(OpenItems()), 0);
}

// ---- Update runs --------------------------------------------------------------------

TEST_F(RecordsetTest, UpdateStoresNewRowsAndLaterEditsRewriteThem) {
    const int rs = OpenItems();
    for (const char* name : {"Ann", "Bob"}) {
        ASSERT_EQ(engine_.RecordsetAddRow(rs), 1);
        Set(rs, "id", name[0] == 'A' ? "1" : "2");
        Set(rs, "name", name);
    }
    ASSERT_EQ(engine_.RecordsetUpdate(rs), 1) << Error(rs);
    EXPECT_GE(IndexedOffset(IdKey("1")), 0);
    EXPECT_GE(IndexedOffset(NameKey("bob")), 0);

    // The rows now name their records: editing them rewrites, never adds.
    ASSERT_EQ(engine_.RecordsetSetBookmark(rs, 1), 1);
    Set(rs, "city", "Leeds");
    ASSERT_EQ(engine_.RecordsetUpdate(rs), 1) << Error(rs);
    const int reopened = OpenItems();
    EXPECT_EQ(Walk(reopened), (Names{"Ann", "Bob"}));
    EXPECT_EQ(Walk(reopened, "city"), (Names{"Leeds", ""}));
    // Two records of 89 + 57 = 146 bytes make 292. Had the edit of the city added a record instead
    // of rewriting one, the file would be larger.
    EXPECT_EQ(ReadFileBytes(data_path_).size(), 2u * (89 + kRecordLength));
}

TEST_F(RecordsetTest, UpdateStoresNoRowWhenOneLacksAKey) {
    const int rs = OpenItems();
    // The first row has no name and the second is complete, so the second one is held back purely
    // by its neighbour.
    ASSERT_EQ(engine_.RecordsetAddRow(rs), 1);
    Set(rs, "id", "7");
    ASSERT_EQ(engine_.RecordsetAddRow(rs), 1);
    Set(rs, "id", "8");
    Set(rs, "name", "Kept");
    EXPECT_EQ(engine_.RecordsetUpdate(rs), 0);
    EXPECT_EQ(Error(rs), "RecordsetAreAllKeysPopulated: name cannot be NULL");
    EXPECT_EQ(Walk(OpenItems()), Names{}) << "an update run is all or nothing";

    // Both rows keep their values and are stored once the refused one is complete.
    ASSERT_EQ(engine_.RecordsetSetBookmark(rs, 1), 1);
    EXPECT_EQ(Get(rs, "id"), "7");
    Set(rs, "name", "Late");
    ASSERT_EQ(engine_.RecordsetUpdate(rs), 1) << Error(rs);
    EXPECT_EQ(Walk(OpenItems()), (Names{"Late", "Kept"}));

    // Blanking a key of a stored record is refused the same way.
    Set(rs, "name", " ");
    // A blank stands in for an empty value here because the Set helper skips empty strings. A key
    // of nothing but blanks counts as missing.
    EXPECT_EQ(engine_.RecordsetUpdate(rs), 0);
    EXPECT_EQ(Error(rs), "RecordsetAreAllKeysPopulated: name cannot be NULL");
    EXPECT_EQ(Walk(OpenItems()), (Names{"Late", "Kept"}));
}

// A large run writes its records in batches and adds their key entries in key
// order: a write that fails part way stores none of the rows, and once stored
// every row is found by each of its keys, equal names in the order of the rows.
TEST_F(RecordsetTest, LargeUpdateRunStoresEveryRowOrNone) {
    constexpr int kRows = 20000;  // some 3 MB of records: several writes
    constexpr int kNames = kRows / 2;
    // 7919 shares no factor with 10000, so the first 10000 rows take each number once, in
    // scattered order: 0, 7919, 5838 and so on. Row i + 10000 gets the same number as row i, in
    // upper case, which makes the two keys equal.
    const auto name = [](int i) {
        // Out of key order, each name twice: lower case first, then upper case.
        return std::string(i < kNames ? "name" : "NAME") + std::to_string(i * 7919 % kNames);
    };
    const int rs = OpenItems();
    for (int i = 0; i < kRows; ++i) {
        ASSERT_EQ(engine_.RecordsetAddRow(rs), 1);
        Set(rs, "id", std::to_string(i + 1));
        Set(rs, "name", name(i));
    }
    // The hook is set on the File class rather than on this engine, so it must be cleared before
    // anything else writes. For that reason the update is checked with EXPECT: a failing ASSERT
    // would leave the test with the hook still in place.
    platform::File::SetWriteFaultHook(
        [](const std::string& path, int64_t, size_t) { return path.ends_with(".qdb"); });
    EXPECT_EQ(engine_.RecordsetUpdate(rs), 0);
    platform::File::SetWriteFaultHook(nullptr);
    EXPECT_EQ(RowCount(OpenItems()), 0);

    // The failed run left the rows pending, so the same recordset can simply be updated again.
    ASSERT_EQ(engine_.RecordsetUpdate(rs), 1) << Error(rs);
    EXPECT_EQ(RowCount(OpenItems()), kRows);
    for (const int n : {0, 1, 4321, kNames - 1}) {
        const std::string lower = "name" + std::to_string(n);
        const std::string upper = "NAME" + std::to_string(n);
        // The lower case row was added 10000 rows before its upper case twin, so it must come
        // first although both match.
        EXPECT_EQ(Walk(OpenItems({{"name", "=", lower.c_str()}})), (Names{lower, upper}));
    }
    for (const char* id : {"1", "9999", "20000"}) {
        EXPECT_EQ(Walk(OpenItems({{"id", "=", id}}), "id"), Names{id});
    }
}

// Long keys, equal ignoring case in their first 60 characters and equal or
// not in the last: rows with equal keys keep their order however many share
// the key.
TEST_F(RecordsetTest, LongEqualKeysAddedInOneRunKeepTheOrderOfTheRows) {
    ASSERT_EQ(engine_.AppendTable("notes"), 1);
    ASSERT_EQ(engine_.AppendColumn("notes", "text", 4, 70, 70, 0, 0, 1, 0, 0, nullptr), 1);
    ASSERT_EQ(engine_.AppendColumn("notes", "seq", 3, 8, 0, 0, 0, 0, 0, 0, nullptr), 1);
    int rs = 0;
    ASSERT_EQ(engine_.CreateRecordset(rs), 1);
    ASSERT_EQ(engine_.RecordsetOpen(rs, "notes"), 1) << Error(rs);
    Names seqs[2];
    for (int i = 0; i < 100; ++i) {
        // Case and ending vary independently: rows with even i end in "end", the others in "END.",
        // and every third row has its 60 leading characters in upper case. Ignoring case that
        // makes two keys of 50 rows each, which first differ at the 64th character.
        std::string text(60, i % 3 == 0 ? 'X' : 'x');
        text += i % 2 == 0 ? "end" : "END.";
        ASSERT_EQ(engine_.RecordsetAddRow(rs), 1);
        Set(rs, "text", text);
        Set(rs, "seq", std::to_string(i + 1));
        seqs[i % 2].push_back(std::to_string(i + 1));
    }
    ASSERT_EQ(engine_.RecordsetUpdate(rs), 1) << Error(rs);
    // The endings are written in the opposite case to the rows, so the lookup must ignore case to
    // the very end of the key and still tell "END" from "end.".
    const std::string ends[2] = {std::string(60, 'x') + "END", std::string(60, 'x') + "end."};
    for (int k = 0; k < 2; ++k) {
        int found = 0;
        ASSERT_EQ(engine_.CreateRecordset(found), 1);
        ASSERT_EQ(engine_.RecordsetAddFilterColumn(found, "text", "=", ends[k].c_str(), 0, 0), 1);
        ASSERT_EQ(engine_.RecordsetOpen(found, "notes"), 1) << Error(found);
        // The expected numbers are 1, 3, 5 up to 99 for the first key and 2, 4, 6 up to 100 for
        // the second.
        EXPECT_EQ(Walk(found, "seq"), seqs[k]);
    }
}

TEST_F(RecordsetTest, UpdateReplacesOnlyTheKeyEntriesThatChanged) {
    AddItems({{"1", "Ann"}, {"2", "Bob"}});
    const int rs = OpenItems();
    Set(rs, "name", "Cy");
    ASSERT_EQ(engine_.RecordsetUpdate(rs), 1) << Error(rs);
    // The old name must no longer lead to the record, the new one must, and the id entry must
    // still be there exactly once. The last walk runs downwards, so Bob with id 2 precedes Cy.
    EXPECT_EQ(Walk(OpenItems({{"name", "=", "ann"}})), Names{});
    EXPECT_EQ(Walk(OpenItems({{"name", "=", "cy"}})), Names{"Cy"});
    EXPECT_EQ(Walk(OpenItems({{"id", "=", "1"}})), Names{"Cy"});
    EXPECT_EQ(Walk(OpenItems({{"id", "<=", "2"}})), (Names{"Bob", "Cy"}));
}

// Result sets are snapshots: a row can outlive its record. Writing through
// such a row must neither revive the dead record nor index it.
TEST_F(RecordsetTest, UpdateThroughAStaleRowLeavesADeletedRecordDead) {
    AddItems({{"1", "Ann"}, {"2", "Bob"}});
    // This recordset is opened before the delete, so its first row still refers to Ann's record
    // afterwards.
    const int stale = OpenItems();
    const int rs = OpenItems();
    int direction = 0;
    ASSERT_EQ(engine_.RecordsetDeleteCurrentRow(rs, direction), 1);
    ASSERT_EQ(engine_.RecordsetUpdate(rs), 1) << Error(rs);

    Set(stale, "name", "Zed");
    EXPECT_EQ(engine_.RecordsetUpdate(stale), 0);
    EXPECT_EQ(Error(stale), "UpdateRecord: Record was deleted or moved by another user - reopen the recordset");
    // The three walks look for traces of the refused write in the name index, in the id index and
    // in a scan of the records.
    EXPECT_EQ(Walk(OpenItems({{"name", "=", "zed"}})), Names{});
    EXPECT_EQ(Walk(OpenItems({{"id", "<", "5"}})), Names{"Bob"});
    EXPECT_EQ(Walk(OpenItems()), Names{"Bob"});
}

TEST_F(RecordsetTest, DeletingThroughAStaleRowOfAMovedRecordFailsTheRun) {
    AddItems({{"1", "Ann"}, {"2", "Bob"}});
    const int stale = OpenItems();
    ASSERT_EQ(engine_.AppendColumn("items", "note", 4, 10, 10, 0, 0, 0, 0, 0, nullptr), 1);
    const int rs = OpenItems();
    Set(rs, "note", "moved");
    // Storing the new column moves Ann to a longer copy, while the row in `stale` still refers to
    // the old one.
    ASSERT_EQ(engine_.RecordsetUpdate(rs), 1) << Error(rs);

    int direction = 0;
    // The delete itself succeeds because it merely marks the row; that the record has moved shows
    // when the update runs.
    ASSERT_EQ(engine_.RecordsetDeleteCurrentRow(stale, direction), 1);
    EXPECT_EQ(engine_.RecordsetUpdate(stale), 0) << "Ann's live copy is still there";
    EXPECT_EQ(Error(stale), "DeleteRecord: Record was deleted or moved by another user - reopen the recordset");
    EXPECT_EQ(Walk(OpenItems()), (Names{"Bob", "Ann"}));

    ASSERT_EQ(engine_.RecordsetOpen(stale, "items"), 1);
    // Ann's moved copy is the newest record, so after the reopening she is row 2, behind Bob.
    ASSERT_EQ(engine_.RecordsetSetBookmark(stale, 2), 1);
    ASSERT_EQ(engine_.RecordsetDeleteCurrentRow(stale, direction), 1);
    ASSERT_EQ(engine_.RecordsetUpdate(stale), 1) << Error(stale);
    EXPECT_EQ(Walk(OpenItems()), Names{"Bob"});
    EXPECT_EQ(Walk(OpenItems({{"name", "=", "ann"}})), Names{});
}

TEST_F(RecordsetTest, CreateRecordsetReusesTheHighestIdOnceClosed) {
    int first = 0, second = 0, third = 0, again = 0;
    ASSERT_EQ(engine_.CreateRecordset(first), 1);
    ASSERT_EQ(engine_.CreateRecordset(second), 1);
    ASSERT_EQ(engine_.CreateRecordset(third), 1);
    EXPECT_EQ((std::vector<int>{first, second, third}), (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(engine_.RecordsetClose(third), 1);
    ASSERT_EQ(engine_.CreateRecordset(again), 1);
    EXPECT_EQ(again, 3);
    ASSERT_EQ(engine_.RecordsetClose(second), 1);
    // A new id is one above the highest still open. Closing 3 left 2 on top and gave 3 again, but
    // closing 2 leaves 1 and 3, so the gap is not filled and 4 comes next.
    ASSERT_EQ(engine_.CreateRecordset(again), 1);
    EXPECT_EQ(again, 4);
    EXPECT_EQ(engine_.RecordsetClose(second), 0) << "a closed id is gone";
}

}  // namespace
}  // namespace varnly::engine
