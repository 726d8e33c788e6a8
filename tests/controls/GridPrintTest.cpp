// Printing a grid to a PDF file, read back with pdftotext.

#include <QApplication>
#include <QFile>

#include <gtest/gtest.h>

#include "GridDatabase.h"
#include "GridTestSupport.h"
#include "TempRoot.h"
#include "WidgetDriver.h"
#include "model/CompanyProfile.h"
#include "ui/ScriptedMessageService.h"

namespace varnly::controls::testing {
namespace {

using varnly::testing::PdfText;

// Prints grids through a scripted message service that stands in for the print dialog, then checks
// the text extracted from the resulting PDF. Each test scripts the answer first (a PDF path or a
// cancel), calls Print, and only then reads the file. One test binds the grid to a database and
// sets a company header; the other fills the grid by hand and sets none. The scoped member takes
// messages by reference, so messages has to be declared before it to outlive it.
class GridPrinting : public ::testing::Test {
protected:
    QString Pdf(const char* name) { return QString::fromStdString(root.File(name)); }

    varnly::testing::TempRoot root;
    ui::ScriptedMessageService messages;
    ui::ScopedMessageService scoped{messages};
};

TEST_F(GridPrinting, BoundGridPrintsEveryRowUnderTheCompanyHeaderOnEachPage) {
    constexpr int kRows = 150;
    GridDatabase db(kRows);
    model::CompanyProfile profile = model::DefaultCompanyProfile();
    profile.company_name = "Corner Hardware";
    profile.address = "12 Mill Road";
    profile.city = "Oak Ridge";
    profile.state = "TN";
    profile.zip_code = "37830";
    profile.telephone = "217-555-0100";
    // The profile is stored first and read back below, so the header that gets printed has been
    // through the database.
    ASSERT_EQ(model::SetCompanyProfile(db.Connection(), profile), model::SaveProfileResult::kSaved);

    GridOwner owner;
    DataGrid& grid = *owner.grid;
    grid.AddColumn({.name = "itemno",
                    .title = QStringLiteral("Item#"),
                    .width = 80,
                    .alignment = kAlignRight,
                    .kind = kGridNumber});
    // The line break splits the title in the grid, but the printed title is expected on one line
    // as "Item Name".
    grid.AddColumn({.name = "itemname", .title = QStringLiteral("Item\nName"), .width = 200});
    grid.AddColumn({.name = "added", .title = QStringLiteral("Added"), .kind = kGridDate});
    grid.AddColumn({.name = "groupcode",
                    .title = QStringLiteral("Group"),
                    .width = 150,
                    .kind = kGridLookup});
    // The lookup names a column, so that column is added first. The cells hold group codes, while
    // the print must show names such as GROUP ONE.
    grid.SetLookup("groupcode", "gridgroups", "groupcode", "groupname", 0);
    // The id identifies the opened rows on this connection, so Bind has to get the same
    // connection.
    const int id = db.OpenAll("griditems");
    ASSERT_TRUE(grid.Bind(db.Connection(), id));
    const auto header = model::GetCompanyProfile(db.Connection());
    ASSERT_TRUE(header.has_value());
    grid.SetPrintHeader(*header);

    const QString pdf = Pdf("items.pdf");
    // The answer must be in place before Print asks for it.
    messages.PrintToPdf(pdf);
    ASSERT_TRUE(grid.Print(false, false));
    ASSERT_EQ(messages.Requests().size(), 1u);
    EXPECT_EQ(messages.Last()->kind, ui::ScriptedMessageService::Kind::Print);
    EXPECT_FALSE(messages.Last()->printOptions.pageRanges);
    EXPECT_FALSE(messages.Last()->printOptions.printToFile);

    const QString text = PdfText(pdf);
    ASSERT_FALSE(text.isEmpty());
    if (qEnvironmentVariableIsSet("GRID_PRINT_DUMP")) fprintf(stderr, "%s\n", qPrintable(text));
    // pdftotext ends each page with a form feed, so counting them gives the number of pages.
    const int pages = text.count(QLatin1Char('\f'));
    EXPECT_GE(pages, 2);
    // A count equal to the number of pages means the header is printed once on each page, not just
    // on the first.
    EXPECT_EQ(text.count(QStringLiteral("Corner Hardware")), pages);
    EXPECT_EQ(text.count(QStringLiteral("Oak Ridge,TN: 37830")), pages);
    EXPECT_EQ(text.count(QStringLiteral("217-555-0100")), pages);
    EXPECT_TRUE(text.contains(QStringLiteral("12 Mill Road")));
    EXPECT_TRUE(text.contains(QStringLiteral("Item Name")));
    // The first, a middle and the last row show that no page was dropped at either end or between.
    for (int row : {1, 75, kRows}) {
        EXPECT_TRUE(text.contains(QString::fromStdString(GridDatabase::ItemName(row, kRows))))
            << row;
    }
    EXPECT_TRUE(text.contains(QStringLiteral("02/02/2003")));  // dates as shown
    EXPECT_TRUE(text.contains(QStringLiteral("GROUP ONE")));   // lookups as shown
}

TEST_F(GridPrinting, UnboundGridWithoutCompanyNamePrintsThePlaceholders) {
    GridOwner owner;
    DataGrid& grid = *owner.grid;
    grid.AddColumn({.name = "code", .title = QStringLiteral("Code")});
    grid.AddColumn({.name = "amount",
                    .title = QStringLiteral("Amount"),
                    .alignment = kAlignRight,
                    .kind = kGridNumber});

    // No rows: nothing printed, no dialog.
    EXPECT_FALSE(grid.Print(false, false));
    // Cells hold stored Windows-1252 bytes: "Ærø" and "QUÉBEC".
    for (const char* code : {"ALPHA", "BRAVO", "\xC6r\xF8", "QU\xC9" "BEC"}) {
        // The new row becomes the current one, and SetValue writes to the current row, so AddRow
        // has to come first.
        grid.AddRow();
        grid.SetValue("code", code);
        grid.SetValue("amount", "12.50");
    }
    // A cancelled dialog makes Print return false. The rows are still there afterwards, so the
    // same call succeeds once a PDF path is scripted.
    messages.CancelPrint();
    EXPECT_FALSE(grid.Print(false, true));
    const QString pdf = Pdf("unbound.pdf");
    messages.PrintToPdf(pdf);
    ASSERT_TRUE(grid.Print(false, true));
    const QString text = PdfText(pdf);
    // No print header was set on this grid, so placeholder text takes the place of the company's
    // name and address.
    EXPECT_TRUE(text.contains(QStringLiteral("Company Name")));
    EXPECT_TRUE(text.contains(QStringLiteral("Address")));
    EXPECT_TRUE(text.contains(QStringLiteral("ALPHA")));
    EXPECT_TRUE(text.contains(QStringLiteral("BRAVO")));
    EXPECT_TRUE(text.contains(QStringLiteral("\u00C6r\u00F8")));
    // The É is stored as byte C9. Its literal is split before BEC because B, E and C are hex
    // digits too and would be read as part of the escape.
    EXPECT_TRUE(text.contains(QStringLiteral("QU\u00C9BEC")));
    // Four rows fit on one page, so there is a single form feed.
    EXPECT_EQ(text.count(QLatin1Char('\f')), 1);
    // This also covers the first Print, which ran before any answer was scripted: with no rows it
    // must not ask for one.
    EXPECT_TRUE(messages.ScriptProblems().isEmpty());
}

}  // namespace
}  // namespace varnly::controls::testing
