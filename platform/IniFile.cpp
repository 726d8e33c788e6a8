/*
 * Holds an INI file as a list of raw lines and works on that list directly, with no parsed model
 * beside it. Lookups classify lines as they scan, through SectionName and KeyName, and edits
 * replace or insert a single line, which is how comments and unknown text survive. Text joins the
 * lines again and Save puts the result in place through a temporary file. The static Read and
 * Write load the file afresh on each call, so several changes are cheaper on one loaded object
 * followed by one Save.
 */
#include "platform/IniFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/File.h"
#include "platform/FileSystem.h"

namespace varnly::platform {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// The casts matter: tolower is undefined for negative values, which a plain char can hold for
// bytes above 127.
bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool IsQuote(char c) { return c == '"' || c == '\''; }

// The name of a "[name]" line.
std::optional<std::string_view> SectionName(std::string_view line) {
    const std::string_view text = Trimmed(line);
    if (text.empty() || text.front() != '[') {
        return std::nullopt;
    }
    // Whatever follows the first bracket is ignored, so "[ Main ] x" names "Main". A line without
    // a closing bracket is neither a section nor, in KeyName, a key.
    const size_t close = text.find(']');
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    return Trimmed(text.substr(1, close - 1));
}

// The key of a "key=value" line; nothing for comments, sections and others.
std::optional<std::string_view> KeyName(std::string_view line) {
    const std::string_view text = Trimmed(line);
    if (text.empty() || text.front() == ';' || text.front() == '#' || text.front() == '[') {
        return std::nullopt;
    }
    const size_t equals = text.find('=');
    if (equals == std::string_view::npos) {
        return std::nullopt;
    }
    // Only the first '=' splits the line: "a = b=c" has the key "a".
    return Trimmed(text.substr(0, equals));
}

// Expects a line that KeyName accepted, and so one with a '='. Blanks outside the quotes go first,
// then one matching pair of quotes, so the inner blanks stay: key = " a " gives a value of three
// characters. A lone quote is too short to be a pair and is kept.
std::string ValueOf(std::string_view line) {
    std::string_view value = Trimmed(line.substr(line.find('=') + 1));
    if (value.size() >= 2 && IsQuote(value.front()) && value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    return std::string(value);
}

// The counterpart of ValueOf. Quotes inside the text need no escaping because ValueOf removes just
// the outermost pair: a value of "a" with its own quotes is written as ""a"" and reads back with
// one pair left.
std::string ValueText(std::string_view value) {
    std::string text(value);
    std::replace(text.begin(), text.end(), '\r', ' ');
    std::replace(text.begin(), text.end(), '\n', ' ');
    const bool needs_quotes =
        !text.empty() && (IsBlank(text.front()) || IsBlank(text.back()) ||
                          (text.size() >= 2 && IsQuote(text.front()) && text.back() == text.front()));
    return needs_quotes ? "\"" + text + "\"" : text;
}

}  // namespace

IniFile::IniFile(std::string_view text) {
    if (text.empty()) {
        return;
    }
    // The first line break decides for the whole file, so a file with mixed endings is saved with
    // one kind throughout.
    const size_t first_break = text.find('\n');
    if (first_break != std::string_view::npos && first_break > 0 && text[first_break - 1] == '\r') {
        newline_ = "\r\n";
    }
    final_newline_ = text.back() == '\n';
    size_t start = 0;
    // A final line break does not produce an extra empty line: "a\nb\n" gives two lines, since
    // start then equals the size. final_newline_ alone remembers that the break was there.
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines_.emplace_back(line);
        start = end + 1;
    }
}

IniFile IniFile::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return IniFile();
    }
    std::ostringstream content;
    content << in.rdbuf();
    return IniFile(content.str());
}

std::optional<IniFile> IniFile::LoadForUpdate(const std::string& path) {
    // Load cannot tell a missing file from an unreadable one, so the existing file is opened once
    // here just to find out.
    if (FileExists(path) && !std::ifstream(path, std::ios::binary)) {
        return std::nullopt;
    }
    return Load(path);
}

std::optional<size_t> IniFile::FindSection(std::string_view section) const {
    const std::string_view wanted = Trimmed(section);
    for (size_t i = 0; i < lines_.size(); ++i) {
        const auto name = SectionName(lines_[i]);
        if (name && SameName(*name, wanted)) {
            return i;
        }
    }
    return std::nullopt;
}

