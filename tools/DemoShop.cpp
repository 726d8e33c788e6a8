/*
 * Fills an opened database with an invented shop and a day-by-day trading history. The writer runs
 * a fixed chain of steps: master rows come first, because later steps refer to their numbers
 * through the vectors collected on the way. The history then goes from the oldest day to today and
 * stores its documents through the sales and back-office classes instead of writing raw rows. A
 * stock count in memory moves along with the stored one, so that sales stay within what is on the
 * shelf. The data is drawn from one seeded generator, so the order of the draws is part of the
 * result.
 */
#include "tools/DemoShop.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <optional>
#include <random>
#include <utility>
#include <vector>

#include "model/AccessLevelTable.h"
#include "model/CategoriesTable.h"
#include "model/CompanyProfile.h"
#include "model/CustomersTable.h"
#include "model/DepartmentTable.h"
#include "model/EmployeeTable.h"
#include "model/IdentityKeys.h"
#include "model/InventoryGroupsTable.h"
#include "model/InventoryTable.h"
#include "model/ItemSuppliersTable.h"
#include "model/PasswordHash.h"
#include "model/SchemaTables.h"
#include "model/ScopedRecordset.h"
#include "model/SuppliersTable.h"
#include "model/TaxGroupTable.h"
#include "model/TaxItemTable.h"
#include "model/TextNumbers.h"
#include "backoffice/PurchaseOrderStore.h"
#include "sales/CreditsAndRefunds.h"
#include "sales/LayawaySaver.h"
#include "sales/ReturnItemForm.h"
#include "sales/ReturnSaver.h"
#include "sales/SaleSaver.h"

namespace varnly::tools {
namespace {

namespace accesslevel = model::accesslevel;
namespace categories = model::categories;
namespace customers = model::customers;
namespace department = model::department;
namespace employee = model::employee;
namespace inventory = model::inventory;
namespace inventory_groups = model::inventory_groups;
namespace item_suppliers = model::item_suppliers;
namespace suppliers = model::suppliers;
namespace taxgroup = model::taxgroup;
namespace taxitem = model::taxitem;

// Column names (the constants of model/*Table.h, or names read from the
// schema that outlive the row written) and the texts to store in them.
using Values = std::vector<std::pair<std::string_view, std::string>>;

// Deterministic choices from the seed (the standard distributions differ
// between libraries; these do not).
class Dice {
public:
    explicit Dice(unsigned seed) : engine_(seed) {}
    // A whole number from `low` to `high`, both included.
    int Between(int low, int high) {
        // Takes the remainder over the number of values in the range: 150 to 400 holds 251, so a
        // draw of 503 gives 150 + 1 = 151. `high` must not be below `low`, or the divisor becomes
        // zero or wraps round.
        return low + static_cast<int>(engine_() % static_cast<unsigned>(high - low + 1));
    }
    // The draw is 1 to 100, so 0 percent never succeeds and 100 percent always does. One draw is
    // used up either way.
    bool Chance(int percent) { return Between(1, 100) <= percent; }
    template <typename T>
    const T& Pick(const std::vector<T>& from) {
        // `from` must not be empty, since that would ask for the range 0 to -1. The result refers
        // into the vector and is valid only while that element stays in place.
        return from[Between(0, static_cast<int>(from.size()) - 1)];
    }

private:
    // The C++ standard fixes this engine's output sequence, which is what lets a seed repeat the
    // data. Adding, removing or reordering a draw shifts everything drawn after it.
    std::mt19937 engine_;
};

// The day `days_back` days before today, as YYYYMMDD.
std::string DayBefore(int days_back) {
    std::time_t now = std::time(nullptr);
    std::tm day = {};
    localtime_r(&now, &day);
    day.tm_hour = 12;  // away from daylight-saving edges
    // The day may fall below 1 here; mktime brings it back into range along with the month and
    // year. On 3 May, five days back gives day -2, which becomes 28 April.
    day.tm_mday -= days_back;
    std::mktime(&day);
    char text[16];
    std::strftime(text, sizeof text, "%Y%m%d", &day);
    return text;
}

// Takes whole cents, so callers can do their arithmetic in integers; 1999 is handed on as 19.99.
std::string Money(int cents) { return model::StoredMoney(cents / 100.0); }

// A made-up social security number from an employee number (the column is a
// key and may not stay empty).
std::string SocialSecurityNumber(const std::string& employee) {
    char text[16];
    // Uses the last four digits of the number, padded with zeros: employee 12 gives 900-00-0012.
    // The values stay distinct as long as the employee numbers differ in those four digits.
    std::snprintf(text, sizeof text, "900-00-%04lld", model::TextToInteger(employee) % 10000);
    return text;
}

// Writes the shop's master data and history; the first failure stops it.
class DemoWriter {
public:
    // Keeps references to all three arguments, so they must outlive the writer. The summary is
    // filled in step by step and is only partly set after a failure.
    DemoWriter(dbaccess::DatabaseConnection& connection, const DemoOptions& options,
               DemoSummary& summary)
        : connection_(connection), options_(options), summary_(summary), dice_(options.seed) {}

    bool Run() {
        // The chain stops at the first step that returns false. Its order carries the
        // dependencies: employees need access codes, items need tax groups, departments,
        // categories and vendors, kits need items, and the history needs nearly all of them.
        return Company() && AccessCodes() && Employees() && TaxGroups() && Departments() &&
               Categories() && Vendors() && Items() && GroupItems() && Customers() && History();
    }

