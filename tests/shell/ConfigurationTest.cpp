/*
 * Checks how the connection settings are read from an INI file and written back to it. A test puts
 * raw text into the settings file below a temporary root, reads it through the getters, and for
 * saves compares the resulting file as a whole. One configuration object serves a whole test while
 * the file changes under it, so the checks hold only if values are read from the file at the time
 * of the call and not kept from construction.
 */
#include "shell/Configuration.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/FileSystem.h"
#include "tests/support/TempRoot.h"

namespace varnly::shell {
namespace {

class ConfigurationTest : public ::testing::Test {
protected:
    // Replaces the whole settings file. The folder comes first because an ofstream creates a file
    // but no directories. The stream is a temporary that is closed at the end of its statement, so
    // the text is on disk before the test reads it.
    void Write(const std::string& text) {
        ASSERT_TRUE(platform::MakeFolder(
            std::filesystem::path(configuration_.Path()).parent_path().string()));
        std::ofstream(configuration_.Path(), std::ios::binary) << text;
    }
    // Binary mode here and in Write keeps line ends as they are, which the exact comparisons need.
    // A missing file gives an empty string.
    std::string Contents() const {
        std::ifstream in(configuration_.Path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Declared before configuration_: members are built in this order and destroyed in reverse, so
    // the root exists for the configuration's whole life.
    varnly::testing::TempRoot root_;
    Configuration configuration_;
};

TEST_F(ConfigurationTest, LivesAtTheMappedFixedPathAndDefaultsWithoutAFile) {
    EXPECT_EQ(configuration_.Path(), root_.File("c/varnly/varnly.ini"));
    EXPECT_FALSE(configuration_.Exists());
    EXPECT_FALSE(configuration_.MultiUser());
    EXPECT_EQ(configuration_.LocalDatabaseFile(), "c:\\varnly\\varnly.qdb");
    EXPECT_EQ(configuration_.NetworkDatabaseFile(), "c:\\varnly\\varnly.qdb");
    EXPECT_EQ(configuration_.ServerIp(), "local");
    EXPECT_EQ(configuration_.ServerPort(), 5001);
    EXPECT_EQ(configuration_.ImageFolder(), "c:\\varnly\\images");
    EXPECT_EQ(configuration_.BootstrapAdministratorPasswordHash(), "");
    // The dialog shows the values in effect, defaults included, so that a
    // Save with nothing changed writes what was used anyway.
    EXPECT_EQ(configuration_.ReadConnectionParameters(),
              (ConnectionParameters{false, "c:\\varnly\\varnly.qdb", "local", "5001",
                                    "c:\\varnly\\images"}));
}

TEST_F(ConfigurationTest, MultiUserIsYAfterStrippingBlanksInAnyCase) {
    // The whole remaining value has to be the letter Y: "Yes" and "y n" begin with it and still
    // mean local mode, as does an empty value.
    const std::pair<const char*, bool> cases[] = {
        {"MultiUser=Y", true},     {"multiuser=\" y \"", true}, {"MULTIUSER=  y", true},
        {"MultiUser=Yes", false},  {"MultiUser=N", false},      {"MultiUser=", false},
        {"MultiUser=\"y n\"", false},
    };
    for (const auto& [line, network] : cases) {
        Write(std::string("[connectiontype]\n") + line + "\n");
        EXPECT_EQ(configuration_.MultiUser(), network) << line;
    }
}

TEST_F(ConfigurationTest, ValuesAreCutToTheirBuffersAndPortsReadByLeadingDigits) {
    // 3 + 300 = 303 characters, of which 259 are kept; the host name below keeps 48 of its 60. The
    // rest is dropped without an error.
    const std::string long_path = "c:\\" + std::string(300, 'p');
    Write("[VARNLY]\nDatabaseFile=" + long_path + "\n[VARNLYNET]\nServerIP=" +
          std::string(60, 'h') + "\nServerPort=5002abc\n[IMAGES]\nImageFolder=" + long_path +
          "\n");
    EXPECT_EQ(configuration_.LocalDatabaseFile(), long_path.substr(0, 259));
    EXPECT_EQ(configuration_.ImageFolder(), long_path.substr(0, 259));
    EXPECT_EQ(configuration_.ServerIp(), std::string(48, 'h'));
    EXPECT_EQ(configuration_.ServerPort(), 5002);
    // Text without leading digits gives 0, and so does -1. 99999999999 does not fit a 32-bit int
    // and ends at 1000000, which is still above 65535 and so cannot be mistaken for a real port.
    for (const auto& [text, port] : std::initializer_list<std::pair<const char*, int>>{
             {"abc", 0}, {"", 0}, {"-1", 0}, {"65535", 65535}, {"99999999999", 1000000}}) {
        EXPECT_EQ(Configuration::PortNumber(text), port) << text;
    }
}

TEST_F(ConfigurationTest, SavingWritesExactlyTheDialogsKeysInBothModes) {
    // The comment line and the password key are not among the dialog's values and have to survive
    // both saves. [VARNLYNET] starts with one key, so the save also has to add keys to a section
    // that exists.
    Write("; shop settings\n"
          "[VARNLYNET]\n"
          "DatabaseFile=c:\\server\\shop.qdb\n"
          "[SECURITY]\n"
          "BootstrapAdministratorPassword=$argon2id$kept\n");
    // Local mode: VARNLY's file, the other mode's file untouched, the network
    // keys and the image folder rewritten all the same.
    ASSERT_TRUE(configuration_.SaveConnectionParameters(
        {false, "c:\\shop\\store.qdb", "10.0.0.5", "6000", "c:\\pics"}));
    // New keys go to the end of their existing section, and missing sections are appended after a
    // blank line.
    EXPECT_EQ(Contents(),
              "; shop settings\n"
              "[VARNLYNET]\n"
              "DatabaseFile=c:\\server\\shop.qdb\n"
              "ServerPort=6000\n"
              "ServerIP=10.0.0.5\n"
              "[SECURITY]\n"
              "BootstrapAdministratorPassword=$argon2id$kept\n"
              "\n"
              "[CONNECTIONTYPE]\n"
              "MultiUser=N\n"
              "\n"
              "[VARNLY]\n"
              "DatabaseFile=c:\\shop\\store.qdb\n"
              "\n"
              "[IMAGES]\n"
              "ImageFolder=c:\\pics\n");
    EXPECT_EQ(configuration_.ReadConnectionParameters(),
              (ConnectionParameters{false, "c:\\shop\\store.qdb", "10.0.0.5", "6000", "c:\\pics"}));

    // Network mode, with empty fields written as empty values.
    ASSERT_TRUE(configuration_.SaveConnectionParameters({true, "/srv/shop.qdb", "", "", ""}));
    // The second save changes values in place. The path now goes to [VARNLYNET], so [VARNLY] keeps
    // store.qdb from the local save.
    EXPECT_EQ(Contents(),
              "; shop settings\n"
              "[VARNLYNET]\n"
              "DatabaseFile=/srv/shop.qdb\n"
              "ServerPort=\n"
              "ServerIP=\n"
              "[SECURITY]\n"
              "BootstrapAdministratorPassword=$argon2id$kept\n"
              "\n"
              "[CONNECTIONTYPE]\n"
              "MultiUser=Y\n"
              "\n"
              "[VARNLY]\n"
              "DatabaseFile=c:\\shop\\store.qdb\n"
              "\n"
              "[IMAGES]\n"
              "ImageFolder=\n");
    // A key that is present but empty reads back as empty; it does not bring back defaults such as
    // "local" and "5001".
    EXPECT_EQ(configuration_.ReadConnectionParameters(),
              (ConnectionParameters{true, "/srv/shop.qdb", "", "", ""}));
    EXPECT_EQ(configuration_.BootstrapAdministratorPasswordHash(), "$argon2id$kept");
}

TEST_F(ConfigurationTest, SavingIntoNoFileCreatesIt) {
    ASSERT_TRUE(configuration_.SaveConnectionParameters(
        {false, "c:\\varnly\\varnly.qdb", "local", "5001", "c:\\varnly\\images"}));
    // In local mode a new file gets no DatabaseFile under [VARNLYNET], and no blank line comes
    // before its first section.
    EXPECT_EQ(Contents(),
              "[CONNECTIONTYPE]\n"
              "MultiUser=N\n"
              "\n"
              "[VARNLY]\n"
              "DatabaseFile=c:\\varnly\\varnly.qdb\n"
              "\n"
              "[VARNLYNET]\n"
              "ServerPort=5001\n"
              "ServerIP=local\n"
              "\n"
              "[IMAGES]\n"
              "ImageFolder=c:\\varnly\\images\n");
}

}  // namespace
}  // namespace varnly::shell
