/*
 * Sets up a new installation by collecting the answers first and touching the disk with database
 * files only afterwards. Run checks the folders, asks for the password and the business name,
 * hashes the password, then creates, opens and fills the database through the shared connection.
 * The configuration is written last, so a failure before it leaves no administrator password
 * behind. Once the database has been created, each failure path deletes its files again, which
 * keeps Applies() from seeing a half-made installation at the next start. Failures leave their
 * reason in failure_.
 */
#include "shell/FirstRunSetup.h"

#include <QString>

#include <filesystem>

#include "engine/StorageEngine.h"
#include "engine/FileFormat.h"
#include "model/CompanyProfile.h"
#include "model/LocationText.h"
#include "model/PasswordHash.h"
#include "model/Schema.h"
#include "platform/FileSystem.h"
#include "platform/PathMapping.h"
#include "shell/ConnectionProcedure.h"
#include "shell/DatabaseOpenFailure.h"
#include "ui/MessageService.h"
#include "ui/StoredText.h"

namespace varnly::shell {

// Plain UTF-8 literals, converted to QString only where they are shown, so nothing here depends on
// the order of static initialization.
const char* const FirstRunSetup::kPrompt =
    "No database was found on this computer. A new database will be created.\n\n"
    "Please enter the password of the administrator (user name ADMIN):";
const char* const FirstRunSetup::kRepeatPrompt =
    "Please enter the administrator's password again:";
const char* const FirstRunSetup::kCaption = "Administrator Password";
const char* const FirstRunSetup::kEmptyPassword = "The administrator password cannot be empty.";
const char* const FirstRunSetup::kPasswordsDiffer = "The two passwords are not the same.";
const char* const FirstRunSetup::kBusinessNamePrompt =
    "Please enter the name of your business, as invoices and reports show it:";
const char* const FirstRunSetup::kBusinessNameCaption = "Business Name";
const char* const FirstRunSetup::kEmptyBusinessName = "The business name cannot be empty.";
const char* const FirstRunSetup::kBusinessNameTooLong =
    "The business name is too long to be stored. Please shorten it.";

// Both references are kept, not copied, so the connection and the configuration must outlive this
// object.
FirstRunSetup::FirstRunSetup(dbaccess::DatabaseConnection& connection,
                             const Configuration& configuration)
    : connection_(connection), configuration_(configuration) {}

// Either file alone is enough to rule the setup out: a configuration may point to a database
// elsewhere, and an existing data file must not be created over. The default path is in its
// configured form and needs MapPath before the file system can be asked.
bool FirstRunSetup::Applies() const {
    return !configuration_.Exists() &&
           !platform::FileExists(platform::MapPath(Configuration::kDefaultDatabaseFile));
}

// Each refused entry starts again at the first prompt, so the repeat is compared with the password
// typed just before it. Cancel at either prompt ends the whole question.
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
        // The repeat is trimmed like the first entry, so "abc " and "abc" agree, while "Abc" and
        // "abc" do not.
        if (second->trimmed() != password) {
            messages.ShowMessage(QString::fromUtf8(kPasswordsDiffer),
                                 QString::fromUtf8(kCaption));
            continue;
        }
        // CheckStorable has already accepted this text, so a stored form is expected here; the
        // empty result is kept for Cancel.
        return ui::ToStored(password);
    }
}

