#pragma once

#include <functional>
#include <optional>
#include <string>

#include "shell/DatabaseMaintenance.h"

class QWidget;

namespace varnly::shell {

// The main window's commands that look after the database files as a whole:
// rebuilding the working database, backing its three files up to a folder the
// user chooses and restoring them from one, and creating the blank database.
// Each runs to its end inside the call, asking and telling the user through
// the message service; the work itself is DatabaseMaintenance's.
class MaintenanceCommands {
public:
    // Asks the point-of-sale page to settle its sale and removes it; false
    // when the page refused, which ends the command.
    using ClosePage = std::function<bool()>;

    MaintenanceCommands(Session& session, const Configuration& configuration,
                        ClosePage close_page, QWidget* parent);

    // Declares what the schema lacks, asks twice, closes the page, logs out
    // (closing the connection) and compacts the working database. The user
    // logs in again afterwards.
    void RebuildDatabase();
    // Copies the working database's three files (under their own names) to a
    // chosen folder, or back, all three or none.
    void Backup();
    void Restore();
    // Creates "c:\varnly\posblank.qdb" with the full schema, replacing an
    // older one; says nothing either way.
    void CreateBlankDatabase();
    // The blank database, then the export step, which does nothing yet.
    void ExportDatabase();

    static const char* const kBlankDatabase;
    static const char* const kChooseBackupFolder;
    static const char* const kChooseRestoreFolder;

private:
    // The folder chosen in the folder chooser, nothing on Cancel.
    std::optional<std::string> ChooseFolder(const char* caption) const;

    DatabaseMaintenance maintenance_;
    ClosePage close_page_;
    QWidget* parent_;
};

}  // namespace varnly::shell
