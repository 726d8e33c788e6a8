/*
 * Carries out the maintenance commands on the working database, whose path is looked up in the
 * configuration for each command. Rebuild, backup and restore first turn away network mode, then
 * deal with questions and the open page, and touch the files last. Backup and restore leave the
 * copying to DatabaseFileSet and turn its failed file number into a caption, while rebuild
 * combines the verifier's findings with the engine's count of unreadable records. Session supplies
 * the main connection and the debug setting; the blank database is built through a separate
 * connection.
 */
#include "shell/DatabaseMaintenance.h"

#include <sys/stat.h>

#include <QString>
#include <ctime>
#include <filesystem>

#include "engine/Verifier.h"
#include "model/Schema.h"
#include "platform/FileSystem.h"
#include "platform/PathMapping.h"
#include "shell/DatabaseFileSet.h"
#include "ui/MessageService.h"

namespace varnly::shell {

namespace {

QString Text(const std::string& text) { return QString::fromStdString(text); }

// Indexed by CopyResult::failed_file, so the order must stay data, definition, index, as in
// DatabaseFileSet::Paths.
constexpr const char* kCopyCaptions[DatabaseFileSet::kCount] = {
    "Error copying database file",
    "Error copying database definition file",
    "Error copying index file",
};

// The date and time a file was last written, as MM/DD/YYYY HH:MM in local
// time; empty when it cannot be read.
std::string WrittenAt(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return {};
    std::tm local{};
    if (localtime_r(&status.st_mtime, &local) == nullptr)
        return {};
    // The format yields 16 characters, such as "03/05/2024 14:07", and a terminator, so 32 bytes
    // are enough. strftime answers 0 when the text does not fit, which gives the empty string.
    char text[32];
    return std::strftime(text, sizeof text, "%m/%d/%Y %H:%M", &local) ? text : "";
}

}  // namespace

// Either cause may stand alone. With no findings and 3 unreadable records the middle sentence is
// left out and the text goes straight on to "3 record(s) could not be read". With 2 findings and
// none unreadable it names the first finding and says that every record was carried over.
QString DatabaseMaintenance::DamagedRebuildMessage(const std::vector<std::string>& findings,
                                                   int unreadable) {
    QString text = QStringLiteral("The rebuild is complete, but the database was damaged: ");
    if (!findings.empty()) {
        // The count is filled in before the finding, so a percent sign followed by a digit in the
        // finding's text is not taken for a placeholder.
        text += QStringLiteral("%1 problem(s) were found before it, the first: %2\n\n")
                    .arg(findings.size())
                    .arg(Text(findings.front()));
    }
    if (unreadable == 0) {
        return text + QStringLiteral("Every record could be read and was carried over.");
    }
    // arg binds to the literal alone, not to the joined text, so the finding already contained in
    // text is not searched for placeholders.
    return text + QStringLiteral("%1 record(s) could not be read and were not carried over: "
                                 "what they held is no longer in the database. Check your data "
                                 "(qdmtool verify checks the files) and restore the last backup "
                                 "if something is missing.")
                      .arg(unreadable);
}

const char* const DatabaseMaintenance::kReplacedFolder = "before-restore";

DatabaseMaintenance::DatabaseMaintenance(Session& session, const Configuration& configuration)
    : session_(session), configuration_(configuration) {}

bool DatabaseMaintenance::InNetworkMode(const char* advice) const {
    // Either sign is enough: the configuration may ask for a server, or the connection may be a
    // network one whatever the configuration says.
    if (!configuration_.MultiUser() && !session_.Connection().IsNetwork()) {
        return false;
    }
    ui::Messages().ShowMessage(QString::fromUtf8(advice), QStringLiteral("Database on the server"),
                               ui::MessageButtons::Ok, ui::MessageIcon::Information);
    return true;
}

bool DatabaseMaintenance::RebuildDatabase(const ClosePage& close_page) {
    // The files are the server's: a rebuild from here could only fail after
    // logging the user out.
    if (InNetworkMode(kRebuildOnServer)) {
        return false;
    }
    dbaccess::DatabaseConnection& connection = session_.Connection();
    // The schema's declarations that exist already are refused by the
    // engine: the normal path, which debug mode must not show as failures.
    connection.SetDebugMode(0);
    model::EnsureSchema(connection, false);
    // Returns to the session's own setting instead of a fixed value, so a user who had debug mode
    // on keeps it.
    connection.SetDebugMode(session_.DebugMode() ? 1 : 0);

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
    const DatabaseFileSet set = DatabaseFileSet::Of(path);
    const auto& files = set.Paths();
    if (!messages.AskYesNo(
            QStringLiteral("WARNING!!!\nSince this process involves rearranging all of your data, "
                           "we recommend that you backup your database before proceeding.\nTo "
                           "backup the database, log out and use Backup on the toolbar, or copy "
                           "its three files (") +
                Text(files[0] + ", " + files[1] + " and " + files[2]) +
                QStringLiteral(") to any backup storage that you normally use.\n\nContinue?"),
            caption)) {
        return false;
    }
    // The page is asked only after both questions were answered Yes, and a refusal still leaves
    // the user logged in. From the logout on there is no way back: a failed rebuild returns false
    // with the session already ended.
    if (close_page && !close_page()) {
        return false;
    }
    session_.LogOut();

    // A damaged database loses what the rebuild cannot read. The files are
    // closed now: check them first, so that such a rebuild is not reported
    // as a plain success.
    engine::DatabaseVerifier verifier;
    // This has to come before Rebuild, which rewrites the files and with them the evidence of
    // damage.
    const std::optional<std::vector<std::string>> findings = verifier.Verify(path);
    if (connection.Rebuild(path)) {
        static const std::vector<std::string> kNoFindings;
        const int unreadable = connection.RebuildUnreadableRecords();
        // Findings and unreadable records are separate signs, and one of them is enough for the
        // warning. The result is still true, because the rebuild itself went through.
        if ((findings && !findings->empty()) || unreadable > 0) {
            messages.ShowMessage(DamagedRebuildMessage(findings.value_or(kNoFindings), unreadable),
                                 QStringLiteral("Rebuild Completed With Damage"),
                                 ui::MessageButtons::Ok, ui::MessageIcon::Warning);
            return true;
        }
        messages.ShowMessage(QStringLiteral("Rebuild Completed"), QStringLiteral("Done!"),
                             ui::MessageButtons::Ok, ui::MessageIcon::Information);
        return true;
    }
    std::string error;
    connection.GetLastErrorText(error);
    messages.ShowMessage(Text(error), QStringLiteral("Error rebuilding database"),
                         ui::MessageButtons::Ok, ui::MessageIcon::Error);
    return false;
}

bool DatabaseMaintenance::BackupTo(const std::string& folder) {
    if (InNetworkMode(kBackupOnServer)) {
        return false;
    }
    const DatabaseFileSet working = DatabaseFileSet::Of(configuration_.LocalDatabaseFile());
    // The target takes its file names from the working database, so only the folder differs.
    // CopyTo replaces an earlier backup in that folder only after all three new copies are
    // complete.
    const DatabaseFileSet::CopyResult result = working.CopyTo(working.In(folder));
    if (!result.ok) {
        ShowCopyFailure(result.failed_file, result.error);
        return false;
    }
    ui::Messages().ShowMessage(QStringLiteral("Backup Completed Successfully"));
    return true;
}

bool DatabaseMaintenance::RestoreFrom(const std::string& folder, const ClosePage& close_page) {
    if (InNetworkMode(kRestoreOnServer)) {
        return false;
    }
    if (close_page && !close_page()) {
        return false;
    }
    const DatabaseFileSet working = DatabaseFileSet::Of(configuration_.LocalDatabaseFile());
    const DatabaseFileSet backup = working.In(folder);
    const DatabaseFileSet replaced = working.In(ReplacedFolder());
    // Decided once, before anything is copied, so that the question and the copying below agree on
    // whether a current database exists. Without a data file there is nothing to keep.
    const bool keep_working = platform::FileExists(working.Paths()[0]);
    // Without the backup's data file the copy below reports the missing file.
    if (platform::FileExists(backup.Paths()[0])) {
        // Both values go into one arg call, which fills the placeholders in a single pass; a
        // folder name containing "%1" therefore stays as it is. The date is blank when the file
        // time cannot be read.
        QString question = QStringLiteral(
                               "Replace the current database with the backup of %1 from %2? "
                               "Everything entered since is lost.")
                               .arg(Text(WrittenAt(backup.Paths()[0])), Text(folder));
        if (keep_working) {
            question += QStringLiteral("\n\nA copy of the current database is kept in %1.")
                            .arg(Text(replaced.Folder()));
        }
        if (!ui::Messages().AskYesNo(question, QStringLiteral("Confirm Restore"))) {
            return false;
        }
    }
    // The files about to be replaced are kept (the last ones only), so that a
    // mistaken restore can be undone by restoring from that folder.
    if (keep_working) {
        // CopyTo writes its temporary files beside the targets, so the folder must exist first. If
        // it could not be made, the copy fails and the restore stops below.
        platform::MakeFolder(replaced.Folder());
        const DatabaseFileSet::CopyResult kept = working.CopyTo(replaced);
        if (!kept.ok) {
            ui::Messages().ShowMessage(
                Text(kept.error) + QStringLiteral("\n\nThe current database could not be kept "
                                                  "in %1, so nothing was restored.")
                                       .arg(Text(replaced.Folder())),
                QString::fromUtf8(kCopyCaptions[kept.failed_file]), ui::MessageButtons::Ok,
                ui::MessageIcon::Error);
            return false;
        }
    }
    // The backup must carry the working database's file names, since its paths were derived from
    // them. CopyTo opens existing targets exclusively, so a working database still held by another
    // opener makes this fail with its files unchanged.
    const DatabaseFileSet::CopyResult result = backup.CopyTo(working);
    if (!result.ok) {
        ShowCopyFailure(result.failed_file, result.error);
        return false;
    }
    ui::Messages().ShowMessage(QStringLiteral("Database restored Successfully"));
    return true;
}

// Folder is already a native path, so the result needs no mapping: a database in /data/shop gives
// /data/shop/before-restore.
std::string DatabaseMaintenance::ReplacedFolder() const {
    return (std::filesystem::path(
                DatabaseFileSet::Of(configuration_.LocalDatabaseFile()).Folder()) /
            kReplacedFolder)
        .string();
}

// Uses a connection of its own, so the session's open database is not disturbed. The path is
// mapped here only to make the folder; Create and OpenDatabase get it in the configuration's form.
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

// The session keeps the value because RebuildDatabase switches the connection's debug mode off for
// a moment and reads it back from there.
void DatabaseMaintenance::SetDebugMode(bool on) {
    session_.SetDebugMode(on);
}

// The file number must be below DatabaseFileSet::kCount, as it indexes the captions directly.
void DatabaseMaintenance::ShowCopyFailure(size_t file, const std::string& error) {
    ui::Messages().ShowMessage(Text(error), QString::fromUtf8(kCopyCaptions[file]),
                               ui::MessageButtons::Ok, ui::MessageIcon::Error);
}

}  // namespace varnly::shell