// Works like AskPassword, but with visible input and a single prompt; each refusal explains itself
// and asks again.
std::optional<std::string> FirstRunSetup::AskBusinessName() {
    ui::MessageService& messages = ui::Messages();
    for (;;) {
        const std::optional<QString> typed =
            messages.AskText(QString::fromUtf8(kBusinessNamePrompt));
        if (!typed) {
            return std::nullopt;
        }
        const QString name = typed->trimmed();
        if (name.isEmpty()) {
            messages.ShowMessage(QString::fromUtf8(kEmptyBusinessName),
                                 QString::fromUtf8(kBusinessNameCaption), ui::MessageButtons::Ok,
                                 ui::MessageIcon::Warning);
            continue;
        }
        if (!ui::CheckStorable({name})) {
            continue;
        }
        // The dereference relies on the CheckStorable test above; without it a name with no stored
        // form would reach an empty optional.
        const std::string stored = *ui::ToStored(name);
        // Only whether the encoding succeeds matters here, and its result is dropped. Testing
        // against the width of the first location field now avoids finding out after the database
        // has been made.
        if (!model::EncodeLocationTextFor(stored, engine::format::kLocationWidths[0])) {
            messages.ShowMessage(QString::fromUtf8(kBusinessNameTooLong),
                                 QString::fromUtf8(kBusinessNameCaption), ui::MessageButtons::Ok,
                                 ui::MessageIcon::Warning);
            continue;
        }
        return stored;
    }
}

// On Cancelled and Done the failure text is empty, because the folder checks have just overwritten
// it.
FirstRunSetup::Result FirstRunSetup::Run() {
    const std::string path = Configuration::kDefaultDatabaseFile;
    // The database's folder and the engine's work folder: a data root that
    // cannot hold them is told before the password is asked for nothing.
    for (const std::string& folder : {path.substr(0, path.rfind('\\')), std::string(DatabaseOpenFailure::kWorkFolder)}) {
        // FolderProblem may make the folder as part of its check. The assignment also clears a
        // reason left by an earlier Run.
        failure_ = DatabaseOpenFailure::FolderProblem(folder);
        if (!failure_.empty()) {
            return Result::Failed;
        }
    }
    const std::optional<std::string> password = AskPassword();
    if (!password) {
        return Result::Cancelled;
    }
    // Asked here, before anything is made, so that invoices never start out
    // with the placeholder name.
    const std::optional<std::string> business_name = AskBusinessName();
    if (!business_name) {
        return Result::Cancelled;
    }
    // Hashed before the database is created, so that a failure here has no files to remove.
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
        // Explain inspects the files themselves, so it has to run before they are removed.
        failure_ = DatabaseOpenFailure::Explain(path, connection_.LocalErrorText());
        RemoveDatabaseFiles(path);
        return Result::Failed;
    }
    // The flag marks the database as new, so the schema is seeded as well as declared.
    model::EnsureSchema(connection_, true);
    // Starts from the default profile so that the fields not asked for get their usual values;
    // only the company name is replaced.
    model::CompanyProfile profile = model::DefaultCompanyProfile();
    profile.company_name = *business_name;
    const model::SaveProfileResult named = model::SetCompanyProfile(connection_, profile);
    // Closed before the result is looked at, because both ways on need it: the failure path
    // deletes the files, and the successful one leaves the database closed for the normal start.
    connection_.Disconnect();
    if (named != model::SaveProfileResult::kSaved) {
        failure_ = "The business name could not be stored in " + DatabaseOpenFailure::Shown(path) + ".";
        RemoveDatabaseFiles(path);
        return Result::Failed;
    }

    // The last step that can fail. If the hash cannot be kept nobody could log in as ADMIN, so the
    // new database is removed too and the next start can ask again.
    if (!configuration_.SetBootstrapAdministratorPasswordHash(*hash)) {
        failure_ = "The configuration file " + configuration_.Path() + " cannot be written.";
        RemoveDatabaseFiles(path);
        return Result::Failed;
    }
    return Result::Done;
}

// The engine derives the definition and index paths from the data path, so all three files go
// together. Call it only when the database is not open; Run disconnects first or comes here after
// a failed open.
void FirstRunSetup::RemoveDatabaseFiles(const std::string& path) {
    platform::RemoveFile(platform::MapPath(path));
    platform::RemoveFile(engine::StorageEngine::DefinitionPath(path));
    platform::RemoveFile(engine::StorageEngine::IndexPath(path));
}

}  // namespace varnly::shell
