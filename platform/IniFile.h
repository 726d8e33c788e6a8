#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varnly::platform {

// A configuration file in the usual INI layout: "[section]" lines, each
// followed by "key=value" lines. Section and key names are matched ignoring
// case and surrounding blanks. Lines starting with ';' or '#' are comments.
//
// Reading: a value is the text after the first '=' with blanks and tabs
// stripped at both ends; a value written in double (or single) quotes loses
// them and keeps its blanks. When a section or key occurs twice, the first
// one counts.
//
// Writing changes the line of the key in place, or adds the key at the end of
// its section, or adds the section at the end of the file. Every other line,
// comments and unknown sections included, stays as it was, and the file keeps
// its line endings (CRLF or LF).
class IniFile {
public:
    IniFile() = default;
    // Parses `text` as the content of a file.
    explicit IniFile(std::string_view text);

    // Reads the file; a missing or unreadable file reads as empty.
    static IniFile Load(const std::string& path);
    // Reads the file before changing it: a missing file is empty, and an
    // existing file that cannot be read gives nothing, so that it is never
    // replaced by a file holding only the new keys.
    static std::optional<IniFile> LoadForUpdate(const std::string& path);

    // Nothing when the section or the key is absent; an empty value is a value.
    std::optional<std::string> Value(std::string_view section, std::string_view key) const;
    // Sets the key, creating section and key as needed. Line breaks in the
    // value become blanks, so that a value can never add a line of its own; a
    // value with blanks at either end, or one that starts and ends with a
    // quote, is written in double quotes so that it reads back unchanged.
    void SetValue(std::string_view section, std::string_view key, std::string_view value);

    // The file's content as it would be saved.
    std::string Text() const;
    // Writes the content to `path`: into a new file beside it that then
    // replaces the old one, so a failed save leaves the old file whole.
    // Creates the folder when it is missing. False on any failure.
    bool Save(const std::string& path) const;

    // One-step helpers: read a key (the default when absent), and write one key
    // into the file on disk (creating file, section and key as needed).
    static std::string Read(const std::string& path, std::string_view section,
                            std::string_view key, std::string_view default_value);
    static bool Write(const std::string& path, std::string_view section, std::string_view key,
                      std::string_view value);

private:
    // The index of the section line, or nothing.
    std::optional<size_t> FindSection(std::string_view section) const;
    // The index of the key's line in the section starting at `section_line`.
    std::optional<size_t> FindKey(size_t section_line, std::string_view key) const;

    std::vector<std::string> lines_;  // without line endings
    std::string newline_ = "\n";
    bool final_newline_ = true;
};

}  // namespace varnly::platform
