#pragma once

#include <string>

#include "dbaccess/DatabaseConnection.h"

namespace varnly::tools {

// The size of a demo shop.
struct DemoOptions {
    int items = 200;   // plain items; a few group items come on top
    int days = 30;     // days of history, the last of them today
    unsigned seed = 1;  // the same seed gives the same shop
};

// What was made, for the command to print.
struct DemoSummary {
    std::string administrator = "ADMIN";
    std::string password;  // drawn anew each time, shown once
    int items = 0;
    int group_items = 0;
    int customers = 0;
    int employees = 0;
    int sales = 0;
    int sale_lines = 0;
    int refunds = 0;
    int credits = 0;
    int purchase_orders = 0;
    int returns = 0;
    int layaways = 0;
    std::string first_day;  // YYYYMMDD
    std::string last_day;
};

// Fills a database that has the retail schema with a plausible shop:
// departments, categories, vendors, tax groups with their tax items, items
// with EAN-13 scan codes, prices, costs, vendors and stock, a few group items,
// customers, access codes and employees (among them ADMIN with a fresh
// password), and `days` days of history stored through the same code the
// screens save with: purchase orders with their receipts (and purchases
// rows), sales, returns with and without a receipt, layaways with payments and
// deliveries, refunds and credits. Every item starts with its initial
// inventory and the history moves it, so the stock agrees with the history and
// Rebuild Inventory changes nothing; group items keep no stock of their own.
//
// Returns false with `error` set when a row cannot be written; the database
// then holds what was written until then.
bool FillDemoShop(dbaccess::DatabaseConnection& connection, const DemoOptions& options,
                  DemoSummary& summary, std::string& error);

// The EAN-13 check digit of the first twelve digits of `digits`.
char Ean13CheckDigit(const std::string& digits);

}  // namespace varnly::tools