    const std::string& Error() const { return error_; }

private:
    // What later steps need to know of an item, kept in memory so that sales and orders can be
    // made up without a query here. Prices and rates are held as the texts that were stored.
    struct Item {
        std::string number;
        std::string scan;
        std::string description;
        std::string price;
        std::string tax_group;
        // The running count that orders, sales, returns and layaways move. It stays 0 for a kit,
        // because the counts of its parts are moved instead.
        long long stock = 0;
        std::string cost;
        std::string vendor;
        std::string tax_rate;  // the group's percent, as stored
    };

    bool Fail(std::string text) {
        // Keeps the first message, so a later failure on the way out cannot hide the original
        // cause. The false result lets a caller write `return Fail(...)`.
        if (error_.empty()) error_ = std::move(text);
        return false;
    }

    std::optional<std::string> Number(const std::string& key) {
        // Issues the next number of the counter named by `key`. When the result is empty the error
        // text is already set, so callers just return false.
        auto number = model::NextIdentityNumber(connection_, key);
        if (!number) Fail("cannot issue a number from " + key);
        return number;
    }

    // Adds one row to `table`. `values` must not be empty, because its first column also serves as
    // the filter column.
    bool Insert(std::string_view table, const Values& values) {
        const std::string name(table);
        model::ScopedRecordset rows(connection_);
        // The first column holds an identity number in every caller, and no number equals this
        // text, so the filter is meant to select no existing row before the new one is added.
        if (!rows.Filter(values.front().first, "=", "NEWROW") || !rows.Open(table) ||
            !rows.AddRow()) {
            return Fail("cannot add a row to " + name);
        }
        for (const auto& [column, value] : values) {
            // Stops at the first column that cannot be set and names it in the error; Update is
            // then not reached.
            if (!rows.Set(column, value)) {
                return Fail("cannot set " + name + "." + std::string(column));
            }
        }
        return rows.Update() || Fail("cannot store a row of " + name);
    }

    bool Company() {
        // Starts from the default profile, so that whatever is not assigned below keeps its
        // default.
        model::CompanyProfile profile = model::DefaultCompanyProfile();
        profile.company_name = "Maple Street Hardware";
        profile.address = "418 Maple Street";
        profile.city = "Springfield";
        profile.state = "IL";
        profile.zip_code = "62704";
        profile.telephone = "217-555-0148";
        profile.fax = "217-555-0149";
        profile.email = "store@maplestreet.example";
        return model::SetCompanyProfile(connection_, profile) == model::SaveProfileResult::kSaved ||
               Fail("cannot store the company profile");
    }

    // A manager's code with every permission and a cashier's with the register's.
    bool AccessCodes() {
        std::vector<std::string> permissions;
        // Columns of the access-level table with type 4 and length 1 are taken as permissions. One
        // added to the schema is thus picked up without a change here: granted to MANAGER, and
        // denied to CASHIER unless it is listed below.
        for (const auto& table : model::SchemaDeclarations()) {
            if (std::string_view(table.name) != accesslevel::kTable)
                continue;
            for (const auto& column : table.columns) {
                if (column.type == 4 && column.length == 1) permissions.emplace_back(column.name);
            }
        }
        const std::vector<std::string> cashier = {"ProcessInvoices", "ProcessReturns",
                                                  "ProcessRefunds", "ProcessLayaways",
                                                  "AddCustomers"};
        // The order matters: MANAGER's number lands at index 0 of access_codes_ and CASHIER's at
        // index 1, and Employees() picks by these positions.
        for (const char* code : {"MANAGER", "CASHIER"}) {
            const auto number = Number("IDENTITYACCESSCODENO");
            if (!number) return false;
            Values values = {{accesslevel::kIdentityAccessCodeNo, *number},
                             {accesslevel::kAccessCode, code}};
            for (const std::string& permission : permissions) {
                const bool granted = std::string_view(code) == "MANAGER" ||
                                     std::ranges::find(cashier, permission) != cashier.end();
                // `values` holds a view of the permission's name, not a copy. That works because
                // `permissions` lives until the end of the method, past each Insert.
                values.emplace_back(permission, granted ? "Y" : "N");
            }
            if (!Insert(accesslevel::kTable, values))
                return false;
            access_codes_.push_back(*number);
        }
        return true;
    }

    bool Employees() {
        // The plain password goes into the summary so that the caller can show it; the employee
        // row gets the hash.
        summary_.password = DrawPassword();
        const auto hash = model::HashPassword(summary_.password);
        if (!hash) return Fail("cannot hash the administrator's password");
        const struct {
            const char* first;
            const char* last;
            const char* user;
            bool manager;
        } people[] = {{"Dana", "Whitfield", "ADMIN", true},
                      {"Luis", "Ortega", "LUIS", false},
                      {"Priya", "Raman", "PRIYA", false},
                      {"Tom", "Becker", "TOM", false}};
        for (const auto& person : people) {
            const auto number = Number("IDENTITYEMPLOYEENO");
            if (!number) return false;
            // Only the administrator can log in; the others are salespeople.
            const bool admin = person.manager;
            if (!Insert(employee::kTable,
                        {{employee::kIdentityEmployeeNo, *number},
                         {employee::kFirstName, person.first},
                         {employee::kLastName, person.last},
                         {employee::kSsn, SocialSecurityNumber(*number)},
                         {employee::kActive, "Y"},
                         {employee::kHireDate, DayBefore(400)},
                         {employee::kUserName, admin ? person.user : ""},
                         {employee::kPasswordHash, admin ? *hash : ""},
                         {employee::kIdentityAccessCodeNo, access_codes_[admin ? 0 : 1]},
                         {employee::kLoggedIn, "N"},
                         {employee::kWorksOnCommission, "N"}})) {
                return false;
            }
            // Purchase orders, returns, layaways and sales draw their employee from this list,
            // which includes the administrator.
            employees_.push_back(*number);
        }
        summary_.employees = static_cast<int>(employees_.size());
        return true;
    }

