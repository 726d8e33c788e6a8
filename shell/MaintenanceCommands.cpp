/*
 * Puts the user's side of the database commands, choosing a folder and closing the page, in front
 * of the maintenance object that does the work. Backup and Restore first end on network mode, then
 * ask for a folder and hand it over.
 */
#include "shell/MaintenanceCommands.h"

#include <QString>

#include "ui/MessageService.h"

namespace varnly::shell {

const char* const MaintenanceCommands::kBlankDatabase = DatabaseMaintenance::kBlankDatabase;
const char* const MaintenanceCommands::kChooseBackupFolder = "Select Backup Folder";
const char* const MaintenanceCommands::kChooseRestoreFolder = "Select the Folder to Restore From";

MaintenanceCommands::MaintenanceCommands(Session& session, const Configuration& configuration,
                                         ClosePage close_page, QWidget* parent)
    : maintenance_(session, configuration), close_page_(std::move(close_page)), parent_(parent) {}

// The callback is passed on, so the maintenance object decides when in its sequence the page
// closes.
void MaintenanceCommands::RebuildDatabase() { maintenance_.RebuildDatabase(close_page_); }

// Cancel gives no value, which callers take as the end of the command; a chosen path loses blanks
// at both ends.
std::optional<std::string> MaintenanceCommands::ChooseFolder(const char* caption) const {
    const auto folder = ui::Messages().ChooseFolder(QString::fromLatin1(caption), QString(), parent_);
    if (!folder) return std::nullopt;
    return folder->trimmed().toStdString();
}

void MaintenanceCommands::Backup() {
    if (maintenance_.InNetworkMode(DatabaseMaintenance::kBackupOnServer)) return;
    if (const auto folder = ChooseFolder(kChooseBackupFolder)) {
        maintenance_.BackupTo(*folder);
    }
}

void MaintenanceCommands::Restore() {
    if (maintenance_.InNetworkMode(DatabaseMaintenance::kRestoreOnServer)) return;
    // The page must settle its sale before the files are replaced, and a refusal ends the command
    // before a folder is asked for.
    if (!close_page_()) return;
    if (const auto folder = ChooseFolder(kChooseRestoreFolder)) {
        maintenance_.RestoreFrom(*folder);
    }
}

void MaintenanceCommands::CreateBlankDatabase() { maintenance_.CreateBlankDatabase(); }

void MaintenanceCommands::ExportDatabase() { maintenance_.ExportDatabase(); }

}  // namespace varnly::shell
