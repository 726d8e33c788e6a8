#include "shell/DatabaseMaintenance.h"

#include <QString>

#include <filesystem>

#include "model/Schema.h"
#include "platform/FileSystem.h"
#include "platform/PathMapping.h"
#include "shell/DatabaseFileSet.h"
#include "ui/MessageService.h"

namespace varnly::shell {

namespace {

QString Text(const std::string& text) { return QString::fromStdString(text); }

constexpr const char* kCopyCaptions[DatabaseFileSet::kCount] = {
    "Error copying database file",
    "Error copying database definition file",
    "Error copying index file",
};


}  // namespace

DatabaseMaintenance::DatabaseMaintenance(Session& session, const Configuration& configuration)
    : session_(session), configuration_(configuration) {}

bool DatabaseMaintenance::RebuildDatabase(const ClosePage& close_page) {
    dbaccess::DatabaseConnection& connection = session_.Connection();
    model::EnsureSchema(connection, false);

    ui::MessageService& messages = ui::Messages();
    const QString caption = QStringLiteral("Confirm Rebuild");
    if (!messages.AskYesNo(
            QStringLiteral("In order to rebuild the database, no other user must be logged onto "
                           "the system. You will be automatically logged out of the system, in "
                           "order for the Rebuild process to work.\n\nContinue?"),
            caption)) {
        return false;
    }
    const std::string path = configuration_.LocalDatabaseFile();
    const auto names = DatabaseFileSet::Of(path).Names();
    if (!messages.AskYesNo(
            QStringLiteral("WARNING!!!\nSince this process involves rearranging all of your data, "
                           "we recommend that you backup your database before proceeding.\nTo "
                           "backup the database, copy the files (") +
                Text(path + "," + names[0] + ", and " + names[1]) +
                QStringLiteral(") to a zip disk, or to any backup storage disk that you normally "
                               "use to backup your database.\n\nContinue?"),
            caption)) {
        return false;
    }
    if (close_page && !close_page()) {
        return false;
    }
    session_.LogOut();

    if (connection.Rebuild(path)) {
        messages.ShowMessage(QStringLiteral("Rebuild Completed"), QStringLiteral("Done!"));
        return true;
    }
    std::string error;
    connection.GetLastErrorText(error);
    messages.ShowMessage(Text(error), QStringLiteral("Error rebuilding database"));
    return false;
}

bool DatabaseMaintenance::BackupTo(const std::string& folder) {
    const DatabaseFileSet working = DatabaseFileSet::Of(configuration_.LocalDatabaseFile());
    const DatabaseFileSet::CopyResult result = working.CopyTo(working.In(folder));
    if (!result.ok) {
        ShowCopyFailure(result.failed_file, result.error);
        return false;
    }
    ui::Messages().ShowMessage(QStringLiteral("Backup Completed Successfully"));
    return true;
}

bool DatabaseMaintenance::RestoreFrom(const std::string& folder, const ClosePage& close_page) {
    if (close_page && !close_page()) {
        return false;
    }
    const DatabaseFileSet working = DatabaseFileSet::Of(configuration_.LocalDatabaseFile());
    const DatabaseFileSet::CopyResult result = working.In(folder).CopyTo(working);
    if (!result.ok) {
        ShowCopyFailure(result.failed_file, result.error);
        return false;
    }
    ui::Messages().ShowMessage(QStringLiteral("Database restored Successfully"));
    return true;
}

bool DatabaseMaintenance::CreateBlankDatabase() {
    const std::string native = platform::MapPath(kBlankDatabase);
    platform::MakeFolder(std::filesystem::path(native).parent_path().string());
    dbaccess::DatabaseConnection blank;
    if (!blank.Create(kBlankDatabase) || !blank.OpenDatabase(kBlankDatabase, "")) {
        return false;
    }
    model::EnsureSchema(blank, true);
    blank.Disconnect();
    return true;
}

void DatabaseMaintenance::ExportDatabase() {
    CreateBlankDatabase();
    session_.Connection().ExportDatabase(configuration_.LocalDatabaseFile(), kBlankDatabase);
}

void DatabaseMaintenance::SetDebugMode(bool on) { session_.Connection().SetDebugMode(on ? 1 : 0); }

void DatabaseMaintenance::ShowCopyFailure(size_t file, const std::string& error) {
    ui::Messages().ShowMessage(Text(error), QString::fromUtf8(kCopyCaptions[file]));
}

}  // namespace varnly::shell