    // Twelve characters from an alphabet without look-alikes, from the
    // system's random source rather than the seed: the data repeats, the
    // password does not.
    static std::string DrawPassword() {
        static constexpr char kAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
        std::random_device source;
        std::string password;
        // sizeof counts the closing null as well, hence the minus one. That leaves 32 characters,
        // and since 32 divides the range of random_device evenly, the remainder favours none of
        // them.
        for (int i = 0; i < 12; ++i) password += kAlphabet[source() % (sizeof kAlphabet - 1)];
        return password;
    }

    bool TaxGroups() {
        const struct {
            const char* name;
            std::vector<std::pair<const char*, const char*>> taxes;
        } groups[] = {{"STATE", {{"State Tax", "6.25"}}},
                      {"STATE+CITY", {{"State Tax", "6.25"}, {"City Tax", "1.75"}}}};
        for (const auto& group : groups) {
            const auto number = Number("IDENTITYSALESTAXNO");
            if (!number) return false;
            double percent = 0;
            for (const auto& [name, rate] : group.taxes) {
                // Adds up the single taxes so that the group row below carries their total: 6.25 +
                // 1.75 gives 8 percent for STATE+CITY. The tax rows and the group row share one
                // number, which ties them together.
                percent += model::TextToNumber(rate);
                if (!Insert(taxitem::kTable, {{taxitem::kIdentitySalesTaxNo, *number},
                                              {taxitem::kTaxName, name},
                                              {taxitem::kPercent, rate}})) {
                    return false;
                }
            }
            if (!Insert(taxgroup::kTable, {{taxgroup::kIdentitySalesTaxNo, *number},
                                           {taxgroup::kGroupName, group.name},
                                           {taxgroup::kPercent, model::StoredMoney(percent)}})) {
                return false;
            }
            // Index 0 is the state tax alone and index 1 state and city together; Items() and
            // GroupItems() rely on these positions.
            tax_groups_.emplace_back(*number, percent);
        }
        return true;
    }

    bool Departments() {
        // Each name must also be a key of kNouns in Items(), where `at` throws for a missing one.
        // The first department is the one the kits are put in.
        for (const char* name : {"Hardware", "Garden", "Kitchen", "Paint", "Electrical"}) {
            const auto number = Number("IDENTITYDEPTNO");
            if (!number || !Insert(department::kTable, {{department::kIdentityDeptNo, *number},
                                                        {department::kDeptDescription, name},
                                                        {department::kManager, "Dana Whitfield"},
                                                        {department::kActive, "Y"}})) {
                return false;
            }
            departments_.emplace_back(*number, name);
        }
        return true;
    }

    bool Categories() {
        // Counts the categories from 1 in list order, separately from the identity number issued
        // for each.
        int n = 0;
        for (const char* name : {"Tools", "Fasteners", "Supplies", "Seasonal", "Lighting"}) {
            const auto number = Number("IDENTITYCATEGORYNO");
            if (!number ||
                !Insert(categories::kTable, {{categories::kIdentityCategoryNo, *number},
                                             {categories::kCategoryType, "Item"},
                                             {categories::kCategoryNumber, std::to_string(++n)},
                                             {categories::kCategoryName, name}})) {
                return false;
            }
            categories_.push_back(*number);
        }
        return true;
    }

    bool Vendors() {
        const char* names[] = {"Northwind Tool Supply", "Prairie Garden Wholesale",
                               "Lakeside Paint Co.", "Brightline Electric"};
        for (const char* name : names) {
            const auto number = Number("IDENTITYSUPPLIERNO");
            if (!number ||
                !Insert(suppliers::kTable, {{suppliers::kIdentitySupplierNo, *number},
                                            {suppliers::kSupplierName, name},
                                            {suppliers::kSupplierAddress, "100 Commerce Drive"},
                                            {suppliers::kSupplierCity, "Peoria"},
                                            {suppliers::kSupplierState, "IL"},
                                            {suppliers::kSupplierZipCode, "61602"},
                                            {suppliers::kSupplierTelephone, "309-555-0100"},
                                            {suppliers::kPaymentTerm, "NET 30"},
                                            {suppliers::kActive, "Y"}})) {
                return false;
            }
            vendors_.push_back(*number);
        }
        return true;
    }

