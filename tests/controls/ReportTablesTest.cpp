// The tables of a report grid: names, refusals, cells and totals.

#include <gtest/gtest.h>

#include "controls/ReportTables.h"

namespace varnly::controls {
namespace {

TEST(ReportTables, NamesMatchIgnoringCaseAndBlanksAndRepeatsAreRefused) {
    ReportTables report;
    ASSERT_TRUE(report.AddTable("Sales", "Sales of the day"));
    // Blanks at the ends and case are ignored, so this is the same name as "Sales".
    EXPECT_FALSE(report.AddTable("  SALES ", "again"));
    EXPECT_TRUE(report.AddColumn(" sales", {.name = "Item", .width_share = 70}));
    EXPECT_FALSE(report.AddColumn("Sales", {.name = " ITEM "}));
    EXPECT_FALSE(report.AddColumn("Returns", {.name = "Item"}));
    EXPECT_EQ(report.AddRow("Returns"), -1);

    EXPECT_EQ(report.AddRow("sales"), 0);
    EXPECT_EQ(report.AddRow("SALES"), 1);
    EXPECT_TRUE(report.SetCell("Sales", 1, "item", "Cash"));
    // Rows count from 0, so with two rows index 2 is one past the end.
    EXPECT_FALSE(report.SetCell("Sales", 2, "Item", "x"));
    EXPECT_FALSE(report.SetCell("Sales", 0, "Amount", "x"));
    EXPECT_EQ(report.Cell("Sales", 1, " Item"), "Cash");
    // A cell that exists but was not set reads as empty text; a row out of range gives nullopt, so
    // callers can tell the two apart.
    EXPECT_EQ(report.Cell("Sales", 0, "Item"), "");
    EXPECT_EQ(report.Cell("Sales", -1, "Item"), std::nullopt);
    EXPECT_EQ(report.FindRow("Sales", "Item", "Cash"), 1);
    EXPECT_EQ(report.FindRow("Sales", "Item", "cash"), -1) << "cells compare exactly";
    EXPECT_EQ(report.FindRow("Sales", "Amount", "Cash"), -1);

    // A column added later gives the rows held so far an empty cell.
    ASSERT_TRUE(report.AddColumn("Sales", {.name = "Amount", .totalled = true}));
    EXPECT_TRUE(report.SetCell("Sales", 0, "Amount", "2.50"));
    EXPECT_TRUE(report.SetCell("Sales", 1, "Amount", "$1,000.25"));
    const ReportTable* table = report.FindTable("Sales");
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->HasTotals());
    // The dollar sign and the thousands comma are skipped: 2.50 + 1000.25 = 1002.75. Amount is
    // column 1, counted from 0.
    EXPECT_DOUBLE_EQ(ReportTables::ColumnTotal(*table, 1), 1002.75);

    // Clearing empties the table in place and keeps the table itself, so the pointer fetched above
    // is still good for the checks below.
    ASSERT_TRUE(report.ClearTable("Sales"));
    EXPECT_TRUE(table->columns.empty());
    EXPECT_TRUE(table->rows.empty());
    EXPECT_FALSE(report.ClearTable("Returns"));
}

}  // namespace
}  // namespace varnly::controls
