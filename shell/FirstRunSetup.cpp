#include "shell/FirstRunSetup.h"

#include <QString>

#include <filesystem>

#include "engine/StorageEngine.h"
#include "model/PasswordHash.h"
#include "model/Schema.h"
#include "platform/FileSystem.h"
#include "platform/PathMapping.h"
#include "shell/ConnectionProcedure.h"
#include "shell/DatabaseOpenFailure.h"
#include "ui/MessageService.h"
#include "ui/StoredText.h"

namespace varnly::shell {

const char* const FirstRunSetup::kPrompt =
    "No database was found on this computer. A new database will be created.\n\n"
    "Please enter the password of the administrator (user name ADMIN):";
const char* const FirstRunSetup::kRepeatPrompt =
    "Please enter the administrator's password again:";
const char* const FirstRunSetup::kCaption = "Administrator Password";
const char* const FirstRunSetup::kEmptyPassword = "The administrator password cannot be empty.";
const char* const FirstRunSetup::kPasswordsDiffer = "The two passwords are not the same.";

FirstRunSetup::FirstRunSetup(dbaccess::DatabaseConnection& connection,
                             const Configuration& configuration)
    : connection_(connection), configuration_(configuration) {}

bool FirstRunSetup::Applies() const {
    return !configuration_.Exists() &&
           !platform::FileExists(platform::MapPath(Configuration::kDefaultDatabaseFile));
}

std::optional<std::string> FirstRunSetup::AskPassword() {
    ui::MessageService& messages = ui::Messages();
    for (;;) {
        const std::optional<QString> first = messages.AskText(QString::fromUtf8(kPrompt), true);
        if (!first) {
            return std::nullopt;
        }
        // Blanks at either end are stripped at login, so they are here too.
        const QString password = first->trimmed();
        if (password.isEmpty()) {
            messages.ShowMessage(QString::fromUtf8(kEmptyPassword), QString::fromUtf8(kCaption));
            continue;
        }
        // The login hashes the password's stored form, so it must have one.
        if (!ui::CheckStorable({password})) {
            continue;
        }
        const std::optional<QString> second =
            messages.AskText(QString::fromUtf8(kRepeatPrompt), true);
        if (!second) {
            return std::nullopt;
        }
        if (second->trimmed() != password) {
            messages.ShowMessage(QString::fromUtf8(kPasswordsDiffer),
                                 QString::fromUtf8(kCaption));
            continue;
        }
        return ui::ToStored(password);
    }
}

FirstRunSetup::Result FirstRunSetup::Run() {
    const std::string path = Configuration::kDefaultDatabaseFile;
    // The database's folder and the engine's work folder: a data root that
    // cannot hold them is told before the password is asked for nothing.
    for (const std::string& folder : {path.substr(0, path.rfind('\\')), std::string(DatabaseOpenFailure::kWorkFolder)}) {
        failure_ = DatabaseOpenFailure::FolderProblem(folder);
        if (!failure_.empty()) {
            return Result::Failed;
        }
    }
    const std::optional<std::string> password = AskPassword();
    if (!password) {
        return Result::Cancelled;
    }
    const std::optional<std::string> hash = model::HashPassword(*password);
    if (!hash) {
        failure_ = "The password could not be stored.";
        return Result::Failed;
    }

    if (!connection_.Create(path)) {
        failure_ = "The database " + DatabaseOpenFailure::Shown(path) +
                   " cannot be created: " + connection_.LocalErrorText();
        return Result::Failed;
    }
    if (!connection_.OpenDatabase(path, ConnectionProcedure::kWorkName)) {
        failure_ = DatabaseOpenFailure::Explain(path, connection_.LocalErrorText());
        RemoveDatabaseFiles(path);
        return Result::Failed;
    }
    model::EnsureSchema(connection_, true);
    connection_.Disconnect();

    if (!configuration_.SetBootstrapAdministratorPasswordHash(*hash)) {
        failure_ = "The configuration file " + configuration_.Path() + " cannot be written.";
        RemoveDatabaseFiles(path);
        return Result::Failed;
    }
    return Result::Done;
}

void FirstRunSetup::RemoveDatabaseFiles(const std::string& path) {
    platform::RemoveFile(platform::MapPath(path));
    platform::RemoveFile(engine::StorageEngine::DefinitionPath(path));
    platform::RemoveFile(engine::StorageEngine::IndexPath(path));
}

}  // namespace varnly::shell
