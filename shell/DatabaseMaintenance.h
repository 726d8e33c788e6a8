#pragma once

#include <functional>
#include <string>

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

    DatabaseMaintenance(Session& session, const Configuration& configuration);

    // "Rebuild Database": brings the schema up to date on the open connection,
    // asks twice, closes the page, logs out (closing the connection) and
    // compacts the working database, keeping every live row. False when the
    // user said No or the page refused (nothing changed then) or the rebuild
    // failed (logged out all the same).
    bool RebuildDatabase(const ClosePage& close_page = {});

    // Backup: copies the working database's three files into `folder` under
    // their own names.
    bool BackupTo(const std::string& folder);

    // Restore: closes the page and copies the three files of the backup in
    // `folder` over the working database's, all or none.
    bool RestoreFrom(const std::string& folder, const ClosePage& close_page = {});

    // "Create a Blank Database": creates c:\varnly\posblank.qdb afresh with the
    // full schema through a connection of its own. Shows nothing.
    bool CreateBlankDatabase();
    // "Export Database": the blank database, then the reserved export of the
    // main connection, which always fails. Shows nothing.
    void ExportDatabase();

    // "Enable Debug Mode" / "Disable Debug Mode": every failure of the local
    // engine is shown in a message box while on.
    void SetDebugMode(bool on);

private:
    // Shows the failure of a copy with the caption of the file that failed.
    static void ShowCopyFailure(size_t file, const std::string& error);

    Session& session_;
    const Configuration& configuration_;
};

}  // namespace varnly::shell
