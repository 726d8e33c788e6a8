// Every change of the database is all or nothing: an operation is cut off
// before each of its file changes in turn, by ending a forked child there (a
// crash) or by failing that one change (a full disk), and the database must
// afterwards verify clean and show exactly the state before or after a commit.

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <map>

#include "platform/FileSystem.h"
#include "tests/engine/EngineTestSupport.h"

namespace varnly::engine::testing {
namespace {

using platform::File;

// The tables a sale touches: stock, identity keys, header and lines.
struct Column {
    const char* name;
    int type;
    int length;
    bool key;
};
struct Table {
    const char* name;
    std::vector<Column> columns;
};
const std::vector<Table> kTables = {
    {"inventory", {{"itemno", 3, 0, true}, {"descr", 4, 20, true}, {"qty", 3, 0, false}}},
    {"identitykeys", {{"keyname", 4, 30, true}, {"keyvalue", 3, 0, false}}},
    {"invoice_header", {{"invoiceno", 3, 0, true}, {"total", 4, 10, false}}},
    {"invoice_detail", {{"invoiceno", 3, 0, true}, {"itemno", 3, 0, false}, {"qty", 3, 0, false}}},
};

using Row = std::map<std::string, std::string>;

bool IsDatabaseFile(const std::string& path) {
    for (const char* extension : {".qdb", ".qdf", ".qix", ".qwl"}) {
        const std::string tail(extension);
        if (path.size() >= tail.size() && path.compare(path.size() - tail.size(), tail.size(), tail) == 0) {
            return true;
        }
    }
    return false;
}

// A fault hook on the database's files: counts their changes, and at the
// chosen one ends the process (crash) or fails the change.
class Faults {
public:
    enum class Kind { kCount, kCrash, kFail };
    Faults(Kind kind, int at) : kind_(kind), at_(at) {
        File::SetWriteFaultHook([this](const std::string& path, int64_t, size_t) {
            if (!IsDatabaseFile(path)) {
                return false;
            }
            if (++calls_ != at_) {
                return false;
            }
            if (kind_ == Kind::kCrash) {
                ::_exit(0);
            }
            return kind_ == Kind::kFail;
        });
    }
    ~Faults() { File::SetWriteFaultHook(nullptr); }
    int Calls() const { return calls_; }

private:
    Kind kind_;
    int at_;
    int calls_ = 0;
};

class CrashSweepTest : public EngineTest {
protected:
    using Operation = std::function<bool(StorageEngine&)>;

    void SetUp() override {
        EngineTest::SetUp();
        Open(engine_, 0);
        for (const Table& table : kTables) {
            ASSERT_EQ(engine_.AppendTable(table.name), 1);
            for (const Column& c : table.columns) {
                ASSERT_EQ(engine_.AppendColumn(table.name, c.name, c.type, 10, c.length, 0, 0,
                                               c.key ? 1 : 0, 0, 0, nullptr),
                          1);
            }
        }
        ASSERT_TRUE(AddRow(engine_, "identitykeys", {{"keyname", "IDENTITYINVOICENO"}, {"keyvalue", "100"}}));
        for (int item = 1; item <= 3; ++item) {
            ASSERT_TRUE(AddItem(engine_, item));
        }
        engine_.CloseDatabase();
    }

    static bool AddItem(StorageEngine& engine, int item) {
        return AddRow(engine, "inventory",
                      {{"itemno", std::to_string(item)}, {"descr", "item " + std::to_string(item)}, {"qty", "50"}});
    }

    static bool AddRow(StorageEngine& engine, const char* table, const Row& row) {
        return AddRows(engine, table, {row});
    }

    static bool AddRows(StorageEngine& engine, const char* table, const std::vector<Row>& rows) {
        // A recordset that starts empty: a key filter that matches nothing.
        const char* first_column = "";
        for (const Table& t : kTables) {
            if (std::string(t.name) == table) {
                first_column = t.columns.front().name;
            }
        }
        int rs = 0;
        bool ok = engine.CreateRecordset(rs) &&
                  engine.RecordsetAddFilterColumn(rs, first_column, "=", "NOSUCHROW", 0, 0) &&
                  engine.RecordsetOpen(rs, table);
        for (const Row& row : rows) {
            ok = ok && engine.RecordsetAddRow(rs);
            for (const auto& [column, value] : row) {
                ok = ok && engine.RecordsetSetFieldValue(rs, column.c_str(), value.c_str());
            }
        }
        ok = ok && engine.RecordsetUpdate(rs);
        engine.RecordsetClose(rs);
        return ok;
    }