std::optional<size_t> IniFile::FindKey(size_t section_line, std::string_view key) const {
    const std::string_view wanted = Trimmed(key);
    // The scan stops at the next section line, so keys under a later section of the same name are
    // not found.
    for (size_t i = section_line + 1; i < lines_.size() && !SectionName(lines_[i]); ++i) {
        const auto name = KeyName(lines_[i]);
        if (name && SameName(*name, wanted)) {
            return i;
        }
    }
    return std::nullopt;
}

std::optional<std::string> IniFile::Value(std::string_view section, std::string_view key) const {
    const auto section_line = FindSection(section);
    if (!section_line) {
        return std::nullopt;
    }
    const auto key_line = FindKey(*section_line, key);
    if (!key_line) {
        return std::nullopt;
    }
    return ValueOf(lines_[*key_line]);
}

// Works on the first matching section and key, the same ones Value reads, so a value set here is
// the one read back even when the file holds duplicates.
void IniFile::SetValue(std::string_view section, std::string_view key, std::string_view value) {
    const std::string line = std::string(Trimmed(key)) + "=" + ValueText(value);
    const auto section_line = FindSection(section);
    if (!section_line) {
        // A blank line sets the new section apart, unless the file is empty or already ends in
        // one.
        if (!lines_.empty() && !Trimmed(lines_.back()).empty()) {
            lines_.emplace_back();
        }
        lines_.push_back("[" + std::string(Trimmed(section)) + "]");
        lines_.push_back(line);
        return;
    }
    if (const auto key_line = FindKey(*section_line, key)) {
        // The whole line is replaced, so the key takes the caller's spelling and any blanks around
        // the old '=' are gone.
        lines_[*key_line] = line;
        return;
    }
    // After the section's last line that is not blank, so that the blank
    // line before the next section stays where it is.
    size_t last = *section_line;
    // For "[a]", "x=1", "", "[b]" this leaves last at 1, and the new line goes in at index 2,
    // before the blank one. In a section without content last stays on the section line itself.
    for (size_t i = last + 1; i < lines_.size() && !SectionName(lines_[i]); ++i) {
        if (!Trimmed(lines_[i]).empty()) {
            last = i;
        }
    }
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(last + 1), line);
}

std::string IniFile::Text() const {
    std::string text;
    for (size_t i = 0; i < lines_.size(); ++i) {
        text += lines_[i];
        // The last line gets a break only if the parsed text ended in one. With no lines at all
        // the result is empty, whatever final_newline_ says.
        if (i + 1 < lines_.size() || final_newline_) {
            text += newline_;
        }
    }
    return text;
}

bool IniFile::Save(const std::string& path) const {
    namespace fs = std::filesystem;
    const fs::path target(path);
    if (target.has_parent_path() && !MakeFolder(target.parent_path().string())) {
        return false;
    }
    // The temporary name lies in the same folder, because a rename cannot cross from one file
    // system to another.
    const std::string temporary = path + ".new";
    const std::string text = Text();
    {
        std::optional<File> file = File::Create(temporary, File::Access::Exclusive);
        if (!file) {
            return false;
        }
        struct stat old_file;
        // The replacement is a new file with its own mode, so the old file's permission bits are
        // copied over before any content goes in.
        if (::stat(path.c_str(), &old_file) == 0) {
            ::chmod(temporary.c_str(), old_file.st_mode & 07777);
        }
        // The content has to be on the disk before the rename: otherwise a crash could leave the
        // final name on a file whose data never arrived. An error that shows up only at closing
        // also counts as a failed save.
        if (!file->WriteAt(0, text.data(), text.size()) || !file->Sync() || !file->Close()) {
            RemoveFile(temporary);
            return false;
        }
    }
    if (!RenameFile(temporary, path)) {
        RemoveFile(temporary);
        return false;
    }
    return true;
}

std::string IniFile::Read(const std::string& path, std::string_view section, std::string_view key,
                          std::string_view default_value) {
    return Load(path).Value(section, key).value_or(std::string(default_value));
}

bool IniFile::Write(const std::string& path, std::string_view section, std::string_view key,
                    std::string_view value) {
    // Stopping here keeps an existing file that could not be read from being overwritten with this
    // one key.
    std::optional<IniFile> file = LoadForUpdate(path);
    if (!file) {
        return false;
    }
    file->SetValue(section, key, value);
    return file->Save(path);
}

}  // namespace varnly::platform
