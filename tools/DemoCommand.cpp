/*
 * Builds a demo database from a parsed command: it creates and opens the database, lays down the
 * schema, fills it, disconnects and prints a summary. Each step needs the one before it, and a
 * failed create, open or fill ends with a message on `err` and status 1.
 */
#include "tools/DemoCommand.h"

#include <unistd.h>

#include "dbaccess/DatabaseConnection.h"
#include "model/Schema.h"
#include "sales/Sale.h"
#include "tools/DemoShop.h"

namespace varnly::tools {

int RunDemo(const ToolCommand& command, std::ostream& out, std::ostream& err) {
    dbaccess::DatabaseConnection connection;
    connection.SetDurability(command.durability);
    // Prefers the connection's own last error text and takes the fallback when that is empty.
    const auto fail = [&](const std::string& fallback) {
        std::string text;
        connection.GetLastErrorText(text);
        err << "qdmtool: " << (text.empty() ? fallback : text) << '\n';
        return 1;
    };
    if (connection.Create(command.database) == 0) return fail("create failed");
    // The process id makes this second argument differ between tools running at once.
    if (connection.OpenDatabase(command.database, "qdmtool-" + std::to_string(::getpid())) == 0) {
        return fail("cannot open " + command.database);
    }
    model::EnsureSchema(connection, true);

    DemoSummary summary;
    std::string error;
    const bool filled = FillDemoShop(connection, command.demo, summary, error);
    // Disconnects before the result is examined, so success and failure both release the database.
    connection.Disconnect();
    if (!filled) {
        err << "qdmtool: " << error << '\n';
        return 1;
    }
    out << "Demo shop written to " << command.database << ":\n"
        << "  " << summary.items << " items and " << summary.group_items << " group items, "
        << summary.customers << " customers, " << summary.employees << " employees\n"
        << "  " << summary.sales << " sales with " << summary.sale_lines << " lines, "
        << summary.purchase_orders << " purchase orders, " << summary.returns << " returns, "
        << summary.layaways << " layaways, " << summary.refunds << " refunds and "
        << summary.credits << " credits from "
        << sales::ShownDate(summary.first_day) << " to " << sales::ShownDate(summary.last_day)
        << "\n"
        << "Log in as " << summary.administrator << " with the password " << summary.password
        << '\n';
    return 0;
}

}  // namespace varnly::tools