    // Opens the rows of a table where column = value and sets the columns of
    // the first, then commits.
    static bool SetFields(StorageEngine& engine, const char* table, const char* column,
                          const std::string& value, const Row& changes) {
        int rs = 0;
        bool ok = engine.CreateRecordset(rs) &&
                  engine.RecordsetAddFilterColumn(rs, column, "=", value.c_str(), 0, 0) &&
                  engine.RecordsetOpen(rs, table) && engine.RecordsetMoveFirst(rs);
        if (ok && engine.IsShared()) {
            ok = engine.RecordsetLockCurrentRecord(rs);
        }
        for (const auto& [name, text] : changes) {
            ok = ok && engine.RecordsetSetFieldValue(rs, name.c_str(), text.c_str());
        }
        ok = ok && engine.RecordsetUpdate(rs);
        engine.RecordsetClose(rs);
        return ok;
    }

    static bool DeleteWhere(StorageEngine& engine, const char* table, const char* column,
                            const std::string& value) {
        int rs = 0;
        int direction = 0;
        bool ok = engine.CreateRecordset(rs) &&
                  engine.RecordsetAddFilterColumn(rs, column, "=", value.c_str(), 0, 0) &&
                  engine.RecordsetOpen(rs, table) && engine.RecordsetMoveFirst(rs) &&
                  engine.RecordsetDeleteCurrentRow(rs, direction) && engine.RecordsetUpdate(rs);
        engine.RecordsetClose(rs);
        return ok;
    }

    // A sale as the register stores it: the next invoice number, the stock
    // of each line, the header set, then the lines set. Each is its own commit.
    static std::vector<Operation> SaleSteps() {
        std::vector<Operation> steps;
        steps.push_back([](StorageEngine& e) {
            return SetFields(e, "identitykeys", "keyname", "IDENTITYINVOICENO", {{"keyvalue", "101"}});
        });
        for (int item = 1; item <= 3; ++item) {
            steps.push_back([item](StorageEngine& e) {
                return SetFields(e, "inventory", "itemno", std::to_string(item), {{"qty", "4" + std::to_string(item)}});
            });
        }
        steps.push_back([](StorageEngine& e) {
            return AddRow(e, "invoice_header", {{"invoiceno", "101"}, {"total", "12.50"}});
        });
        steps.push_back([](StorageEngine& e) {
            std::vector<Row> lines;
            for (int item = 1; item <= 3; ++item) {
                lines.push_back({{"invoiceno", "101"}, {"itemno", std::to_string(item)}, {"qty", std::to_string(item)}});
            }
            return AddRows(e, "invoice_detail", lines);
        });
        return steps;
    }

    // Everything a reader can see: each table's rows by a full walk (sorted),
    // and for each row and key column whether a key select finds it.
    std::string State(StorageEngine& engine) {
        std::string out;
        for (const char* name : {"inventory", "identitykeys", "invoice_header", "invoice_detail", "extra"}) {
            TableDefinition definition;
            int64_t offset = 0;
            out += std::string(name) + " columns " +
                   (engine.GetTableDef(name, definition, offset) ? std::to_string(definition.ColumnCount()) : "-") + "\n";
        }
        LocationInformation location;
        engine.GetLocationInformation(location);
        out += "company " + location.company_name + "\n";
        for (const Table& table : kTables) {
            int rs = 0;
            if (!engine.CreateRecordset(rs) || !engine.RecordsetOpen(rs, table.name)) {
                return "<cannot open " + std::string(table.name) + ">";
            }
            std::vector<std::vector<std::string>> rows;
            for (int more = engine.RecordsetMoveFirst(rs); more; more = engine.RecordsetMoveNext(rs)) {
                std::vector<std::string> row;
                for (const Column& c : table.columns) {
                    std::string value;
                    engine.RecordsetGetFieldValue(rs, c.name, value);
                    row.push_back(value);
                }
                rows.push_back(row);
            }
            engine.RecordsetClose(rs);
            std::sort(rows.begin(), rows.end());
            out += std::string(table.name) + ":";
            for (const auto& row : rows) {
                for (size_t c = 0; c < row.size(); ++c) {
                    out += (c ? "|" : " ") + row[c];
                    if (table.columns[c].key && !KeySelectFinds(engine, table.name, table.columns[c].name, row[c])) {
                        out += "<not found by key>";
                    }
                }
            }
            out += "\n";
        }
        return out;
    }