    bool Items() {
        static const std::map<std::string, std::vector<std::string>> kNouns = {
            {"Hardware", {"HAMMER", "WRENCH", "SCREWDRIVER", "PLIERS", "TAPE MEASURE", "SAW"}},
            {"Garden", {"RAKE", "HOSE", "TROWEL", "PLANTER", "SEED MIX", "SPRINKLER"}},
            {"Kitchen", {"KETTLE", "SKILLET", "LADLE", "CUTTING BOARD", "MUG", "GRATER"}},
            {"Paint", {"BRUSH", "ROLLER", "TRAY", "PRIMER", "MASKING TAPE", "DROP CLOTH"}},
            {"Electrical", {"BULB", "EXTENSION CORD", "SWITCH", "OUTLET", "FUSE", "FLASHLIGHT"}},
        };
        const std::vector<std::string> kinds = {"BASIC", "PRO", "COMPACT", "HEAVY", "DELUXE",
                                                "MINI", "CLASSIC", "SMART"};
        for (int i = 0; i < options_.items; ++i) {
            const auto& [dept, dept_name] = departments_[i % departments_.size()];
            const auto& nouns = kNouns.at(dept_name);
            // The three parts change at different speeds: the department with each item, the noun
            // every 5 items and the kind every 30. Index 37 is in department 37 % 5 = 2 (Kitchen),
            // takes noun 7 % 6 = 1 and kind 1, and becomes PRO SKILLET 38. The number at the end
            // keeps each description distinct.
            const std::string description =
                kinds[(i / 30) % kinds.size()] + " " + nouns[(i / 5) % nouns.size()] + " " +
                std::to_string(i + 1);
            const int price_cents = dice_.Between(1, 99) * 100 - 1;  // x.99
            // Cost is 45 to 65 percent of the price, rounded down to the cent: 1999 at 50 percent
            // gives 999.
            const int cost_cents = price_cents * dice_.Between(45, 65) / 100;
            // Opening stock grows by 3 units for each day of history, because a longer history
            // sells more. With 30 days it lies between 240 and 490.
            const long long stock = dice_.Between(150, 400) + options_.days * 3;
            const auto& [tax_group, percent] = tax_groups_[dice_.Chance(70) ? 0 : 1];
            if (!AddItem(description.substr(0, 40), Money(price_cents), Money(cost_cents),
                         dept, tax_group, std::to_string(stock), "N")) {
                return false;
            }
            // AddItem() appends the entry with a stock of 0 and without cost, vendor or rate. They
            // are filled in here while the entry is still the last one.
            items_.back().stock = stock;
            items_.back().cost = Money(cost_cents);
            items_.back().vendor = vendors_[i % vendors_.size()];
            items_.back().tax_rate = model::StoredMoney(percent);
            if (!Insert(item_suppliers::kTable,
                        {{item_suppliers::kIdentityItemNo, items_.back().number},
                         {item_suppliers::kIdentitySupplierNo, vendors_[i % vendors_.size()]},
                         {item_suppliers::kSupplierItemName, "V-" + items_.back().number},
                         {item_suppliers::kPrice, Money(cost_cents)},
                         {item_suppliers::kDiscontinued, "N"}})) {
                return false;
            }
        }
        // Taken before GroupItems() appends the kits, so the figure covers plain items only.
        summary_.items = static_cast<int>(items_.size());
        return true;
    }

    bool AddItem(const std::string& description, const std::string& price,
                 const std::string& cost, const std::string& dept, const std::string& tax_group,
                 const std::string& stock, const char* group) {
        // Serves plain items and kits alike: it issues the number, builds the scan code, stores
        // the row and appends the entry that callers then reach through items_.back().
        const auto number = Number("IDENTITYITEMNO");
        if (!number) return false;
        // Builds the twelve digits that stand before the check digit: 200 and the number padded to
        // nine places, so item 57 gives 200000000057. The min keeps the padding from dropping
        // below zero for a number longer than nine digits.
        std::string scan = "200" + std::string(9 - std::min<size_t>(9, number->size()), '0') + *number;
        scan += Ean13CheckDigit(scan);
        // A braced list is evaluated from left to right, so the draw for the category comes before
        // the one for the vendor whichever compiler is used. Initial and current inventory start
        // out equal.
        if (!Insert(inventory::kTable, {{inventory::kIdentityItemNo, *number},
                                        {inventory::kIdentityDeptNo, dept},
                                        {inventory::kIdentityCategoryNo, dice_.Pick(categories_)},
                                        {inventory::kScanCode, scan},
                                        {inventory::kItemNumber, *number},
                                        {inventory::kItemDescription, description},
                                        {inventory::kUnitPrice, price},
                                        {inventory::kUnitCost, cost},
                                        {inventory::kLastVendorNo, dice_.Pick(vendors_)},
                                        {inventory::kInitialInventory, stock},
                                        {inventory::kCurrentInventory, stock},
                                        {inventory::kMinQuantity, "10"},
                                        {inventory::kMaxQuantity, "500"},
                                        {inventory::kIdentitySalesTaxNo, tax_group},
                                        {inventory::kActive, "Y"},
                                        {inventory::kGroupItem, group},
                                        {inventory::kCommissionable, "N"}})) {
            return false;
        }
        items_.push_back({*number, scan, description, price, tax_group, 0});
        return true;
    }

