#pragma once

#include <string>

#include "engine/WriteAheadLog.h"

namespace varnly::shell {

// What the Connection Parameters dialog shows and saves.
struct ConnectionParameters {
    bool network = false;      // "Network Connection" selected
    std::string databaseFile;  // DatabaseFile of the selected mode
    std::string serverIp;
    std::string serverPort;
    std::string imageFolder;

    bool operator==(const ConnectionParameters&) const = default;
};

// The configuration file of the installation, "c:\varnly\varnly.ini" mapped to
// the data root. Every read goes to the file, so changes written by anyone
// show at the next read; a missing file or key gives the documented default
// without a message. Values are cut to the length of the buffers they were
// always read into: 48 characters for MultiUser, ServerIP and ServerPort, 259
// for DatabaseFile and ImageFolder.
class Configuration {
public:
    static constexpr const char* kFixedPath = "c:\\varnly\\varnly.ini";
    static constexpr const char* kDefaultDatabaseFile = "c:\\varnly\\varnly.qdb";
    static constexpr const char* kDefaultImageFolder = "c:\\varnly\\images";
    static constexpr const char* kDefaultServerIp = "local";
    static constexpr const char* kDefaultServerPort = "5001";
    // The longest values read: MultiUser, ServerIP and ServerPort; the paths.
    static constexpr size_t kShortValueLength = 48;
    static constexpr size_t kPathValueLength = 259;

    // The file at the fixed path.
    Configuration();
    // A file at another native path (tests).
    explicit Configuration(std::string native_path);

    const std::string& Path() const { return path_; }
    bool Exists() const;

    // The connection procedure's reading.
    // MultiUser in CONNECTIONTYPE, stripped of blanks, equals "Y" ignoring case.
    bool MultiUser() const;
    // DatabaseFile in VARNLY, default "c:\varnly\varnly.qdb".
    std::string LocalDatabaseFile() const;
    // Durability in VARNLY: "normal" (any case) lets local commits skip the
    // waits for the disk; anything else, or nothing, is full.
    engine::Durability LocalDurability() const;
    // DatabaseFile in VARNLYNET, default "c:\varnly\varnly.qdb".
    std::string NetworkDatabaseFile() const;
    // ServerIP in VARNLYNET, default "local".
    std::string ServerIp() const;
    // ServerPort in VARNLYNET (default "5001") read by its leading digits; text
    // that does not start with digits gives 0.
    int ServerPort() const;
    // ImageFolder in IMAGES, default "c:\varnly\images" (read after a login).
    std::string ImageFolder() const;

    // The Connection Parameters dialog's reading: the values in effect, that
    // is the DatabaseFile of the stored mode and the other keys with the
    // defaults the connection procedure and the login use when a key is
    // absent. (Showing empty fields there made a Save with nothing changed
    // write an empty DatabaseFile, which no start could open.)
    ConnectionParameters ReadConnectionParameters() const;
    // Writes exactly MultiUser ("Y" or "N"), the DatabaseFile of the selected
    // mode (the other mode's stays as it was), ServerPort, ServerIP and
    // ImageFolder, unchecked. False when the file could not be written.
    bool SaveConnectionParameters(const ConnectionParameters& parameters) const;

    // The administrator password that logs in as ADMIN while no employee of
    // that name exists: stored only as a hash (model::HashPassword) in a
    // section of its own. Empty when not set, which disables it.
    std::string BootstrapAdministratorPasswordHash() const;
    bool SetBootstrapAdministratorPasswordHash(const std::string& hash) const;

    // The leading-digits reading of a port text ("5001x" gives 5001, "x1" 0).
    static int PortNumber(const std::string& text);

private:
    std::string Read(const char* section, const char* key, const char* default_value,
                     size_t max_length) const;

    std::string path_;
};

}  // namespace varnly::shell