    static bool KeySelectFinds(StorageEngine& engine, const char* table, const char* column,
                               const std::string& value) {
        int rs = 0;
        int count = 0;
        const bool found = engine.CreateRecordset(rs) &&
                           engine.RecordsetAddFilterColumn(rs, column, "=", value.c_str(), 0, 0) &&
                           engine.RecordsetOpen(rs, table) && engine.RecordsetGetRowCount(rs, count) &&
                           count >= 1;
        engine.RecordsetClose(rs);
        return found;
    }

    // Opens the database (rolling back what a crash left), checks it
    // verifies clean and returns what it shows.
    std::string ReopenedState(int shared = 0) {
        StorageEngine engine;
        engine.SetDurability(Durability::kNormal);
        if (engine.OpenDatabase(data_path_.c_str(), "SWEEP", 0, 0, shared) != 1) {
            return "<open failed: " + LastError(engine) + ">";
        }
        const std::string state = State(engine);
        engine.CloseDatabase();
        DatabaseVerifier verifier;
        const auto findings = verifier.Verify(data_path_);
        if (!findings) {
            return "<verify could not open the files>";
        }
        std::string out = state;
        for (const std::string& finding : *findings) {
            // Files of a rebuild cut off before its switch are named by
            // verify and removed by the next rebuild (checked by Sweep).
            if (finding.find("leftover file of a rebuild") == std::string::npos) {
                out += "verify: " + finding + "\n";
            }
        }
        return out;
    }

    std::map<std::string, std::string> SaveFiles() {
        std::map<std::string, std::string> files;
        for (const std::string& path : {data_path_, DefinitionPath(), IndexPath()}) {
            files[path] = ReadFileBytes(path);
        }
        return files;
    }

    void RestoreFiles(const std::map<std::string, std::string>& files) {
        for (const auto& [path, bytes] : files) {
            std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        }
        for (const char* made : {"shop.qwl", "Rebuilt.qdb", "Rebuilt.qdf", "Rebuilt.qix", "Rebuilt.qsw", "offsets.qof"}) {
            platform::RemoveFile(root_.File(made));
        }
    }

    // Runs the operation in a fresh engine: the number of database file
    // changes it makes, and its result.
    int CountChanges(const Operation& operation, int shared, Durability durability, bool* result) {
        Faults count(Faults::Kind::kCount, 0);
        StorageEngine engine;
        engine.SetDurability(durability);
        EXPECT_EQ(engine.OpenDatabase(data_path_.c_str(), "SWEEP", 0, 0, shared), 1);
        *result = operation(engine);
        engine.CloseDatabase();
        return count.Calls();
    }

    // The sale's steps as one commit group, as the register stores it.
    static Operation GroupedSale() {
        return [](StorageEngine& e) {
            if (e.BeginCommitGroup() != 1) {
                return false;
            }
            for (const Operation& step : SaleSteps()) {
                if (!step(e)) {
                    e.EndCommitGroup();
                    return false;
                }
            }
            return e.EndCommitGroup() == 1;
        };
    }

