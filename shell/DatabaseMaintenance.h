#pragma once

#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "shell/Configuration.h"
#include "shell/Session.h"

namespace varnly::shell {

// The commands that look after the database files as a whole: rebuild, backup,
// restore, a blank database, the export and debug mode. They find the working
// database through DatabaseFile in VARNLY of the configuration and show their
// messages through the message service. Where a command must first close the
// point-of-sale page, the caller passes a function that asks it to close and
// answers false when the page refused (an empty function: no page shown).
class DatabaseMaintenance {
public:
    using ClosePage = std::function<bool()>;

    static constexpr const char* kBlankDatabase = "c:\\varnly\\posblank.qdb";
    // The folder beside the working database where a restore keeps the files
    // it replaces (the last restore's only).
    static const char* const kReplacedFolder;
    // What rebuild, backup and restore say in network mode, where the
    // database files belong to the server; they change nothing then.
    static constexpr const char* kRebuildOnServer =
        "Rebuild the database on the server with qdmtool rebuild while no register is connected.";
    static constexpr const char* kBackupOnServer =
        "Back up the database on the server: copy its three files there while no register is "
        "connected.";
    static constexpr const char* kRestoreOnServer =
        "Restore the database on the server: stop qdmserver and copy the backup's three files "
        "there.";

    DatabaseMaintenance(Session& session, const Configuration& configuration);

    // "Rebuild Database": brings the schema up to date on the open connection,
    // asks twice, closes the page, logs out (closing the connection) and
    // compacts the working database, keeping every live row it can read. A
    // database the verifier finds damaged beforehand, or records the rebuild
    // could not read, are reported after the rebuild (DamagedRebuildMessage),
    // never as a plain success. False when the
    // user said No or the page refused (nothing changed then) or the rebuild
    // failed (logged out all the same).
    bool RebuildDatabase(const ClosePage& close_page = {});

    // Backup: copies the working database's three files into `folder` under
    // their own names.
    bool BackupTo(const std::string& folder);

    // Restore: closes the page, asks "Replace the current database with the
    // backup of DATE from FOLDER? ..." (DATE: when the backup's data file was
    // written), keeps a copy of the working files in kReplacedFolder beside
    // them, then copies the three files of the backup in `folder` over the
    // working database's, all or none. A No, or a copy that cannot be kept,
    // changes nothing.
    bool RestoreFrom(const std::string& folder, const ClosePage& close_page = {});
    // What a rebuild of a damaged database says: how many problems the
    // verifier found and the first of them, and how many records could not
    // be read and were left out (`unreadable`).
    static QString DamagedRebuildMessage(const std::vector<std::string>& findings,
                                         int unreadable);

    // The native path of kReplacedFolder beside the working database.
    std::string ReplacedFolder() const;

    // "Create a Blank Database": creates c:\varnly\posblank.qdb afresh with the
    // full schema through a connection of its own. Shows nothing.
    bool CreateBlankDatabase();
    // "Export Database": the blank database, then the reserved export of the
    // main connection, which always fails. Shows nothing.
    void ExportDatabase();

    // "Enable Debug Mode" / "Disable Debug Mode": every failure of the local
    // engine is shown in a message box while on.
    void SetDebugMode(bool on);

    // In network mode shows `advice` and answers true: the command then ends
    // without changing anything.
    bool InNetworkMode(const char* advice) const;

private:
    // Shows the failure of a copy with the caption of the file that failed.
    static void ShowCopyFailure(size_t file, const std::string& error);

    Session& session_;
    const Configuration& configuration_;
};

}  // namespace varnly::shell