    // Kits of two or three plain items sold as one. They keep no stock of
    // their own: a sale lowers their components'.
    bool GroupItems() {
        // Each kit uses up to three neighbouring items of its own, so a third of the items limits
        // the count: 2 items give no kit, 10 give 3, and 15 or more give 5.
        const int kits = std::min(5, static_cast<int>(items_.size()) / 3);
        const size_t plain = items_.size();
        for (int k = 0; k < kits; ++k) {
            // Kit k starts at index 3k and takes one of that item and two of the next; when k is
            // even, one of the third is added. Kit 1 uses items 3 and 4, kit 2 uses 6, 7 and 8, so
            // no two kits share a part.
            std::vector<std::pair<size_t, int>> parts = {
                {static_cast<size_t>(3 * k), 1}, {static_cast<size_t>(3 * k + 1), 2}};
            if (k % 2 == 0) parts.emplace_back(3 * k + 2, 1);
            int price = 0;
            for (const auto& [part, quantity] : parts) {
                // The price is held as text, so it is read back and turned into cents. Adding 0.5
                // before the cast rounds to the nearest cent; plain truncation could turn 19.99
                // into 1998.
                price += static_cast<int>(model::TextToNumber(items_[part].price) * 100 + 0.5) *
                         quantity;
            }
            // Integer arithmetic rounds down at each step: one part at 999 and two at 1499 add up
            // to 3997 cents, which gives a kit price of 3597 and a cost of 1978.
            price = price * 9 / 10;  // a kit sells for less than its parts
            if (!AddItem("STARTER KIT " + std::to_string(k + 1), Money(price),
                         Money(price * 55 / 100), departments_[0].first, tax_groups_[0].first,
                         "0", "Y")) {
                return false;
            }
            for (const auto& [part, quantity] : parts) {
                if (!Insert(inventory_groups::kTable,
                            {{inventory_groups::kIdentityGroupNo, items_.back().number},
                             {inventory_groups::kIdentityItemNo, items_[part].number},
                             {inventory_groups::kQuantity, std::to_string(quantity)}})) {
                    return false;
                }
            }
            // Kits lie behind the plain items in items_, so indexes 0 to options_.items - 1 remain
            // the plain ones that later steps draw from. With 50 items the first kit is entry 50.
            kits_.push_back({items_.size() - 1, parts});
        }
        summary_.group_items = kits;
        (void)plain;
        return true;
    }

    bool Customers() {
        const char* first[] = {"Ann", "Ben", "Carla", "Dev", "Elena", "Frank", "Grace", "Hal",
                               "Ines", "Jon", "Kim", "Leo"};
        const char* last[] = {"Archer", "Baker", "Chen", "Diaz", "Evans", "Fischer", "Gray",
                              "Hughes", "Ito", "Jensen", "Kowal", "Lund"};
        // One customer for every ten items, but at least six, so that the history has someone to
        // pick: 50 items give 6 customers and 200 give 20.
        const int count = std::max(6, options_.items / 10);
        for (int i = 0; i < count; ++i) {
            const auto number = Number("IDENTITYCUSTOMERNO");
            if (!number) return false;
            const std::string fname = first[i % 12];
            // A step of 7 shares no factor with 12, so each full block of twelve customers goes
            // through all the last names once. The i / 12 shift changes the pairing in the next
            // block: index 0 gets last name 0, while index 12, with the same first name, gets (84
            // + 1) % 12 = 1.
            const std::string lname = last[(i * 7 + i / 12) % 12];
            if (!Insert(customers::kTable,
                        {{customers::kIdentityCustomerNo, *number},
                         {customers::kCustomerName, fname + " " + lname},
                         {customers::kCustomerFname, fname},
                         {customers::kCustomerLname, lname},
                         {customers::kCustomerAddress, std::to_string(10 + i * 3) + " Oak Lane"},
                         {customers::kCustomerCity, "Springfield"},
                         {customers::kCustomerState, "IL"},
                         {customers::kCustomerZipCode, "62704"},
                         {customers::kCustomerTelephone, "217-555-" + std::to_string(1000 + i)},
                         {customers::kInitialBalance, "0.00"},
                         {customers::kCustomerBalance, "0.00"},
                         {customers::kTaxExempt, i % 9 == 8 ? "Y" : "N"},
                         {customers::kActive, "Y"}})) {
                return false;
            }
            // The flag kept here is the reverse of the stored tax-exempt column: indexes 8, 17, 26
            // and so on are exempt. Sale() copies it straight into the sale.
            customers_.push_back({*number, fname + " " + lname, i % 9 != 8});
        }
        summary_.customers = count;
        return true;
    }

    bool History() {
        // Today counts as one of the days, so 30 days begin 29 days ago.
        summary_.first_day = DayBefore(options_.days - 1);
        summary_.last_day = DayBefore(0);
        // Runs from the oldest day to the newest, so that a return finds only invoices already
        // stored and goods received on one day can be sold on the next.
        for (int back = options_.days - 1; back >= 0; --back) {
            const std::string day = DayBefore(back);
            // A day whose distance from today is a multiple of three orders without a draw, since
            // || then skips Chance(); the others order one time in five. Orders come before the
            // sales, so the goods can go out the same day.
            if ((back % 3 == 0 || dice_.Chance(20)) && !PurchaseOrder(day)) return false;
            // The number of attempts follows the size of the range: 200 items give 25 to 35 a day.
            // An attempt that finds no stock stores nothing.
            const int sales = std::max(1, options_.items / 8) + dice_.Between(0, 10);
            for (int s = 0; s < sales; ++s) {
                if (!Sale(day)) return false;
            }
            // In these lines a failed draw merely skips the event, while a failed save ends the
            // history. The day's sales are already listed by now, so a return may concern an
            // invoice of the same day.
            if (dice_.Chance(50) && !Return(day)) return false;
            if (dice_.Chance(60) && !Layaway(day)) return false;
            if (dice_.Chance(40) && !Refund(day)) return false;
            if (dice_.Chance(25) && !Credit(day)) return false;
        }
        return true;
    }

