#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "model/SchemaTables.h"

namespace varnly::bench {

// One column of a benchmark table, declared the same way on both databases:
// a key column in our engine is an index in SQLite.
using ColumnShape = model::ColumnDeclaration;

struct TableShape {
    const char* name = nullptr;
    std::span<const ColumnShape> columns;
};

// One generated row: the values of a table's columns in declaration order, as text.
using Row = std::vector<std::string>;

// A run of consecutive item numbers [first, last] changed together.
struct UpdateRun {
    int first;
    int last;
};

// The deterministic data of the benchmark: an inventory of N items and 10 N
// invoice lines over one year, and the inputs of every workload. Any row can be
// produced on its own, so both databases are loaded with identical rows without
// holding them all in memory.
class RetailData {
public:
    static const TableShape& Inventory();
    static const TableShape& InvoiceDetail();
    // The tables a sale touches besides those two.
    static const TableShape& InvoiceHeader();
    static const TableShape& IdentityKeys();
    // The identity key that numbers invoices, and its value in a new database.
    static constexpr const char* kInvoiceKey = "IDENTITYINVOICENO";
    static constexpr const char* kFirstInvoiceNumber = "500000000";
    // The sale day of the commit_small workload, outside the sales year.
    static constexpr const char* kSaleDay = "20991231";

    explicit RetailData(int item_count, uint64_t seed = 20250101);

    int ItemCount() const { return item_count_; }
    int InvoiceLineCount() const { return item_count_ * 10; }

    // Fills out with `count` rows starting at row `first` (from 0); the rows are
    // reused, so a batch costs no allocation after the first.
    void InventoryRows(int first, int count, std::vector<Row>& out) const;
    void InvoiceLines(int first, int count, std::vector<Row>& out) const;

    // Workload inputs, the same on every call.
    std::vector<int> LookupItems(int count) const;         // random item numbers
    std::vector<std::string> ScanCodes(int count) const;   // scancodes of random items
    std::vector<std::string> Days(int count) const;        // random sale days, YYYYMMDD
    // Up to 10000 items in runs of up to 1000, spread over the inventory.
    std::vector<UpdateRun> UpdateRuns() const;
    // The new currentinventory of an item in the given round of updates.
    static std::string UpdatedQuantity(int round, int item);

    // Day 0 to 364 of the sales year as YYYYMMDD.
    static std::string DayText(int day);

private:
    void InventoryRow(int index, Row& row) const;
    void InvoiceLine(int index, Row& row) const;
    std::string Scancode(int index) const;

    int item_count_;
    uint64_t seed_;
};

}  // namespace varnly::bench
