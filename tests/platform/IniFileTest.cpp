/*
 * Checks the settings file class, first on text in memory and then on disk. Lookups ignore case
 * and surrounding blanks; edits touch only the line concerned and leave comments, unknown keys and
 * line endings as they were. The static Read and Write work on a path, and a save must either
 * replace the file whole or leave the old one standing.
 */
#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/File.h"
#include "platform/FileSystem.h"
#include "tests/support/TempRoot.h"

namespace varnly::platform {
namespace {

std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A line is split at its first equals sign, so a value may contain more of them. Quotes are
// removed but the blanks inside them kept. When a section name occurs twice, the first one
// answers.
TEST(IniFile, ReadsSectionsAndKeysIgnoringCaseAndBlanks) {
    const IniFile file(
        "; comment\n"
        "[ConnectionType]\n"
        "  multiuser =  y  \n"
        "[VARNLY]\r\n"
        "DatabaseFile=c:\\shop\\a=b.qdb\n"
        "Empty=\n"
        "Quoted=\" y \"\n"
        "[varnly]\n"
        "DatabaseFile=second section is not read\n");
    EXPECT_EQ(file.Value("CONNECTIONTYPE", "MultiUser"), "y");
    EXPECT_EQ(file.Value("varnly", "DATABASEFILE"), "c:\\shop\\a=b.qdb");
    // A key with nothing after the equals sign has an empty value, which differs from the nullopt
    // of an absent key.
    EXPECT_EQ(file.Value("VARNLY", "Empty"), "");
    EXPECT_EQ(file.Value("VARNLY", "Quoted"), " y ");
    EXPECT_EQ(file.Value("VARNLY", "Missing"), std::nullopt);
    EXPECT_EQ(file.Value("NOSUCH", "DatabaseFile"), std::nullopt);
    // A key of another section is not seen.
    EXPECT_EQ(file.Value("CONNECTIONTYPE", "DatabaseFile"), std::nullopt);
}

TEST(IniFile, WritingKeepsEveryOtherLineAndTheLineEndings) {
    IniFile file(
        "# kept comment\r\n"
        "[VARNLY]\r\n"
        "DatabaseFile=old\r\n"
        "Unknown=kept\r\n"
        "\r\n"
        "[OTHER]\r\n"
        "x=1\r\n");
    // The match ignores case, but the line is rewritten with the caller's spelling of the key; the
    // section heading keeps its own.
    file.SetValue("varnly", "databasefile", "new");      // changed in place
    // The new line goes after the last key, ahead of the blank line that separates the sections.
    file.SetValue("VARNLY", "Added", "2");                // end of its section
    file.SetValue("IMAGES", "ImageFolder", "c:\\pics");   // new section at the end
    file.SetValue("OTHER", "Padded", " a ");              // quoted to keep its blanks
    // The line breaks turn into blanks. Written as they are, they would start a SECURITY section
    // that the next reader would accept.
    file.SetValue("OTHER", "Broken", "a\n[SECURITY]\nb"); // cannot add lines
    EXPECT_EQ(file.Text(),
              "# kept comment\r\n"
              "[VARNLY]\r\n"
              "databasefile=new\r\n"
              "Unknown=kept\r\n"
              "Added=2\r\n"
              "\r\n"
              "[OTHER]\r\n"
              "x=1\r\n"
              "Padded=\" a \"\r\n"
              "Broken=a [SECURITY] b\r\n"
              "\r\n"
              "[IMAGES]\r\n"
              "ImageFolder=c:\\pics\r\n");
    // Parsing the produced text again shows that the quoting is undone and that no extra section
    // came into being.
    const IniFile again(file.Text());
    EXPECT_EQ(again.Value("OTHER", "Padded"), " a ");
    EXPECT_EQ(again.Value("SECURITY", "b"), std::nullopt);
}

TEST(IniFile, WriteCreatesFolderAndFileAndSaveReplacesWhole) {
    testing::TempRoot root;
    const std::string path = root.File("c/varnly/varnly.ini");
    EXPECT_EQ(IniFile::Read(path, "A", "k", "default"), "default");
    // The folders of the path do not exist yet, so Write has to create them along with the file.
    ASSERT_TRUE(IniFile::Write(path, "A", "k", "1"));
    ASSERT_TRUE(IniFile::Write(path, "B", "k", "2"));
    // A file started from nothing uses plain newlines, with a blank line before each later
    // section.
    EXPECT_EQ(Contents(path), "[A]\nk=1\n\n[B]\nk=2\n");
    EXPECT_EQ(IniFile::Read(path, "b", "K", "default"), "2");
    EXPECT_FALSE(FileExists(path + ".new"));
}

TEST(IniFile, FailedSaveLeavesTheOldFile) {
    testing::TempRoot root;
    const std::string path = root.File("varnly.ini");
    ASSERT_TRUE(IniFile::Write(path, "A", "k", "1"));
    // Fails every write in the process, so the first Write has to come before this and the hook
    // must be cleared afterwards.
    File::SetWriteFaultHook([](const std::string&, int64_t, size_t) { return true; });
    EXPECT_FALSE(IniFile::Write(path, "A", "k", "2"));
    File::SetWriteFaultHook(nullptr);
    EXPECT_EQ(Contents(path), "[A]\nk=1\n");
    // A failed save must also clean up its ".new" file, not only keep the old content.
    EXPECT_FALSE(FileExists(path + ".new"));
}

}  // namespace
}  // namespace varnly::platform
