/*
 * Generates the benchmark's rows and workload inputs from a seed and an item count, storing no
 * rows. Table shapes are looked up once, during static initialisation, and set the width of each
 * row. A row builder derives its own generator from the seed, a stream number and the row index,
 * then fills the columns by position, so a batch can start anywhere. Workload inputs use
 * separately seeded generators but the same item range, scancodes and day text, so lookups ask for
 * values the rows can hold. The order of random draws is part of the data: changing it changes the
 * rows.
 */
#include "bench/RetailData.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

#include "model/SchemaTables.h"

namespace varnly::bench {

namespace {

// The two tables exactly as the retail schema declares them.
TableShape SchemaTable(std::string_view name) {
    // The result only views the declared columns through a span, so the declarations must outlive
    // it.
    for (const model::TableDeclaration& table : model::SchemaDeclarations()) {
        if (name == table.name) {
            return {table.name, table.columns};
        }
    }
    // An unknown name gives a null name and no columns. The row builders write to fixed positions,
    // so the names looked up below must exist in the schema.
    return {};
}

const TableShape kInventory = SchemaTable("inventory");
const TableShape kInvoiceDetail = SchemaTable("invoice_detail");
const TableShape kInvoiceHeader = SchemaTable("invoice_header");
const TableShape kIdentityKeys = SchemaTable("identitykeys");

constexpr int kDaysInYear = 365;
constexpr int kLinesPerInvoice = 3;
constexpr int kUpdatedItems = 10000;
constexpr int kUpdateRunLength = 1000;

constexpr std::array<const char*, 16> kQualities = {
    "Classic", "Premium", "Organic", "Deluxe",  "Compact", "Heavy Duty", "Fresh",  "Family",
    "Light",   "Original", "Red",    "blue",    "Green",   "Stainless",  "Cotton", "wooden"};
constexpr std::array<const char*, 20> kGoods = {
    "Coffee Beans", "Paper Towels", "Hand Soap",   "Batteries", "Light Bulb",
    "Notebook",     "Garden Hose",  "Dog Food",    "Olive Oil", "Tea Bags",
    "Shampoo",      "Screwdriver",  "Power Strip", "Bottle",    "Candle",
    "Socks",        "Rice",         "Pasta",       "Cereal",    "Toothpaste"};
constexpr std::array<const char*, 10> kMakes = {"Acme",   "Northfield", "Brightway", "Oakridge",
                                                "Bluestone", "Summit", "Redwood",   "Harbor",
                                                "Pinecrest", "Lakeside"};
constexpr std::array<const char*, 10> kSizes = {"Each",  "6 pack", "12 oz", "1 lb",  "500 ml",
                                                "Large", "Medium", "Small", "1 gal", "10 ct"};
// February has 28 days, so the lengths add up to kDaysInYear.
constexpr std::array<int, 12> kMonthDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// SplitMix64: small, fast and the same on every platform.
class Random {
public:
    explicit Random(uint64_t seed) : state_(seed) {}
    uint64_t Next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Gives 0 to bound - 1. The bound must be positive: zero would divide by zero, and a negative
    // one would become a huge unsigned divisor.
    int Below(int bound) { return static_cast<int>(Next() % static_cast<uint64_t>(bound)); }

private:
    uint64_t state_;
};

// The generator of one row: rows are independent of each other.
Random RowRandom(uint64_t seed, uint64_t stream, int index) {
    // The stream number sits in the top byte, clear of the index, so inventory rows (1), invoice
    // lines (2) and scancodes (3) with the same index start differently. The mixer's first output,
    // not the raw combination, becomes the row's state.
    Random mixer(seed ^ (stream << 56) ^ static_cast<uint64_t>(index));
    return Random(mixer.Next());
}

std::string Money(int cents) {
    char text[32];
    // Cents must not be negative. 1999 gives "19.99" and 5 gives "0.05".
    std::snprintf(text, sizeof text, "%d.%02d", cents / 100, cents % 100);
    return text;
}

std::string Number(long long value) { return std::to_string(value); }

}  // namespace

const TableShape& RetailData::Inventory() { return kInventory; }
const TableShape& RetailData::InvoiceDetail() { return kInvoiceDetail; }
const TableShape& RetailData::InvoiceHeader() { return kInvoiceHeader; }
const TableShape& RetailData::IdentityKeys() { return kIdentityKeys; }

RetailData::RetailData(int item_count, uint64_t seed) : item_count_(item_count), seed_(seed) {}

std::string RetailData::DayText(int day) {
    int month = 0;
    // Takes off whole months until the day falls inside one: day 59 loses 31 and 28, leaving 0 in
    // March, so the text is 20250301. Stopping at month 11 keeps the index inside the array.
    while (month < 11 && day >= kMonthDays[month]) {
        day -= kMonthDays[month];
        ++month;
    }
    char text[32];
    std::snprintf(text, sizeof text, "2025%02d%02d", month + 1, day + 1);
    return text;
}

std::string RetailData::Scancode(int index) const {
    // A stream of its own lets ScanCodes compute an item's code without building the row. Codes
    // are padded to 12 digits and are not checked for duplicates.
    Random random = RowRandom(seed_, 3, index);
    char text[24];
    std::snprintf(text, sizeof text, "%012llu",
                  static_cast<unsigned long long>(random.Next() % 1000000000000ULL));
    return text;
}

void RetailData::InventoryRow(int index, Row& row) const {
    // The columns share this generator, so adding, removing or moving a draw changes the values
    // drawn after it.
    Random random = RowRandom(seed_, 1, index);
    const int item = index + 1;
    const int price = 99 + random.Below(20000);
    char text[64];
    row.resize(kInventory.columns.size());
    row[0] = Number(item);
    row[1] = Number(1 + random.Below(40));
    row[2] = Number(1 + random.Below(200));
    row[3] = Scancode(index);
    std::snprintf(text, sizeof text, "SKU-%07d", item);
    row[4] = text;
    std::snprintf(text, sizeof text, "%s %s %s M%04d", kQualities[random.Below(kQualities.size())],
                  kGoods[random.Below(kGoods.size())], kSizes[random.Below(kSizes.size())],
                  random.Below(10000));
    row[5] = text;
    row[6] = Number(item % 1000);
    row[7] = Money(price);
    // Integer cents round down: a price of 1999 gives 1199, written "11.99". The percentages below
    // work the same way.
    row[8] = Money(price * 6 / 10);
    row[9] = Number(1 + random.Below(50));
    row[10] = kMakes[random.Below(kMakes.size())];
    row[11] = kSizes[random.Below(kSizes.size())];
    row[12] = Money(price);
    row[13] = Money(price * 95 / 100);
    row[14] = Money(price * 90 / 100);
    row[15] = Money(price * 85 / 100);
    row[16] = "0";
    row[17] = "100";
    row[18] = Number(random.Below(501));
    row[19] = "5";
    row[20] = "500";
    row[21] = "10";
    row[22] = Number(1 + random.Below(3));
    std::snprintf(text, sizeof text, "Aisle %d Bay %d", 1 + random.Below(30), 1 + random.Below(12));
    row[23] = text;
    row[24] = "Y";
    row[25] = "N";
    const bool commissionable = random.Below(4) == 0;
    row[26] = commissionable ? "Y" : "N";
    row[27] = commissionable ? "2.50" : "0.00";
    row[28] = "P";
    if (random.Below(3) == 0) {
        std::snprintf(text, sizeof text, "pictures/item%07d.jpg", item);
        row[29] = text;
    } else {
        // The row may still hold text from an earlier batch, so the empty case must clear it.
        row[29].clear();
    }
}

void RetailData::InvoiceLine(int index, Row& row) const {
    Random random = RowRandom(seed_, 2, index);
    const int quantity = 1 + random.Below(5);
    const int price = 99 + random.Below(20000);
    const int total = quantity * price;
    // Lines come in sale order: the day grows with the line number.
    const int day = static_cast<int>(static_cast<int64_t>(index) * kDaysInYear / InvoiceLineCount());
    row.resize(kInvoiceDetail.columns.size());
    row[0] = Number(index / kLinesPerInvoice + 1);
    // Stays within the item numbers InventoryRow assigns, so the line refers to an existing item.
    row[1] = Number(1 + random.Below(item_count_));
    row[2] = Number(1 + random.Below(12));
    row[3] = Number(1 + random.Below(5000));
    row[4] = "0";
    row[5] = DayText(day);
    row[6] = Number(quantity);
    row[7] = "0";
    row[8] = Number(quantity);
    row[9] = Money(price);
    row[10] = "8.25";
    // The same 8.25 percent as the column before, rounded down: a total of 1999 cents gives 164,
    // or "1.64".
    row[11] = Money(total * 825 / 10000);
    row[12] = "0";
    row[13] = "0.00";
    row[14] = Money(total);
    row[15] = row[5];
    row[16] = Number(1 + random.Below(3));
    row[17] = "N";
    row[18] = Number(1 + random.Below(12));
}

void RetailData::InventoryRows(int first, int count, std::vector<Row>& out) const {
    out.resize(static_cast<size_t>(count));
    for (int n = 0; n < count; ++n) {
        InventoryRow(first + n, out[static_cast<size_t>(n)]);
    }
}

void RetailData::InvoiceLines(int first, int count, std::vector<Row>& out) const {
    out.resize(static_cast<size_t>(count));
    for (int n = 0; n < count; ++n) {
        InvoiceLine(first + n, out[static_cast<size_t>(n)]);
    }
}

std::vector<int> RetailData::LookupItems(int count) const {
    // The constant sets this sequence apart from those of ScanCodes and Days. Items can repeat.
    Random random(seed_ ^ 0x10);
    std::vector<int> items;
    for (int n = 0; n < count; ++n) {
        items.push_back(1 + random.Below(item_count_));
    }
    return items;
}

std::vector<std::string> RetailData::ScanCodes(int count) const {
    Random random(seed_ ^ 0x20);
    std::vector<std::string> codes;
    for (int n = 0; n < count; ++n) {
        codes.push_back(Scancode(random.Below(item_count_)));
    }
    return codes;
}

std::vector<std::string> RetailData::Days(int count) const {
    Random random(seed_ ^ 0x30);
    std::vector<std::string> days;
    for (int n = 0; n < count; ++n) {
        days.push_back(DayText(random.Below(kDaysInYear)));
    }
    return days;
}

std::vector<UpdateRun> RetailData::UpdateRuns() const {
    const int updated = std::min(kUpdatedItems, item_count_);
    const int length = std::min(kUpdateRunLength, updated);
    const int runs = updated / length;
    // The stride is at least the run length, so runs never overlap or pass the last item. With
    // 2500 items there are 2 runs and a stride of 1250: 1 to 1000 and 1251 to 2250. The item count
    // must be at least 1, or the divisions fail.
    const int stride = item_count_ / runs;
    std::vector<UpdateRun> out;
    for (int r = 0; r < runs; ++r) {
        const int first = 1 + r * stride;
        out.push_back({first, first + length - 1});
    }
    return out;
}

std::string RetailData::UpdatedQuantity(int round, int item) {
    // Gives 0 to 996. Item 1 gets 7 in round 0 and 20 in round 1; consecutive rounds always differ
    // for an item, so each round writes a new value.
    return Number((item * 7 + round * 13) % 997);
}

}  // namespace varnly::bench
