/*
 * Checks the pieces a printed receipt is built from, without opening the register. Drawer codes
 * are parsed from text, a sale is laid out as lines of a given width, settings are read from an
 * ini file, and bytes are written to a device path. Plain files in a temporary root stand in for
 * the configuration and the device, so no hardware is needed.
 */
#include "sales/Receipt.h"

#include <gtest/gtest.h>

#include <fstream>

#include "model/CashDrawerCode.h"
#include "tests/support/TempRoot.h"

namespace varnly::sales {
namespace {

TEST(CashDrawerCodeTest, OnlyByteValuesSeparatedByCommasAreACode) {
    using Bytes = std::vector<std::uint8_t>;
    EXPECT_EQ(model::ParseCashDrawerCode("27,112,0,25,250"), (Bytes{27, 112, 0, 25, 250}));
    EXPECT_EQ(model::ParseCashDrawerCode(" 7 , 255 "), (Bytes{7, 255}));
    // Blank text is a valid code of no bytes, which differs from the failed parse expected for the
    // malformed texts below.
    EXPECT_EQ(model::ParseCashDrawerCode("  "), Bytes{});
    for (const char* invalid : {"256", "27,", ",27", "27;112", "0x1b", "-1", "1 2", "1000"}) {
        EXPECT_FALSE(model::ParseCashDrawerCode(invalid)) << invalid;
    }
}

TEST(ReceiptTest, LinesFitThePaperAndCarryTheSaleAndItsPayment) {
    Sale sale;
    sale.order_number = "42";
    sale.order_date = "20260314";
    sale.employee_number = "4";
    sale.lines.push_back(MakeSaleLine(
        {"7", "SC7", "A DESCRIPTION LONGER THAN THIRTY-TWO CHARS", "3", "19.99", "1", "7.5",
         "10", ""}));
    sale.payment = Payment{"70", "CASH", "", ""};
    // Amounts are cut, not rounded, and worked from uncut values: 59.97 - 5.997 = 53.973, tax
    // 4.047975, total 58.020975. The change is 70 - 58.020975 = 11.979025, shown as 11.97, where
    // the shown total would give 11.98.
    const std::vector<std::string> lines =
        ReceiptLines(sale, CompanyBlock{"Corner Shop", "1 High St", "Oak", "OR", "97000"}, 32);
    std::string text;
    for (const std::string& line : lines) {
        EXPECT_LE(line.size(), 32u) << line;
        text += line + "\n";
    }
    for (const char* expected :
         {"Corner Shop", "Oak, OR 97000", "Order No:", "42", "03/14/2026", "Employee No:",
          "3.00 x 19.99 -5.99", "58.02", "Subtotal:", "53.97", "Tax:", "4.04", "Tendered:",
          "70.00", "Change:", "11.97", "Paid by:", "CASH"}) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    }
}

TEST(ReceiptTest, SettingsComeFromTheConfigurationFile) {
    varnly::testing::TempRoot root;
    const std::string ini = root.File("varnly.ini");
    std::ofstream(ini) << "[RECEIPT]\nPrinter=/dev/usb/lp0\nPaperWidth=58\n";
    ReceiptSettings settings = ReadReceiptSettings(ini);
    EXPECT_TRUE(settings.PrinterIsDevice());
    EXPECT_EQ(settings.Columns(), 32);
    // With no drawer device set, the drawer is reached through the printer device.
    EXPECT_EQ(settings.DrawerTarget(), "/dev/usb/lp0");
    settings.drawer_device = "/dev/ttyS0";
    EXPECT_EQ(settings.DrawerTarget(), "/dev/ttyS0");
    EXPECT_FALSE(ReadReceiptSettings(root.File("missing.ini")).PrintsReceipts());
    EXPECT_EQ(ReadReceiptSettings(root.File("missing.ini")).DrawerTarget(), "");
}

TEST(ReceiptTest, ADeviceThatIsNotThereIsReportedNotCreated) {
    varnly::testing::TempRoot root;
    std::string error;
    EXPECT_FALSE(WriteToDevice(root.File("no-such-device"), "x", error));
    EXPECT_NE(error.find("no-such-device"), std::string::npos);
    std::ofstream(root.File("device")).flush();
    // The length is passed because the last byte is zero and would end a C string early.
    EXPECT_TRUE(WriteToDevice(root.File("device"), std::string("\x1b\x70\x00", 3), error));
    std::ifstream in(root.File("device"), std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(written, std::string("\x1b\x70\x00", 3));
}

}  // namespace
}  // namespace varnly::sales
