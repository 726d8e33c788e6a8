// A randomized test of the recordset layer against an in-memory model.
//
// Thousands of random steps (add, edit, delete, lock, select, sort, find,
// update, re-open, append a column) run on a `stock` table with an integer and
// a text key column; the model predicts every result, and after each update
// run the rows of the open recordset, the table's records and key lookups
// through filters are compared with it.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/engine/EngineTestSupport.h"

namespace varnly::engine {
namespace {

using testing::EngineTest;

// One column as both sides know it. The length is the width of the stored field and so of the
// padded key; a key column has an index entry per record and must not be empty when a record is
// stored.
struct ColumnSpec {
    std::string name;
    bool number;
    size_t length;
    bool key;
};

// ---- Text rules, written out independently of the engine's helpers -------------

std::string Trim(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    // A text of nothing but blanks becomes empty, which the key check later takes as missing.
    if (first == std::string::npos) {
        return "";
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// What a field holds once written: the value cut to the column, read back trimmed.
std::string Fit(const std::string& value, size_t length) { return Trim(value.substr(0, length)); }

// Folds the letters A to Z and leaves other characters alone, so the result does not depend on the
// locale.
std::string Lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

// Orders without regard to case. Blanks sort before digits and letters, which the padding of keys
// relies on.
int CompareText(const std::string& a, const std::string& b) {
    const std::string la = Lower(a), lb = Lower(b);
    return la < lb ? -1 : (la > lb ? 1 : 0);
}

// Canonical non-negative integers only; anything else reads as 0, as in the engine.
long Number(const std::string& text) {
    // Texts such as zed or -5 give 0. std::stol would throw on a number too large for long, but
    // the digit strings made in this test stay at or below 300.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) {
        return 0;
    }
    return std::stol(text);
}

// A key column value as the index and the sort file order it.
std::string Padded(const std::string& value, const ColumnSpec& column) {
    // The cut comes first, so the subtraction below cannot wrap. Numbers are aligned right to make
    // text order equal numeric order: 7 becomes ten blanks and a 7 and sorts before nine blanks
    // and 12.
    const std::string cut = value.substr(0, column.length);
    const std::string blanks(column.length - cut.size(), ' ');
    return column.number ? blanks + cut : cut + blanks;
}

// Takes the sign of a comparison of the stored value with the wanted one. An operator that matches
// none of the tests is treated as <>.
bool Satisfies(const std::string& op, int comparison) {
    if (op == "=") return comparison == 0;
    if (op == "<") return comparison < 0;
    if (op == "<=") return comparison <= 0;
    if (op == ">") return comparison > 0;
    if (op == ">=") return comparison >= 0;
    return comparison != 0;
}

// ---- The model ----------------------------------------------------------------------

struct ModelRecord {
    int64_t seq = 0;            // append order of its current copy: scans follow it
    size_t stored_columns = 0;  // the columns its stored length covers
    // One entry for each column of the table, even where the stored copy is too short: a record
    // written with four columns before a fifth was appended has five values and stored_columns 4.
    std::vector<std::string> values;
    std::map<size_t, int64_t> entry_seq;  // per key column: when its index entry was inserted
};

// A row of the open recordset, numbered from 1 by its place in Model::rows. An edit goes to the
// copy and a deletion sets a mark; the record itself changes in the update run. A deleted row
// stays in its place so that the numbers of the others hold.
struct ModelRow {
    int64_t record = -1;  // -1: a new row, or one whose record an update run deleted
    bool is_new = false;
    bool deleted = false;
    bool has_copy = false;
    std::vector<std::string> copy;  // the work copy: the columns of the opening
    // locked says that the record is held; edit_lock and requested say what for, an unsaved change
    // or a call to lock it. Both reasons can apply to one lock.
    bool locked = false;
    bool edit_lock = false;
    bool requested = false;
    bool selected = false;
};

struct ModelCondition {
    size_t column;
    std::string op;
    std::string value;
};

// The predicted state of the table and of one open recordset on it. Records are kept under an id
// of the model's own, which survives a move, and rows refer to them by it. Row operations leave
// the records alone until Update carries the pending changes over.
class Model {
public:
    explicit Model(bool shared) : shared_(shared) {}

    std::vector<ColumnSpec> columns;
    std::map<int64_t, ModelRecord> records;
    std::vector<ModelRow> rows;
    std::vector<ModelCondition> conditions;
    // How many columns the table had at the last opening. Later ones read as empty and cannot be
    // written until the recordset is opened again.
    size_t rs_columns = 0;
    int current = -1;
    // The column by which the rows were last sorted, empty once an added row or an edit may have
    // broken the order.
    std::string sort_column;

    // n must lie between 1 and the number of rows; nothing checks it here.
    bool Reachable(int n) const { return !rows[static_cast<size_t>(n - 1)].deleted; }

    int Selected() const {
        return static_cast<int>(std::count_if(rows.begin(), rows.end(), [](const ModelRow& r) { return r.selected; }));
    }

    // What GetFieldValue reads.
    std::string Read(const ModelRow& row, size_t c) const {
        // Pending edits win over the stored record. The copy has rs_columns entries, so a column
        // appended since the opening must be answered without looking into it.
        if (row.has_copy) {
            return c < rs_columns ? row.copy[c] : "";
        }
        if (row.is_new || row.record < 0) {
            return "";
        }
        const ModelRecord& record = records.at(row.record);
        return c < record.stored_columns ? record.values[c] : "";
    }

    // The value sorting and finding use; false for a row they skip.
    bool SortValue(const ModelRow& row, size_t c, std::string& value) const {
        // A new row sorts by its copy even once deleted, but an existing row that was edited and
        // then deleted goes back to its stored value. A new row without a copy has no value at
        // all.
        if (row.is_new || (!row.deleted && row.has_copy)) {
            if (!row.has_copy) {
                return false;
            }
            value = c < rs_columns ? row.copy[c] : "";
            return true;
        }
        if (row.record < 0) {
            return false;
        }
        const ModelRecord& record = records.at(row.record);
        value = c < record.stored_columns ? record.values[c] : "";
        return true;
    }

    bool MeetsAll(const ModelRecord& record, const std::vector<ModelCondition>& conds) const {
        for (const ModelCondition& cond : conds) {
            // A record stored before the column was added has nothing to compare, so the condition
            // lets it through instead of testing an empty value.
            if (cond.column >= record.stored_columns) {
                continue;
            }
            const std::string& value = record.values[cond.column];
            // Text that is no number counts as 0 on either side: qty = 'a' accepts a qty of 0, an
            // empty one and one holding zed.
            const int comparison = columns[cond.column].number
                                       ? (Number(value) < Number(cond.value) ? -1 : Number(value) > Number(cond.value))
                                       : CompareText(value, cond.value);
            if (!Satisfies(cond.op, comparison)) {
                return false;
            }
        }
        return true;
    }

    // The records a recordset opened with these conditions holds, in order.
    // Another engine sees the same: it reads through this one's row locks.
    std::vector<int64_t> Query(const std::vector<ModelCondition>& conds) const {
        // The condition answered through the index. The operator decides first and the order of
        // the conditions second: with code > 5 and sku = 'cd' the sku condition is chosen although
        // it comes later.
        const ModelCondition* lookup = nullptr;
        for (const char* op : {"=", ">=", ">", "<=", "<", "<>"}) {
            for (const ModelCondition& cond : conds) {
                if (lookup == nullptr && columns[cond.column].key && cond.op == op) {
                    lookup = &cond;
                }
            }
        }
        std::vector<int64_t> ids;
        // A blank value gives no key to search for, so such a query falls through to the scan
        // below.
        if (lookup != nullptr && !Trim(lookup->value).empty()) {
            const ColumnSpec& column = columns[lookup->column];
            const std::string wanted = Padded(Trim(lookup->value), column);
            for (const auto& [id, record] : records) {
                // Index keys are compared as text, even for number columns: against 'a', code 7 is
                // smaller, while MeetsAll would read 'a' as 0.
                if (Satisfies(lookup->op, CompareText(Padded(record.values[lookup->column], column), wanted))) {
                    ids.push_back(id);
                }
            }
            // Index order: padded keys ignoring case, equal keys by when their entry was inserted.
            std::sort(ids.begin(), ids.end(), [&](int64_t a, int64_t b) {
                const ModelRecord& ra = records.at(a);
                const ModelRecord& rb = records.at(b);
                const int by_key = CompareText(Padded(ra.values[lookup->column], column),
                                               Padded(rb.values[lookup->column], column));
                if (by_key != 0) {
                    return by_key < 0;
                }
                return ra.entry_seq.at(lookup->column) < rb.entry_seq.at(lookup->column);
            });
            // These two operators deliver the keys downwards, so records with equal keys also come
            // latest entry first.
            if (lookup->op == "<" || lookup->op == "<=") {
                std::reverse(ids.begin(), ids.end());
            }
            // A lone condition is settled by the index. With a second one both are tested again by
            // the rules of MeetsAll: code < 'a' alone keeps code 7, but beside another condition
            // it becomes 7 < 0 and drops it.
            if (conds.size() > 1) {
                std::erase_if(ids, [&](int64_t id) { return !MeetsAll(records.at(id), conds); });
            }
            return ids;
        }
        for (const auto& [id, record] : records) {
            if (MeetsAll(record, conds)) {
                ids.push_back(id);
            }
        }
        // The map runs by id, the order of creation; a record that moved has a newer seq and
        // belongs behind those appended before the move.
        std::sort(ids.begin(), ids.end(), [&](int64_t a, int64_t b) { return records.at(a).seq < records.at(b).seq; });
        return ids;
    }

    // Rows are built anew, so unsaved edits, marks and locks of the old ones vanish, while the
    // conditions stay.
    void Reopen() {
        rows.clear();
        for (int64_t id : Query(conditions)) {
            ModelRow row;
            row.record = id;
            rows.push_back(row);
        }
        rs_columns = columns.size();
        current = rows.empty() ? -1 : 1;
        sort_column.clear();
    }

    // The row has no copy until a field is set, and update runs pass over it until then. It goes
    // to the end, out of sort order, so the next Find has to sort again.
    void AddRow() {
        ModelRow row;
        row.is_new = true;
        rows.push_back(row);
        current = static_cast<int>(rows.size());
        sort_column.clear();
    }

    // SetFieldValue on the current row; the text of a refusal, "" on success.
    std::string SetField(size_t c, const std::string& value) {
        ModelRow& row = rows[static_cast<size_t>(current - 1)];
        // The first edit copies the record, leaving columns beyond its stored length empty, and
        // locks it. Later edits change the same copy.
        if (!row.has_copy) {
            row.copy.assign(rs_columns, "");
            if (!row.is_new) {
                const ModelRecord& record = records.at(row.record);
                for (size_t k = 0; k < rs_columns && k < record.stored_columns; ++k) {
                    row.copy[k] = record.values[k];
                }
                LockForEdit(row);
            }
            row.has_copy = true;
        }
        // This test comes after the copy is made: a refused write to a column appended since the
        // opening still leaves a work copy behind, and in shared mode a lock on an existing
        // record.
        if (c >= rs_columns) {
            return "RecordsetSetFieldValue: Column length Exceeds record boundaries. Reuild the database";
        }
        row.copy[c] = Fit(value, columns[c].length);
        // A new value in the sorted column may put the row out of order.
        if (Lower(columns[c].name) == Lower(sort_column)) {
            sort_column.clear();
        }
        return "";
    }

    // DeleteCurrentRow: the direction it reports, or `direction` unchanged.
    int DeleteCurrent(int direction) {
        const int n = current;
        int next = 0, previous = 0;
        // The nearest reachable row after the deleted one becomes current, or else the nearest
        // before it. With rows 1 to 3 and row 2 already deleted, deleting row 3 moves to row 1 and
        // reports 0.
        for (int k = n + 1; k <= static_cast<int>(rows.size()) && next == 0; ++k) {
            next = Reachable(k) ? k : 0;
        }
        for (int k = n - 1; k >= 1 && previous == 0; --k) {
            previous = Reachable(k) ? k : 0;
        }
        ModelRow& row = rows[static_cast<size_t>(n - 1)];
        if (!row.deleted) {
            // A new row has no record to lock, and its deletion neither moves the cursor nor
            // reports a direction.
            if (row.is_new) {
                row.deleted = true;
                return direction;
            }
            LockForEdit(row);
            row.deleted = true;
        }
        if (next > 0) {
            current = next;
            return 1;
        }
        if (previous > 0) {
            current = previous;
            return 0;
        }
        return direction;
    }

    int LockCurrent() {
        ModelRow& row = rows[static_cast<size_t>(current - 1)];
        // An edit lock already held becomes a requested one too, so it outlasts the update run. A
        // new row has no record to lock yet, and the request is merely noted.
        if (row.locked || row.is_new) {
            row.requested = true;
            return 1;
        }
        if (row.deleted || row.record < 0) {
            return 0;
        }
        // In exclusive mode the call succeeds without holding anything.
        if (shared_) {
            row.locked = row.requested = true;
        }
        return 1;
    }

    void Unlock(ModelRow& row) {
        // Drops the request alone: a lock that an edit took stays until the update run.
        if (shared_ && row.locked && row.requested) {
            row.locked = row.edit_lock;
            row.requested = false;
        }
    }

    // The update run: its result and the last text it stores ("" for none).
    // A row that cannot be stored fails the whole run, and nothing changes.
    int Update(std::string& text) {
        int result = 1;
        text.clear();
        // A first pass without changes: one live row with an empty key column fails the run before
        // a record is touched, and the edits stay pending.
        for (const ModelRow& row : rows) {
            if (row.deleted) {
                if (row.record < 0) {
                    text = "DeleteRecord: Current record not set";
                }
            } else if (row.has_copy) {
                if (const std::string missing = MissingKey(row.copy); !missing.empty()) {
                    text = "RecordsetAreAllKeysPopulated: " + missing + " cannot be NULL";
                    return 0;
                }
            }
        }
        text.clear();
        for (ModelRow& row : rows) {
            if (row.deleted) {
                // A new row that was deleted, or a deletion stored by an earlier run, leaves this
                // text, yet the run still succeeds.
                if (row.record < 0) {
                    text = "DeleteRecord: Current record not set";
                    continue;
                }
                records.erase(row.record);
                ReleaseEditLock(row);
                // The row keeps its place with no record behind it, so a later run does not try to
                // erase the record again.
                row.record = -1;
                row.has_copy = false;
                row.is_new = false;
                continue;
            }
            if (!row.has_copy) {
                continue;
            }
            const std::string missing = MissingKey(row.copy);
            if (!missing.empty()) {
                text = "RecordsetAreAllKeysPopulated: " + missing + " cannot be NULL";
                result = 0;
                continue;
            }
            if (row.is_new) {
                ModelRecord record;
                record.seq = next_seq_++;
                // The record covers the columns of the opening, which may be fewer than the table
                // has now; the resize below fills in the others as empty.
                record.stored_columns = rs_columns;
                record.values = row.copy;
                record.values.resize(columns.size());
                for (size_t c = 0; c < columns.size(); ++c) {
                    if (columns[c].key) {
                        record.entry_seq[c] = next_entry_++;
                    }
                }
                row.record = next_id_++;
                records[row.record] = record;
                row.is_new = false;
            } else {
                ModelRecord& record = records.at(row.record);
                // A record shorter than the columns of the opening outgrows its space and moves to
                // the end: one stored with four columns moves when it is rewritten through a
                // recordset opened with five.
                const bool moves = record.stored_columns < rs_columns;
                const std::vector<std::string> old = record.values;
                std::copy(row.copy.begin(), row.copy.end(), record.values.begin());
                if (moves) {
                    record.seq = next_seq_++;
                    record.stored_columns = rs_columns;
                }
                for (size_t c = 0; c < columns.size(); ++c) {
                    // A move gives the record a new place, so its index entries are inserted anew
                    // even for unchanged keys. Without a move the entry is renewed when the text
                    // differs, and ab1 against AB1 counts as different here.
                    if (columns[c].key && (moves || old[c] != record.values[c])) {
                        record.entry_seq[c] = next_entry_++;
                    }
                }
                ReleaseEditLock(row);
            }
            // Without a copy the row reads from its record again, and the next run skips it.
            row.has_copy = false;
        }
        return result;
    }

    // Sort; when no row can be sorted the order stays.
    void Sort(size_t c, bool ascending) {
        std::vector<std::pair<std::string, size_t>> keys;
        // Rows without a value get no key and so drop out of the recordset below: new rows never
        // written to, and rows whose deletion has been stored.
        for (size_t i = 0; i < rows.size(); ++i) {
            std::string value;
            if (SortValue(rows[i], c, value)) {
                // An empty value sorts as an exclamation mark, which comes before digits and
                // letters, so empty values lead an ascending sort.
                keys.emplace_back(Padded(value.empty() ? "!" : value, columns[c]), i);
            }
        }
        if (!keys.empty()) {
            // Rows with equal keys keep their present order when ascending; the reversal for a
            // descending sort turns them round as well.
            std::stable_sort(keys.begin(), keys.end(),
                             [](const auto& a, const auto& b) { return CompareText(a.first, b.first) < 0; });
            if (!ascending) {
                std::reverse(keys.begin(), keys.end());
            }
            std::vector<ModelRow> sorted;
            for (const auto& key : keys) {
                sorted.push_back(rows[key.second]);
            }
            rows = std::move(sorted);
            // The first row becomes current even if it is marked as deleted.
            current = 1;
        }
        sort_column = columns[c].name;
    }

    bool Find(size_t c, const std::string& text) {
        // A descending sort by the same column is kept, so the match found first may be the last
        // one in the alphabet.
        if (Lower(columns[c].name) != Lower(sort_column)) {
            Sort(c, true);
        }
        for (int n = 1; n <= static_cast<int>(rows.size()); ++n) {
            std::string value;
            // Matches the start of the value without regard to case: Z finds zed, and an empty
            // text matches the first reachable row that has a value.
            if (Reachable(n) && SortValue(rows[static_cast<size_t>(n - 1)], c, value) &&
                Lower(value).starts_with(Lower(text))) {
                current = n;
                return true;
            }
        }
        return false;
    }

    void AppendColumn(const ColumnSpec& column) {
        // stored_columns stays as it is, so filters on the new column let the old records through
        // until they are rewritten.
        columns.push_back(column);
        for (auto& [id, record] : records) {
            record.values.emplace_back();
        }
    }

private:
    void LockForEdit(ModelRow& row) {
        // A lock already held serves the edit too; edit_lock marks a lock that the change itself
        // had to take.
        if (shared_ && !row.locked) {
            row.locked = row.edit_lock = true;
        }
    }

    void ReleaseEditLock(ModelRow& row) {
        if (!shared_ || !row.locked) {
            return;
        }
        // A requested lock stays until it is unlocked and merely loses the edit as a reason.
        if (!row.requested) {
            row.locked = row.edit_lock = false;
        } else {
            row.edit_lock = false;
        }
    }

    std::string MissingKey(const std::vector<std::string>& values) const {
        // The first empty key column in table order is the one the engine's message must name.
        for (size_t c = 0; c < columns.size(); ++c) {
            if (columns[c].key && (c >= values.size() || values[c].empty())) {
                return columns[c].name;
            }
        }
        return "";
    }

    bool shared_;
    // The counters only grow, so an id is not used twice and a later copy or index entry sorts
    // behind the earlier ones.
    int64_t next_id_ = 0;
    int64_t next_seq_ = 0;
    int64_t next_entry_ = 0;
};

// ---- The run -----------------------------------------------------------------------

struct ModelRun {
    int shared;
    unsigned seed;
    int steps;
};

// GoogleTest finds this function by its name and uses it to print the parameter in messages.
void PrintTo(const ModelRun& run, std::ostream* out) {
    *out << (run.shared ? "shared" : "exclusive") << ", seed " << run.seed << ", " << run.steps << " steps";
}

class RecordsetModelTest : public EngineTest, public ::testing::WithParamInterface<ModelRun> {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Open(engine_, GetParam().shared);
        ASSERT_EQ(engine_.AppendTable("stock"), 1);
        for (const ColumnSpec& column : std::vector<ColumnSpec>{{"code", true, 11, true},
                                                                {"sku", false, 12, true},
                                                                {"descr", false, 20, false},
                                                                {"qty", true, 11, false}}) {
            AppendColumn(column);
        }
        // The second engine serves as an outside reader and changes nothing.
        if (GetParam().shared) {
            Open(other_, 1, "OTHER");
        }
        random_.seed(GetParam().seed);
        ReopenWith({});
    }

    void AppendColumn(const ColumnSpec& column) {
        // The third argument is 3 for a number and 4 for a text, the eighth marks a key. Numbers
        // are passed with length 0, while the model counts on a stored width of 11. If the engine
        // refuses, ASSERT returns before the model learns of the column.
        ASSERT_EQ(engine_.AppendColumn("stock", column.name.c_str(), column.number ? 3 : 4, 8,
                                       column.number ? 0 : static_cast<int>(column.length), 0, 0,
                                       column.key ? 1 : 0, 0, 0, nullptr),
                  1)
            << LastError(engine_);
        model_.AppendColumn(column);
    }

    // Both bounds are included. Standard libraries differ in how this distribution uses the
    // generator, so a seed repeats a run only with the same library.
    int Random(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    bool Chance(int percent) { return Random(1, 100) <= percent; }

    std::string Value(size_t c) {
        const ColumnSpec& column = model_.columns[c];
        if (column.name == "code") {
            // A blank code is trimmed to nothing and counts as a missing key, so some update runs
            // fail as a whole.
            return Chance(3) ? " " : std::to_string(Random(1, 30));
        }
        if (column.name == "qty") {
            return Chance(20) ? "" : std::to_string(Random(0, 300));
        }
        if (column.name == "sku") {
            static const char* const pool[] = {"ab1", "cd", "x y", "zed", "q9", "mmm"};
            // The small pool makes keys repeat, and the random capitals below make keys that
            // differ in case alone.
            std::string sku = Chance(3) ? "" : pool[Random(0, 5)];
            for (char& ch : sku) {
                if (Chance(30)) {
                    ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
                }
            }
            return sku;
        }
        static const char alphabet[] = "abcXYZ -";
        // Texts may be longer than the column, up to 24 against 20 for descr and 8 against 6 for
        // appended columns, and may begin or end with blanks, so cutting and trimming are
        // exercised.
        std::string text(static_cast<size_t>(Random(0, column.name == "descr" ? 24 : 8)), ' ');
        for (char& ch : text) {
            ch = alphabet[Random(0, 7)];
        }
        return text;
    }

    ModelCondition RandomCondition() {
        static const char* const ops[] = {"=", ">=", ">", "<=", "<", "<>"};
        const size_t c = static_cast<size_t>(Random(0, static_cast<int>(model_.columns.size()) - 1));
        std::string value = Trim(Value(c));
        // An empty value is replaced by blanks, which rule out an index lookup, or by a letter,
        // which is no number.
        if (value.empty()) {
            value = Chance(50) ? "  " : "a";
        }
        return {c, ops[Random(0, 5)], value};
    }

    std::vector<ModelCondition> RandomConditions() {
        std::vector<ModelCondition> conditions;
        for (int k = Random(1, 2); k > 0; --k) {
            conditions.push_back(RandomCondition());
        }
        return conditions;
    }

    static std::string Describe(const std::vector<ModelCondition>& conditions, const Model& model) {
        std::string text;
        for (const ModelCondition& c : conditions) {
            text += model.columns[c.column].name + " " + c.op + " '" + c.value + "'; ";
        }
        return text;
    }

    int OpenWith(StorageEngine& engine, const std::vector<ModelCondition>& conditions) {
        // The caller must close the recordset. The filters are added first, since the opening
        // applies them.
        int rs = 0;
        EXPECT_EQ(engine.CreateRecordset(rs), 1);
        for (const ModelCondition& c : conditions) {
            EXPECT_EQ(engine.RecordsetAddFilterColumn(rs, model_.columns[c.column].name.c_str(), c.op.c_str(),
                                                      c.value.c_str(), 0, 0),
                      1);
        }
        EXPECT_EQ(engine.RecordsetOpen(rs, "stock"), 1) << RsError(engine, rs);
        return rs;
    }

    void ReopenWith(const std::vector<ModelCondition>& conditions) {
        // 0 stands for no recordset yet, as at the first call from SetUp.
        if (rs_ != 0) {
            ASSERT_EQ(engine_.RecordsetClose(rs_), 1);
        }
        rs_ = OpenWith(engine_, conditions);
        // Reopen runs its query with these conditions, so they must be set before it.
        model_.conditions = conditions;
        model_.Reopen();
    }

    static std::string RsError(StorageEngine& engine, int rs) {
        std::string text;
        engine.RecordsetGetLastError(rs, text);
        return text;
    }

    std::string Joined(const std::vector<std::string>& values) {
        std::string text;
        for (const std::string& v : values) {
            // The bar after each value keeps empty ones visible: 7, ab1, nothing and 12 give
            // 7|ab1||12|.
            text += v + "|";
        }
        return text;
    }

    // Every row of a recordset as "value|value|...", walking from the first.
    std::vector<std::string> Contents(StorageEngine& engine, int rs) {
        std::vector<std::string> rows;
        // The walk moves the cursor of the recordset it is given; the database checks pass ones of
        // their own, so the cursor of rs_ stays put.
        for (int more = engine.RecordsetMoveFirst(rs); more; more = engine.RecordsetMoveNext(rs)) {
            std::vector<std::string> values;
            for (const ColumnSpec& column : model_.columns) {
                std::string value;
                EXPECT_EQ(engine.RecordsetGetFieldValue(rs, column.name.c_str(), value), 1) << RsError(engine, rs);
                values.push_back(value);
            }
            rows.push_back(Joined(values));
        }
        return rows;
    }

    std::vector<std::string> Expected(const std::vector<int64_t>& ids) {
        std::vector<std::string> rows;
        for (int64_t id : ids) {
            rows.push_back(Joined(model_.records.at(id).values));
        }
        return rows;
    }

    void CheckCursor() {
        int bookmark = -1;
        if (model_.current >= 1) {
            ASSERT_EQ(engine_.RecordsetGetBookmark(rs_, bookmark), 1) << RsError(engine_, rs_);
            ASSERT_EQ(bookmark, model_.current);
        } else {
            ASSERT_EQ(engine_.RecordsetGetBookmark(rs_, bookmark), 0);
        }
    }

    // The open recordset's rows, their values, marks and the walk over them.
    void CheckRows() {
        int count = -1;
        ASSERT_EQ(engine_.RecordsetGetRowCount(rs_, count), 1);
        // Deleted rows count too, since they keep their numbers.
        ASSERT_EQ(count, static_cast<int>(model_.rows.size()));
        int selected = -1;
        ASSERT_EQ(engine_.RecordsetGetSelectedRowCount(rs_, selected), 1);
        ASSERT_EQ(selected, model_.Selected());
        std::vector<int> reachable;
        for (int n = 1; n <= count; ++n) {
            const ModelRow& row = model_.rows[static_cast<size_t>(n - 1)];
            ASSERT_EQ(engine_.RecordsetIsRowSelected(rs_, n), row.selected ? 1 : 0) << "row " << n;
            // For a reachable row this is also the move to it, which the field reads below depend
            // on.
            ASSERT_EQ(engine_.RecordsetSetBookmark(rs_, n), model_.Reachable(n) ? 1 : 0) << "row " << n;
            if (!model_.Reachable(n)) {
                continue;
            }
            reachable.push_back(n);
            for (size_t c = 0; c < model_.columns.size(); ++c) {
                std::string value;
                ASSERT_EQ(engine_.RecordsetGetFieldValue(rs_, model_.columns[c].name.c_str(), value), 1)
                    << RsError(engine_, rs_);
                ASSERT_EQ(value, model_.Read(row, c)) << "row " << n << " column " << model_.columns[c].name;
            }
        }
        std::vector<int> walked;
        for (int more = engine_.RecordsetMoveFirst(rs_); more; more = engine_.RecordsetMoveNext(rs_)) {
            int bookmark = 0;
            ASSERT_EQ(engine_.RecordsetGetBookmark(rs_, bookmark), 1);
            walked.push_back(bookmark);
        }
        ASSERT_EQ(walked, reachable);
        // The walk ended on the last reachable row, and the model's cursor has to follow, or the
        // next cursor check would fail.
        if (!reachable.empty()) {
            model_.current = reachable.back();
        }
    }

    // What is stored: every record, key lookups and filters, seen afresh.
    void CheckDatabase() {
        // The empty condition list asks for the whole table.
        std::vector<std::vector<ModelCondition>> queries = {{}};
        for (int k = 0; k < 4; ++k) {
            queries.push_back(RandomConditions());
        }
        const auto code = [](const char* op, int value) {
            return ModelCondition{0, op, std::to_string(value)};
        };
        // Index lookups on code by equality and by range, and on sku in a case that the stored
        // text may not have.
        queries.push_back({code("=", Random(1, 30))});
        queries.push_back({code(Chance(50) ? "<" : ">=", Random(1, 30))});
        queries.push_back({{1, "=", Chance(50) ? "ZED" : "x Y"}});
        for (const auto& query : queries) {
            SCOPED_TRACE(Describe(query, model_));
            const int rs = OpenWith(engine_, query);
            ASSERT_EQ(Contents(engine_, rs), Expected(model_.Query(query)));
            ASSERT_EQ(engine_.RecordsetClose(rs), 1);
        }
        // The other engine must see the same stored records even while this one holds row locks.
        if (GetParam().shared) {
            SCOPED_TRACE("the other engine");
            const int rs = OpenWith(other_, {});
            ASSERT_EQ(Contents(other_, rs), Expected(model_.Query({})));
            ASSERT_EQ(other_.RecordsetClose(rs), 1);
        }
    }

    // A reachable row chosen at random and made current; false when there is none.
    bool PickReachable() {
        std::vector<int> reachable;
        for (int n = 1; n <= static_cast<int>(model_.rows.size()); ++n) {
            if (model_.Reachable(n)) {
                reachable.push_back(n);
            }
        }
        if (reachable.empty()) {
            return false;
        }
        const int n = reachable[static_cast<size_t>(Random(0, static_cast<int>(reachable.size()) - 1))];
        EXPECT_EQ(engine_.RecordsetSetBookmark(rs_, n), 1) << RsError(engine_, rs_);
        model_.current = n;
        return true;
    }

    void SetField(size_t c, const std::string& value) {
        // The model goes first, as its refusal decides what the engine must answer.
        const std::string refusal = model_.SetField(c, value);
        ASSERT_EQ(engine_.RecordsetSetFieldValue(rs_, model_.columns[c].name.c_str(), value.c_str()),
                  refusal.empty() ? 1 : 0)
            << RsError(engine_, rs_);
        if (!refusal.empty()) {
            ASSERT_EQ(RsError(engine_, rs_), refusal);
        }
    }

    size_t AnyColumn() { return static_cast<size_t>(Random(0, static_cast<int>(model_.columns.size()) - 1)); }

    void Step() {
        // The roll picks the action by weight out of 100: 20 add, 25 edit, 12 delete, 9 update, 4
        // reopen, 6 sort, 4 find, 8 select, 8 lock, 3 unlock and 1 append a column.
        const int roll = Random(1, 100);
        if (roll <= 20) {
            trace_ = "add";
            ASSERT_EQ(engine_.RecordsetAddRow(rs_), 1);
            model_.AddRow();
            for (size_t c = 0; c < model_.rs_columns; ++c) {
                // The two key columns are skipped in 3 of 100 cases, so that an update run now and
                // then meets a missing key.
                if (Chance(c < 2 ? 97 : 60)) {
                    SetField(c, Value(c));
                }
            }
        } else if (roll <= 45) {
            trace_ = "edit";
            if (PickReachable()) {
                for (int k = Random(1, 3); k > 0; --k) {
                    // The column and the value are drawn separately, so a number column may be
                    // given zed. A column appended since the opening may come up too and must be
                    // refused.
                    SetField(AnyColumn(), Value(AnyColumn()));
                }
            }
        } else if (roll <= 57) {
            trace_ = "delete";
            if (PickReachable()) {
                // Not a direction the model ever reports by itself, so an unchanged value shows.
                int direction = 99;
                ASSERT_EQ(engine_.RecordsetDeleteCurrentRow(rs_, direction), 1) << RsError(engine_, rs_);
                ASSERT_EQ(direction, model_.DeleteCurrent(99));
            }
        } else if (roll <= 66) {
            trace_ = "update";
            std::string text;
            const int expected = model_.Update(text);
            ASSERT_EQ(engine_.RecordsetUpdate(rs_), expected) << RsError(engine_, rs_);
            // Without a predicted text the engine's last error is not compared.
            if (!text.empty()) {
                ASSERT_EQ(RsError(engine_, rs_), text);
            }
            CheckRows();
            CheckDatabase();
        } else if (roll <= 70) {
            trace_ = "reopen";
            // Half the time the same recordset is opened again and must keep its filters;
            // otherwise a new one takes its place.
            if (Chance(50)) {
                ASSERT_EQ(engine_.RecordsetOpen(rs_, "stock"), 1);
                model_.Reopen();
            } else {
                ReopenWith(Chance(40) ? std::vector<ModelCondition>{} : RandomConditions());
            }
            trace_ += " " + Describe(model_.conditions, model_);
            CheckRows();
        } else if (roll <= 76) {
            const size_t c = AnyColumn();
            const bool ascending = Chance(60);
            trace_ = "sort " + model_.columns[c].name;
            ASSERT_EQ(engine_.RecordsetSort(rs_, model_.columns[c].name.c_str(), ascending ? 1 : 0), 1)
                << RsError(engine_, rs_);
            model_.Sort(c, ascending);
            // Has to come before CheckRows, which moves the cursor.
            CheckCursor();
            CheckRows();
        } else if (roll <= 80) {
            const size_t c = AnyColumn();
            // At most two characters from the start of a generated value, so an empty search text
            // occurs as well.
            const std::string text = Trim(Value(c)).substr(0, static_cast<size_t>(Random(0, 2)));
            trace_ = "find " + model_.columns[c].name + " '" + text + "'";
            const bool found = model_.Find(c, text);
            ASSERT_EQ(engine_.RecordsetFindRow(rs_, model_.columns[c].name.c_str(), text.c_str()), found ? 1 : 0)
                << RsError(engine_, rs_);
            if (!found) {
                ASSERT_EQ(RsError(engine_, rs_), "No match Found");
            }
        } else if (roll <= 88) {
            trace_ = "select";
            if (!model_.rows.empty()) {
                // Deleted rows are included, since they can be marked too.
                const int n = Random(1, static_cast<int>(model_.rows.size()));
                const bool select = Chance(60);
                ASSERT_EQ(select ? engine_.RecordsetSelectRow(rs_, n) : engine_.RecordsetDeselectRow(rs_, n), 1);
                model_.rows[static_cast<size_t>(n - 1)].selected = select;
            }
        } else if (roll <= 96) {
            trace_ = "lock";
            if (PickReachable()) {
                ASSERT_EQ(engine_.RecordsetLockCurrentRecord(rs_), model_.LockCurrent()) << RsError(engine_, rs_);
            }
        } else if (roll <= 99) {
            trace_ = "unlock";
            if (Chance(50)) {
                ASSERT_EQ(engine_.RecordsetUnlockAll(rs_), 1);
                for (ModelRow& row : model_.rows) {
                    model_.Unlock(row);
                }
            } else if (PickReachable()) {
                ASSERT_EQ(engine_.RecordsetUnlockCurrentRecord(rs_), 1);
                model_.Unlock(model_.rows[static_cast<size_t>(model_.current - 1)]);
            }
        } else if (model_.columns.size() < 7) {
            // The limit of seven leaves room for x4, x5 and x6 after the first four columns; from
            // then on this roll only checks the cursor.
            trace_ = "append column";
            AppendColumn({"x" + std::to_string(model_.columns.size()), false, 6, false});
        }
        CheckCursor();
    }

    StorageEngine other_;
    Model model_{GetParam().shared != 0};
    std::mt19937 random_;
    int rs_ = 0;
    std::string trace_;
};

TEST_P(RecordsetModelTest, RandomStepsAgreeWithTheModel) {
    // Ends at the first failing step, since the two sides may differ from then on and later
    // messages would mislead.
    for (int step = 0; step < GetParam().steps && !HasFailure(); ++step) {
        Step();
        if (HasFailure()) {
            ADD_FAILURE() << "at step " << step << " (" << trace_ << "), seed " << GetParam().seed;
        }
    }
    // A last run stores what is pending and checks it all once more.
    std::string text;
    const int expected = model_.Update(text);
    // A run refused for a missing key is fine here too, as long as both sides refuse it.
    EXPECT_EQ(engine_.RecordsetUpdate(rs_), expected);
    CheckDatabase();
}

INSTANTIATE_TEST_SUITE_P(Runs, RecordsetModelTest,
                         ::testing::Values(ModelRun{0, 1, 3000}, ModelRun{0, 2, 3000}, ModelRun{1, 3, 1000}),
                         [](const ::testing::TestParamInfo<ModelRun>& info) {
                             // Test names may not contain blanks or punctuation and must differ:
                             // ExclusiveSeed1, ExclusiveSeed2 and SharedSeed3.
                             return std::string(info.param.shared ? "Shared" : "Exclusive") + "Seed" +
                                    std::to_string(info.param.seed);
                         });

}  // namespace
}  // namespace varnly::engine