    // Moves the demo's own count of an item's stock the way AdjustInventory
    // moves the stored one: a kit moves its parts.
    void Move(const std::string& number, long long delta) {
        // Kits are looked up first, and a match returns before the plain items are searched. One
        // returned kit that holds two of a part raises that part by 2; a number found in neither
        // list changes nothing.
        for (const Kit& kit : kits_) {
            if (items_[kit.item].number != number) continue;
            for (const auto& [part, count] : kit.parts) items_[part].stock += delta * count;
            return;
        }
        for (Item& item : items_) {
            if (item.number == number) item.stock += delta;
        }
    }

    // Goods from one vendor: every third day and now and then, two to four of
    // its items ordered and received (one line sometimes only in part), and
    // now and then a receipt corrected downwards on a second save the same
    // day, as the Purchase Order screen stores it.
    bool PurchaseOrder(const std::string& day) {
        const std::string& vendor = dice_.Pick(vendors_);
        std::vector<size_t> supplied;
        // Looks through the plain items only, since kits have no vendor and are not ordered.
        for (size_t i = 0; i < static_cast<size_t>(options_.items); ++i) {
            if (items_[i].vendor == vendor) supplied.push_back(i);
        }
        // Not a failure: vendors are dealt out to the items in turn, so with fewer than four items
        // one of them supplies nothing.
        if (supplied.empty()) return true;
        backoffice::PurchaseOrder order;
        order.order_date = day;
        order.supplier_number = vendor;
        const int count = static_cast<int>(supplied.size());
        // Takes neighbouring entries from a random start and wraps round at the end. Because there
        // are no more lines than supplied items, no item comes up twice: 5 items, start 3 and 4
        // lines give entries 3, 4, 0 and 1.
        const int lines = std::min(dice_.Between(2, 4), count);
        const int first = dice_.Between(0, count - 1);
        for (int l = 0; l < lines; ++l) {
            const Item& item = items_[supplied[(first + l) % count]];
            // Orders go in sixes, from 12 to 36. A short receipt is half of that and still whole,
            // because a multiple of six is even: 18 ordered, 9 received.
            const int ordered = 6 * dice_.Between(2, 6);
            const int received = dice_.Chance(80) ? ordered : ordered / 2;
            order.lines.push_back({item.number, item.description, std::to_string(ordered),
                                   std::to_string(received), item.cost, item.tax_group, "0"});
        }
        backoffice::PurchaseOrderStore store(connection_, dice_.Pick(employees_));
        // The first save and the correction go through the same store and the same order object,
        // so the store is closed only after the possible second save.
        const auto save = [&]() {
            if (store.Save(order, day) == backoffice::PurchaseOrderStore::SaveResult::kSaved) {
                return true;
            }
            // Failure() can be null when the save stored nothing, hence the second text.
            return Fail("cannot store a purchase order of " + day + ": " +
                        (store.Failure() ? store.Failure()->text : "nothing to store"));
        };
        if (!save()) return false;
        if (dice_.Chance(25)) {
            // Takes two units off the first line. The smallest receipt is half of 12, so 6 becomes
            // 4 and the quantity stays above zero.
            auto& first = order.lines.front().received_quantity;
            first = std::to_string(model::TextToInteger(first) - 2);
            if (!save()) return false;
        }
        store.Close();
        // The count in memory moves only now, by the final quantities, so a correction is not
        // counted twice: a receipt of 12 lowered to 10 adds 10.
        for (const auto& line : order.lines) {
            Move(line.item_number, model::TextToInteger(line.received_quantity));
        }
        ++summary_.purchase_orders;
        return true;
    }

    // A customer brings back one unit of something bought on an earlier
    // invoice (taken through the return screen's item form, so with the sold
    // price, rate and share of the discount), and sometimes an item bought
    // elsewhere without a receipt.
    bool Return(const std::string& day) {
        // Nothing has been sold yet, and Pick() needs a list that is not empty.
        if (invoices_.empty()) return true;
        sales::ReturnInvoice invoice;
        const std::string& number = dice_.Pick(invoices_);
        sales::ReturnItemForm receipt(connection_, true);
        // The form says which items of the invoice can be returned. An empty list is no failure;
        // the method goes on to the return without a receipt.
        const auto offered = receipt.LeaveInvoice(number).descriptions;
        if (!offered.empty()) {
            receipt.ChooseItem(dice_.Pick(offered));
            const auto accepted = receipt.Accept("1");
            // Accept() can also give an outcome other than a line. Such an item is left off the
            // return, and the run goes on.
            if (const auto* line = std::get_if<sales::ReturnLine>(&accepted)) {
                invoice.lines.push_back(*line);
            }
        }
        if (dice_.Chance(30)) {
            // No invoice is entered in this form. The item is chosen by its description, which is
            // enough because each plain item has one of its own.
            sales::ReturnItemForm without(connection_, false, invoice.lines);
            without.ChooseItem(items_[dice_.Between(0, options_.items - 1)].description);
            const auto accepted = without.Accept("1");
            if (const auto* line = std::get_if<sales::ReturnLine>(&accepted)) {
                invoice.lines.push_back(*line);
            }
        }
        if (invoice.lines.empty()) return true;  // everything already came back
        if (dice_.Chance(50)) {
            const Customer& customer = dice_.Pick(customers_);
            invoice.customer_number = customer.number;
            invoice.customer_name = customer.name;
        }
        invoice.modified = true;
        sales::ReturnSaver saver(connection_, dice_.Pick(employees_), day);
        if (saver.Save(invoice) != sales::ReturnSaver::Result::kStored) {
            return Fail("cannot store a return of " + day + ": " +
                        (saver.Failure() ? saver.Failure()->text : "nothing to store"));
        }
        // Runs after the return has been stored, so that the count in memory follows the database.
        // Each line was accepted with a quantity of 1, hence the fixed amount.
        for (const auto& line : invoice.lines) Move(line.identityitemno, 1);
        ++summary_.returns;
        return true;
    }

