// Numbers under a locale whose decimal separator is a comma, once a
// QApplication exists (creating one switches the C library to the user's
// locale). The locale is made for the test with localedef into a folder named
// by LOCPATH; a machine that cannot make it fails the test instead of passing
// it unseen.

#include <QApplication>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "model/InventoryTable.h"
#include "model/RecordOperations.h"
#include "model/TextNumbers.h"
#include "tests/model/ModelTestSupport.h"

namespace varnly::model {
namespace {

constexpr const char* kCommaLocale = "de_DE.UTF-8";

// Switches LC_NUMERIC to a German locale made in a temporary folder, and back
// to "C" when it goes.
class CommaLocale {
public:
    explicit CommaLocale(const std::string& folder) {
        const std::string command = "localedef -i de_DE -f UTF-8 '" + folder + "/" +
                                    kCommaLocale + "' >/dev/null 2>&1";
        made_ = std::system(command.c_str()) == 0;
        ::setenv("LOCPATH", folder.c_str(), 1);
        active_ = made_ && std::setlocale(LC_NUMERIC, kCommaLocale) != nullptr;
    }
    ~CommaLocale() {
        std::setlocale(LC_NUMERIC, "C");
        ::unsetenv("LOCPATH");
    }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    bool Made() const { return made_; }
    bool Active() const { return active_; }

private:
    bool made_ = false;
    bool active_ = false;
};

class CommaLocaleTest : public testing::RetailDatabaseTest {};

TEST_F(CommaLocaleTest, NumbersAndStockIgnoreADecimalComma) {
    ASSERT_NE(QApplication::instance(), nullptr);
    CommaLocale locale(root_.Path());
    ASSERT_TRUE(locale.Made()) << "localedef could not make " << kCommaLocale
                               << " (the locales package provides its sources)";
    ASSERT_TRUE(locale.Active());
    ASSERT_STREQ(std::localeconv()->decimal_point, ",") << "the locale does not use a comma";

    EXPECT_EQ(NumberToText(2.999, 2), "2.99");
    EXPECT_EQ(NumberToText(11, 0), "11");
    EXPECT_EQ(DisplayMoney(1234.567), "1234.56");
    EXPECT_EQ(StoredMoney(1234.567), "1234.57");
    EXPECT_DOUBLE_EQ(TextToNumber("$1,234.50"), 1234.5);
    EXPECT_DOUBLE_EQ(TextToNumber("10.75"), 10.75);

    AddRow(std::string(inventory::kTable), {{inventory::kIdentityItemNo.data(), "7"},
                                            {inventory::kItemDescription.data(), "item 7"},
                                            {inventory::kCurrentInventory.data(), "10.75"},
                                            {inventory::kGroupItem.data(), "N"}});
    ASSERT_TRUE(AdjustInventory(connection_, "7", 1));
    EXPECT_EQ(Value(std::string(inventory::kTable), std::string(inventory::kIdentityItemNo), "7",
                    std::string(inventory::kCurrentInventory)),
              "11");
}

}  // namespace
}  // namespace varnly::model