    // Crashes the operation before each of its file changes in turn, then
    // fails each change in turn; states lists what the database may show
    // afterwards (before, after, and between commits of a multi-commit
    // operation). The database is left as the operation leaves it.
    void Sweep(const std::vector<Operation>& steps, int shared = 0,
               Durability durability = Durability::kNormal) {
        const std::map<std::string, std::string> before = SaveFiles();
        std::vector<std::string> states = {ReopenedState(shared)};
        for (const Operation& step : steps) {
            bool result = false;
            CountChanges(step, shared, durability, &result);
            ASSERT_TRUE(result) << "the operation must succeed when nothing fails";
            states.push_back(ReopenedState(shared));
        }
        const auto all = [&](StorageEngine& engine) {
            for (const Operation& step : steps) {
                if (!step(engine)) {
                    return false;
                }
            }
            return true;
        };
        RestoreFiles(before);
        bool result = false;
        const int changes = CountChanges(all, shared, durability, &result);
        ASSERT_GT(changes, 0);
        const auto expect_known = [&](const std::string& state, const std::string& what) {
            const auto found = std::find(states.begin(), states.end(), state);
            EXPECT_NE(found, states.end()) << what << " left:\n" << state << "before:\n" << states.front()
                                           << "after:\n" << states.back();
            return found - states.begin();
        };
        for (int at = 1; at <= changes; ++at) {
            RestoreFiles(before);
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                Faults crash(Faults::Kind::kCrash, at);
                StorageEngine engine;
                engine.SetDurability(durability);
                engine.OpenDatabase(data_path_.c_str(), "CRASH", 0, 0, shared);
                all(engine);
                engine.CloseDatabase();  // the checkpoint: kills land there too
                ::_exit(0);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            expect_known(ReopenedState(shared), "a crash before change " + std::to_string(at));
            // Whatever the crash left is no block for a rebuild.
            StorageEngine rebuilder;
            EXPECT_EQ(rebuilder.Rebuild(data_path_.c_str()), 1) << "after a crash before change " << at;
        }
        for (int at = 1; at <= changes; ++at) {
            RestoreFiles(before);
            bool failed_result = true;
            size_t reached = 0;
            {
                Faults fail(Faults::Kind::kFail, at);
                StorageEngine engine;
                engine.SetDurability(durability);
                ASSERT_EQ(engine.OpenDatabase(data_path_.c_str(), "FAIL", 0, 0, shared), 1);
                for (const Operation& step : steps) {
                    if (!step(engine)) {
                        failed_result = false;
                        break;
                    }
                    ++reached;
                }
                engine.CloseDatabase();
            }
            const std::string state = ReopenedState(shared);
            if (failed_result) {
                // Only a change after the last commit (closing) can fail unseen,
                // and it must change nothing.
                EXPECT_EQ(state, states.back()) << "a failed change " << at << " reported success";
            } else {
                EXPECT_EQ(state, states[reached]) << "failing change " << at
                                                  << " must leave the state before the failed commit";
            }
        }
        RestoreFiles(before);
        bool ok = false;
        CountChanges(all, shared, durability, &ok);
        ASSERT_TRUE(ok);
    }