    // A customer puts one or two items on layaway, pays part in one or two
    // payments (one of them sometimes deleted again) and takes some goods
    // home at once when the shelf has them.
    bool Layaway(const std::string& day) {
        const Customer& customer = dice_.Pick(customers_);
        sales::Layaway layaway;
        layaway.customer_number = customer.number;
        // Customers() joins first and last name with a single space and neither part holds one, so
        // a split at the first space gives both back.
        const size_t space = customer.name.find(' ');
        layaway.customer_first_name = customer.name.substr(0, space);
        layaway.customer_last_name = customer.name.substr(space + 1);
        double total = 0;
        const int lines = dice_.Between(1, 2);
        for (int l = 0; l < lines; ++l) {
            // A reference, because delivered goods are taken off this entry; a second line for the
            // same item then sees what the first one left.
            Item& item = items_[dice_.Between(0, options_.items - 1)];
            const int quantity = dice_.Between(1, 3);
            // Delivers no more than the quantity and no more than the shelf holds: with 1 in stock
            // and a draw of 3, one unit goes home. When nothing is delivered, the line gets an
            // empty text instead of 0.
            const long long delivered =
                dice_.Chance(60) ? std::min<long long>(item.stock, dice_.Between(1, quantity)) : 0;
            item.stock -= delivered;
            layaway.items.push_back({item.number, item.description, std::to_string(quantity),
                                     delivered > 0 ? std::to_string(delivered) : "",
                                     item.price, item.tax_rate});
            total += quantity * model::TextToNumber(item.price);
        }
        const std::string employee = dice_.Pick(employees_);
        const char* types[] = {"Cash", "Check", "Visa"};
        const int payments = dice_.Between(1, 2);
        // A total of 50.00 with draws of 30 and 40 gives payments of 1500 and 2000 cents. Two
        // payments together come to 80 percent at most.
        for (int p = 0; p < payments; ++p) {
            // Each payment a tenth to four tenths of the total: never more than
            // the balance.
            const int cents =
                std::max(1, static_cast<int>(total * 100) * dice_.Between(10, 40) / 100);
            // Only the second payment can get N, so at least one stays at Y. For the first, &&
            // stops before the draw, so it uses none here.
            layaway.payments.push_back({day, Money(cents), types[dice_.Between(0, 2)], employee,
                                        p == 1 && dice_.Chance(30) ? "N" : "Y"});
        }
        if (sales::LayawaySaver(connection_, employee, day).Save(layaway) !=
            sales::LayawaySaver::Result::kStored) {
            return Fail("cannot store a layaway of " + day);
        }
        ++summary_.layaways;
        return true;
    }

    bool Sale(const std::string& day) {
        sales::Sale sale;
        sale.order_date = day;
        sale.employee_number = dice_.Pick(employees_);
        // Used when no customer is drawn, which is the case for about 70 percent of the sales.
        sale.customer_number = "0";
        if (dice_.Chance(30)) {
            const Customer& customer = dice_.Pick(customers_);
            sale.customer_number = customer.number;
            sale.customer_name = customer.name;
            sale.taxable = customer.taxable;
        }
        const int lines = dice_.Between(1, 4);
        // A call adds nothing when the stock is short, so one to four attempts can end in fewer
        // lines or in none.
        for (int l = 0; l < lines; ++l) AddLine(sale);
        if (sale.lines.empty()) return true;  // the shelves are bare: no sale
        sale.modified = true;

        // Cash stands in the list twice and so comes up half of the time. The temporary vector
        // lasts until the end of the statement, by which time the pointer has been copied out.
        const char* method = dice_.Pick(std::vector<const char*>{"Cash", "Cash", "Check", "Visa"});
        sales::SaleSaver saver(connection_, sale.employee_number);
        // The saver asks for payment through this callback. The answer is for exactly the amount
        // requested, so totals and tax need not be worked out here.
        const auto result = saver.Save(sale, [method](const sales::PaymentRequest& request) {
            return std::optional<sales::Payment>(
                sales::Payment{request.amount, method, "", ""});
        });
        if (result != sales::SaleSaver::Result::kStored) {
            return Fail("cannot store a sale of " + day + ": " +
                        (saver.Failure() ? saver.Failure()->text : std::string("nothing to store")));
        }
        ++summary_.sales;
        summary_.sale_lines += static_cast<int>(sale.lines.size());
        // The order number is not set above, so it is read only after the save. Return() draws its
        // receipts from this list.
        invoices_.push_back(sale.order_number);
        return true;
    }

