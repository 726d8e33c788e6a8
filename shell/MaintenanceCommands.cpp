#include "shell/MaintenanceCommands.h"

#include "dbaccess/DatabaseConnection.h"
#include "model/Schema.h"
#include "platform/FileSystem.h"
#include "platform/PathMapping.h"
#include "shell/Configuration.h"
#include "shell/Session.h"
#include "ui/MessageService.h"

#include <QString>

#include <filesystem>
#include <fstream>

namespace varnly::shell {
namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// The three files of a backup, always under these names, with the caption of
// the message that reports a failed copy of each.
struct BackupFile {
    const char* name;
    const char* failure_caption;
};
constexpr BackupFile kBackupFiles[] = {
    {"varnly.qdb", "Error copying database file"},
    {"varnly.qdf", "Error copying database definition file"},
    {"varnly.qix", "Error copying index file"},
};

// Copies `from` to `to` byte for byte. On failure returns false with the
// reason in `error`.
bool CopyDatabaseFile(const std::string& from, const std::string& to, std::string& error) {
    std::ifstream source(from, std::ios::binary);
    if (!source) {
        error = "Error opening source file: " + from;
        return false;
    }
    std::ofstream target(to, std::ios::binary | std::ios::trunc);
    if (!target) {
        error = "Error creating destination file: " + to;
        return false;
    }
    target << source.rdbuf();
    target.flush();
    if (!target || source.bad()) {
        // A short copy must not pass for a backup.
        error = "Error writing destination file: " + to;
        return false;
    }
    return true;
}

std::string InFolder(const std::string& folder, const char* name) {
    return (std::filesystem::path(folder) / name).string();
}

}  // namespace

const char* const MaintenanceCommands::kBlankDatabase = "c:\\varnly\\posblank.qdb";
const char* const MaintenanceCommands::kChooseBackupFolder = "Select Backup Folder";
const char* const MaintenanceCommands::kChooseRestoreFolder = "Select the Folder to Restore From";

MaintenanceCommands::MaintenanceCommands(Session& session, const Configuration& configuration,
                                         ClosePage close_page, QWidget* parent)
    : session_(session),
      configuration_(configuration),
      close_page_(std::move(close_page)),
      parent_(parent) {}

std::string MaintenanceCommands::DatabaseFolder() const {
    return std::filesystem::path(platform::MapPath(configuration_.LocalDatabaseFile()))
        .parent_path()
        .string();
}

void MaintenanceCommands::RebuildDatabase() {
    dbaccess::DatabaseConnection& connection = session_.Connection();
    model::EnsureSchema(connection, false);
    ui::MessageService& messages = ui::Messages();
    const QString caption = QStringLiteral("Confirm Rebuild");
    if (!messages.AskYesNo(
            QStringLiteral(
                "In order to rebuild the database, no other user must be logged onto the "
                "system. You will be automatically logged out of the system, in order for the "
                "Rebuild process to work.\n\nContinue?"),
            caption, parent_)) {
        return;
    }
    const std::string path = configuration_.LocalDatabaseFile();
    if (!messages.AskYesNo(
            QStringLiteral(
                "WARNING!!!\nSince this process involves rearranging all of your data, we "
                "recommend that you backup your database before proceeding.\nTo backup the "
                "database, copy the files (") +
                Q(path) +
                QStringLiteral(
                    ",varnly.qdb, and varnly.qdf) to a zip disk, or to any backup storage disk "
                    "that you normally use to backup your database.\n\nContinue?"),
            caption, parent_)) {
        return;
    }
    if (!close_page_()) return;
    // Logging out closes the connection; work goes on after a new login.
    session_.LogOut();
    if (connection.Rebuild(path) == 1) {
        messages.ShowMessage(QStringLiteral("Rebuild Completed"), QStringLiteral("Done!"),
                             ui::MessageButtons::Ok, ui::MessageIcon::Information, parent_);
        return;
    }
    std::string error;
    if (connection.GetLastErrorText(error) != 1) error.clear();
    messages.ShowMessage(Q(error), QStringLiteral("Error rebuilding database"),
                         ui::MessageButtons::Ok, ui::MessageIcon::Error, parent_);
}

bool MaintenanceCommands::CopyFiles(const std::string& from_folder,
                                    const std::string& to_folder) {
    for (const BackupFile& file : kBackupFiles) {
        std::string error;
        if (!CopyDatabaseFile(InFolder(from_folder, file.name), InFolder(to_folder, file.name),
                              error)) {
            ui::Messages().ShowMessage(Q(error), QString::fromLatin1(file.failure_caption),
                                       ui::MessageButtons::Ok, ui::MessageIcon::Error, parent_);
            return false;
        }
    }
    return true;
}

void MaintenanceCommands::Backup() {
    const auto folder = ui::Messages().ChooseFolder(QString::fromLatin1(kChooseBackupFolder),
                                                    QString(), parent_);
    if (!folder) return;
    if (CopyFiles(DatabaseFolder(), folder->toStdString())) {
        ui::Messages().ShowMessage(QStringLiteral("Backup Completed Successfully"), QString(),
                                   ui::MessageButtons::Ok, ui::MessageIcon::Information,
                                   parent_);
    }
}

void MaintenanceCommands::Restore() {
    if (!close_page_()) return;
    const auto folder = ui::Messages().ChooseFolder(QString::fromLatin1(kChooseRestoreFolder),
                                                    QString(), parent_);
    if (!folder) return;
    if (CopyFiles(folder->toStdString(), DatabaseFolder())) {
        ui::Messages().ShowMessage(QStringLiteral("Database restored Successfully"), QString(),
                                   ui::MessageButtons::Ok, ui::MessageIcon::Information,
                                   parent_);
    }
}

void MaintenanceCommands::CreateBlankDatabase() {
    platform::MakeFolder(
        std::filesystem::path(platform::MapPath(kBlankDatabase)).parent_path().string());
    dbaccess::DatabaseConnection blank;
    if (blank.Create(kBlankDatabase) != 1) return;
    if (blank.OpenDatabase(kBlankDatabase, "") != 1) return;
    model::EnsureSchema(blank, true);
    blank.Disconnect();
}

void MaintenanceCommands::ExportDatabase() {
    CreateBlankDatabase();
    session_.Connection().ExportDatabase(configuration_.LocalDatabaseFile(), kBlankDatabase);
}

}  // namespace varnly::shell
