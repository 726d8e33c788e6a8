/*
 * Reads and writes the settings of one INI file. The path is the only state kept, so each getter
 * goes back to the file and two calls may see different contents. The getters pass their section,
 * key, default and length limit to Read, except the password hash, which is read uncut. Saving the
 * connection parameters changes several keys in one loaded file and then stores it once.
 */
#include "shell/Configuration.h"

#include "engine/Fields.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "platform/PathMapping.h"

namespace varnly::shell {

namespace {

constexpr const char* kConnectionType = "CONNECTIONTYPE";
constexpr const char* kLocal = "VARNLY";
constexpr const char* kNetwork = "VARNLYNET";
constexpr const char* kImages = "IMAGES";
constexpr const char* kSecurity = "SECURITY";


}  // namespace

Configuration::Configuration() : path_(platform::MapPath(kFixedPath)) {}

Configuration::Configuration(std::string native_path) : path_(std::move(native_path)) {}

bool Configuration::Exists() const { return platform::FileExists(path_); }

// The cut counts bytes and applies to the default too: a 60-byte ServerIP comes back as its first
// 48.
std::string Configuration::Read(const char* section, const char* key, const char* default_value,
                                size_t max_length) const {
    std::string value = platform::IniFile::Read(path_, section, key, default_value);
    if (value.size() > max_length) {
        value.resize(max_length);
    }
    return value;
}

// The whole trimmed value must match, so " y " means network while "Yes" means local.
bool Configuration::MultiUser() const {
    const std::string value = Read(kConnectionType, "MultiUser", "N", kShortValueLength);
    return engine::EqualsIgnoringCase(engine::TrimmedView(value), "Y");
}

std::string Configuration::LocalDatabaseFile() const {
    return Read(kLocal, "DatabaseFile", kDefaultDatabaseFile, kPathValueLength);
}

// An unrecognised value falls back to full durability, so a misspelt setting never weakens it.
engine::Durability Configuration::LocalDurability() const {
    return engine::ParseDurability(Read(kLocal, "Durability", "full", kShortValueLength))
        .value_or(engine::Durability::kFull);
}

std::string Configuration::NetworkDatabaseFile() const {
    return Read(kNetwork, "DatabaseFile", kDefaultDatabaseFile, kPathValueLength);
}

std::string Configuration::ServerIp() const {
    return Read(kNetwork, "ServerIP", kDefaultServerIp, kShortValueLength);
}

int Configuration::ServerPort() const {
    return PortNumber(Read(kNetwork, "ServerPort", kDefaultServerPort, kShortValueLength));
}

std::string Configuration::ImageFolder() const {
    return Read(kImages, "ImageFolder", kDefaultImageFolder, kPathValueLength);
}

// The mode is read first because it decides which section supplies the database file. The port
// stays text here, so the dialog shows what is stored rather than the number PortNumber would make
// of it.
ConnectionParameters Configuration::ReadConnectionParameters() const {
    ConnectionParameters parameters;
    parameters.network = MultiUser();
    parameters.databaseFile =
        parameters.network ? NetworkDatabaseFile() : LocalDatabaseFile();
    parameters.serverPort = Read(kNetwork, "ServerPort", kDefaultServerPort, kShortValueLength);
    parameters.serverIp = ServerIp();
    parameters.imageFolder = ImageFolder();
    return parameters;
}

bool Configuration::SaveConnectionParameters(const ConnectionParameters& parameters) const {
    // Without a loaded file there is nothing to update, so this fails before any value is set.
    std::optional<platform::IniFile> file = platform::IniFile::LoadForUpdate(path_);
    if (!file) {
        return false;
    }
    file->SetValue(kConnectionType, "MultiUser", parameters.network ? "Y" : "N");
    file->SetValue(parameters.network ? kNetwork : kLocal, "DatabaseFile", parameters.databaseFile);
    file->SetValue(kNetwork, "ServerPort", parameters.serverPort);
    file->SetValue(kNetwork, "ServerIP", parameters.serverIp);
    file->SetValue(kImages, "ImageFolder", parameters.imageFolder);
    return file->Save(path_);
}

std::string Configuration::BootstrapAdministratorPasswordHash() const {
    return std::string(engine::TrimmedView(
        platform::IniFile::Read(path_, kSecurity, "BootstrapAdministratorPassword", "")));
}

bool Configuration::SetBootstrapAdministratorPasswordHash(const std::string& hash) const {
    return platform::IniFile::Write(path_, kSecurity, "BootstrapAdministratorPassword", hash);
}

// Skips leading spaces and tabs, then builds the number digit by digit: "5001x" goes 5, 50, 500,
// 5001 and stops at the x. Empty text or a sign gives 0.
int Configuration::PortNumber(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
        ++i;
    }
    long long port = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        port = port * 10 + (text[i] - '0');
        // Stopping here keeps a long row of digits from overflowing: port never passes 10000009
        // before the test, and the result fits an int.
        if (port > 1000000) {
            return 1000000;  // far out of range: refused at connect time
        }
    }
    return static_cast<int>(port);
}

}  // namespace varnly::shell