    // Makes inventory hold items 1 .. until the next item's insert splits the
    // index root (the tree grows a level), or until a page split of
    // `pages_split` pages happens on the next insert.
    int GrowUntilInsertAppends(int pages) {
        Open(engine_, 0);
        int next = 4;
        for (; next < 2000; ++next) {
            const std::map<std::string, std::string> files = SaveFiles();
            const size_t index_size = ReadFileBytes(IndexPath()).size();
            engine_.CloseDatabase();
            Open(engine_, 0);
            EXPECT_TRUE(AddItem(engine_, next));
            engine_.CloseDatabase();
            const size_t grown = (ReadFileBytes(IndexPath()).size() - index_size) / 2720;
            if (static_cast<int>(grown) >= pages) {
                RestoreFiles(files);
                return next;
            }
            Open(engine_, 0);
        }
        engine_.CloseDatabase();
        return -1;
    }
};

TEST_F(CrashSweepTest, InsertWithoutAndWithSplitsIsAllOrNothing) {
    Sweep({[](StorageEngine& e) { return AddItem(e, 4); }});
    // A leaf split: one page appended.
    const int split = GrowUntilInsertAppends(1);
    ASSERT_GT(split, 0);
    Sweep({[split](StorageEngine& e) { return AddItem(e, split); }});
    // A split that reaches an internal root: the tree grows a level again
    // (a leaf page and the root's two halves appended).
    const int deeper = GrowUntilInsertAppends(3);
    ASSERT_GT(deeper, 0);
    Sweep({[deeper](StorageEngine& e) { return AddItem(e, deeper); }});
}

TEST_F(CrashSweepTest, UpdatesOfKeyAndOtherColumnsAndDeleteAreAllOrNothing) {
    Sweep({[](StorageEngine& e) { return SetFields(e, "inventory", "itemno", "2", {{"qty", "7"}}); }});
    Sweep({[](StorageEngine& e) { return SetFields(e, "inventory", "itemno", "2", {{"descr", "renamed"}}); }});
    Sweep({[](StorageEngine& e) { return SetFields(e, "inventory", "itemno", "3", {{"itemno", "33"}}); }});
    Sweep({[](StorageEngine& e) { return DeleteWhere(e, "inventory", "itemno", "1"); }});
}

TEST_F(CrashSweepTest, ASaleIsStoredCommitByCommit) {
    Sweep(SaleSteps());
}

TEST_F(CrashSweepTest, AGroupedSaleIsStoredWholeOrNotAtAll) {
    // Every kill and every failed write leaves the state before the sale or
    // after all of it: never a number issued or stock lowered without the rows.
    Sweep({GroupedSale()});
    Sweep({GroupedSale()}, 1, Durability::kFull);
}

TEST_F(CrashSweepTest, AReplayCutOffIsFinishedByTheNextOpen) {
    const std::map<std::string, std::string> before = SaveFiles();
    bool ok = false;
    CountChanges(GroupedSale(), 0, Durability::kNormal, &ok);
    ASSERT_TRUE(ok);
    const std::string after = ReopenedState();
    RestoreFiles(before);
    // Killed at the first write into the database files themselves (they
    // receive the commit only at the checkpoint of the close): the commit
    // is whole in the log, the files do not have it yet.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        File::SetWriteFaultHook([](const std::string& path, int64_t, size_t) {
            if (IsDatabaseFile(path) && path.find(".qwl") == std::string::npos) {
                ::_exit(0);
            }
            return false;
        });
        StorageEngine engine;
        engine.SetDurability(Durability::kNormal);
        engine.OpenDatabase(data_path_.c_str(), "CRASH", 0, 0, 0);
        GroupedSale()(engine);
        engine.CloseDatabase();
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the kill did not happen in the apply";
    const std::string log_path = root_.File("shop.qwl");
    ASSERT_TRUE(WriteAheadLog::IsPending(data_path_));
    std::map<std::string, std::string> crashed = SaveFiles();
    crashed[log_path] = ReadFileBytes(log_path);
    const auto restore = [&] {
        for (const auto& [path, bytes] : crashed) {
            std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        }
    };
    // The replay of the next open, itself killed before each of its writes.
    int replay_writes = 0;
    {
        restore();
        Faults count(Faults::Kind::kCount, 0);
        StorageEngine engine;
        ASSERT_EQ(engine.OpenDatabase(data_path_.c_str(), "REPLAY", 0, 0, 0), 1);
        engine.CloseDatabase();
        replay_writes = count.Calls();
    }
    ASSERT_GT(replay_writes, 0);
    for (int at = 1; at <= replay_writes; ++at) {
        restore();
        const pid_t replayer = ::fork();
        ASSERT_GE(replayer, 0);
        if (replayer == 0) {
            Faults crash(Faults::Kind::kCrash, at);
            StorageEngine engine;
            engine.OpenDatabase(data_path_.c_str(), "REPLAY", 0, 0, 0);
            ::_exit(0);
        }
        ASSERT_EQ(::waitpid(replayer, &status, 0), replayer);
        EXPECT_EQ(ReopenedState(), after) << "a replay killed before its write " << at;
    }
    platform::RemoveFile(log_path);
    RestoreFiles(before);
}

TEST_F(CrashSweepTest, RebuildIsRecoverableAtEveryPoint) {
    Open(engine_, 0);
    ASSERT_TRUE(SetFields(engine_, "inventory", "itemno", "2", {{"descr", "a longer description"}}));
    ASSERT_TRUE(DeleteWhere(engine_, "inventory", "itemno", "1"));
    ASSERT_TRUE(AddRow(engine_, "invoice_header", {{"invoiceno", "7"}, {"total", "1.00"}}));
    engine_.CloseDatabase();
    const std::string path = data_path_;
    Sweep({[path](StorageEngine& e) {
        e.CloseDatabase();
        return e.Rebuild(path.c_str()) == 1;
    }});
}

TEST_F(CrashSweepTest, SharedModeAndFullDurabilityKeepTheSameRule) {
    Sweep({[](StorageEngine& e) { return AddItem(e, 4); },
           [](StorageEngine& e) { return SetFields(e, "inventory", "itemno", "2", {{"descr", "x"}}); }},
          1, Durability::kFull);
}

TEST_F(CrashSweepTest, CatalogueChangesAreAllOrNothing) {
    Sweep({[](StorageEngine& e) { return e.AppendTable("extra") == 1; },
           [](StorageEngine& e) {
               return e.AppendColumn("inventory", "shelf", 4, 10, 10, 0, 0, 0, 0, 0, nullptr) == 1;
           },
           [](StorageEngine& e) {
               LocationInformation location;
               location.company_name = "Corner Shop";
               return e.SetLocationInformation(location) == 1;
           }});
}

}  // namespace
}  // namespace varnly::engine::testing