    // A line of a plain item or a kit, when the stock allows it.
    void AddLine(sales::Sale& sale) {
        const int quantity = dice_.Between(1, 3);
        size_t index = 0;
        // Lists what the shelf must give: a plain item needs itself, a kit each of its parts times
        // the quantity, so two kits with two of a part need 4 of it.
        std::vector<std::pair<size_t, int>> needs;
        if (!kits_.empty() && dice_.Chance(8)) {
            const Kit& kit = dice_.Pick(kits_);
            index = kit.item;
            for (const auto& [part, count] : kit.parts) needs.emplace_back(part, count * quantity);
        } else {
            index = static_cast<size_t>(dice_.Between(0, options_.items - 1));
            needs.emplace_back(index, quantity);
        }
        // All parts are checked before any is taken, so a kit that lacks one part adds no line and
        // leaves the counts as they were.
        for (const auto& [part, count] : needs) {
            if (items_[part].stock < count) return;
        }
        for (const auto& [part, count] : needs) items_[part].stock -= count;
        const Item& item = items_[index];
        // About one line in ten gets 10 percent off; the others carry an explicit 0.
        const int discount = dice_.Chance(10) ? 10 : 0;
        sale.lines.push_back(sales::MakeSaleLine({.item_number = item.number,
                                                  .scan_code = item.scan,
                                                  .description = item.description,
                                                  .quantity = std::to_string(quantity),
                                                  .unit_price = item.price,
                                                  .tax_group = item.tax_group,
                                                  .tax_rate = "0",
                                                  .discount_percent = std::to_string(discount),
                                                  .salesperson = dice_.Pick(employees_)}));
    }

    bool Refund(const std::string& day) {
        const Customer& customer = dice_.Pick(customers_);
        // The result holds a failure, and an empty one means success. The braced list fixes the
        // order of the draws: amount (5.00 to 50.00), reason, check or not, transaction number.
        const auto failed = sales::IssueRefund(
            connection_, {.customer_number = customer.number,
                          .date = day,
                          .amount = Money(dice_.Between(500, 5000)),
                          .reason = dice_.Chance(50) ? "Damaged in box" : "Overcharged",
                          .by_check = dice_.Chance(50),
                          .transaction_number = std::to_string(dice_.Between(1000, 9999))});
        if (failed) return Fail("cannot store a refund: " + failed->text);
        ++summary_.refunds;
        return true;
    }

    bool Credit(const std::string& day) {
        const Customer& customer = dice_.Pick(customers_);
        // Works like the refund, with 2.00 to 25.00 and a fixed reason, so the amount is the only
        // draw in this list.
        const auto failed = sales::IssueCredit(
            connection_, {.customer_number = customer.number,
                          .date = day,
                          .amount = Money(dice_.Between(200, 2500)),
                          .reason = "Store credit"});
        if (failed) return Fail("cannot store a credit: " + failed->text);
        ++summary_.credits;
        return true;
    }

    struct Customer {
        std::string number;
        std::string name;
        bool taxable = true;
    };
    // Refers to entries of items_ by index, not by pointer, because items_ grows while kits are
    // being added and its storage may move.
    struct Kit {
        size_t item = 0;
        std::vector<std::pair<size_t, int>> parts;  // component index, quantity
    };

    dbaccess::DatabaseConnection& connection_;
    const DemoOptions& options_;
    DemoSummary& summary_;
    Dice dice_;
    std::string error_;
    std::vector<std::string> access_codes_;
    std::vector<std::string> employees_;
    std::vector<std::pair<std::string, double>> tax_groups_;
    std::vector<std::pair<std::string, std::string>> departments_;
    std::vector<std::string> categories_;
    std::vector<std::string> vendors_;
    std::vector<Item> items_;
    std::vector<Kit> kits_;
    std::vector<Customer> customers_;
    std::vector<std::string> invoices_;  // every sale stored, for returns with a receipt
};

}  // namespace

// Weights the digits 1 and 3 in turn from the left and returns the digit that brings the sum to a
// multiple of ten: 200000000057 gives 2 + 5 + 3 * 7 = 28, so the result is 2. It reads at most
// twelve characters, which must be decimal digits.
char Ean13CheckDigit(const std::string& digits) {
    int sum = 0;
    for (size_t i = 0; i < 12 && i < digits.size(); ++i) {
        sum += (digits[i] - '0') * (i % 2 == 0 ? 1 : 3);
    }
    // The outer remainder turns a 10 into 0 when the sum is already a multiple of ten.
    return static_cast<char>('0' + (10 - sum % 10) % 10);
}

bool FillDemoShop(dbaccess::DatabaseConnection& connection, const DemoOptions& options,
                  DemoSummary& summary, std::string& error) {
    // The steps rely on both limits: without items the draws over them would have an empty range,
    // and without days the first day would lie after the last.
    if (options.items < 1 || options.days < 1) {
        error = "--items and --days must be at least 1";
        return false;
    }
    DemoWriter writer(connection, options, summary);
    if (writer.Run()) return true;
    error = writer.Error();
    // Rows stored by the steps before the failure are not removed here; the caller gets the text
    // of the first error.
    return false;
}

}  // namespace varnly::tools
