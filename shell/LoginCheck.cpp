/*
 * Decides whether a user name and password may log in, and with which permissions. Check looks up
 * the active employee rows of that name and tries the password against each; with no such row,
 * only ADMIN can enter, through the bootstrap hash. A matching employee gets the permissions of
 * the row's access code, except ADMIN, who gets all of them. A password still in the old encoding
 * is replaced by a hash on the way. Refusals show their own message and return nothing, so the
 * caller need not explain them.
 */
#include "shell/LoginCheck.h"

#include <QString>

#include "engine/Fields.h"
#include "model/AccessLevelTable.h"
#include "model/EmployeeTable.h"
#include "model/LocationText.h"
#include "model/PasswordHash.h"
#include "model/ScopedRecordset.h"
#include "model/YesNo.h"
#include "platform/PathMapping.h"
#include "shell/DatabaseOpenFailure.h"
#include "ui/MessageService.h"

namespace varnly::shell {

namespace {

namespace accesslevel = model::accesslevel;
namespace employee = model::employee;

// Returns a copy, so the result does not depend on the lifetime of the text passed in.
std::string Trimmed(std::string_view text) { return std::string(engine::TrimmedView(text)); }

void Show(const QString& text, const QString& caption) {
    ui::Messages().ShowMessage(text, caption);
}

void ShowInvalidUser() { Show(QStringLiteral("Invalid user"), QStringLiteral("Invalid User")); }

// Whether the typed password is the one of an old row stored with the
// reversible encoding: decoded, stripped of blanks and compared ignoring case.
// An empty stored password matches nothing.
bool LegacyPasswordMatches(const std::string& encoded, const std::string& typed) {
    // Without this test a row with neither a hash nor an old password could be opened with a blank
    // password.
    if (encoded.empty()) {
        return false;
    }
    // `typed` must already be trimmed, as Check does: a decoded "Secret " then matches "secret".
    return engine::EqualsIgnoringCase(engine::TrimmedView(model::DecodeLocationText(encoded)),
                                      typed);
}

}  // namespace

// Added to the engine's own text when no data path is known; with a path, DamagedText is shown
// instead.
const char* const LoginCheck::kUnreadableUsers =
    "\n\nThe list of users cannot be read from the database: it may be damaged. Run \"qdmtool "
    "verify\" on the database's data file to see what is wrong, then restore a backup or "
    "rebuild the database.";

// The path appears twice on purpose: first in the form the user knows from the configuration, then
// in native form inside the command, where it has to work as typed. The engine's text follows in
// parentheses, or is left out when empty.
std::string LoginCheck::DamagedText(const std::string& data_path, const std::string& engine_text) {
    return "The database file " + DatabaseOpenFailure::Shown(data_path) +
           " is damaged: the list of users cannot be read from it. Run \"qdmtool verify " +
           platform::MapPath(data_path) +
           "\" to see what is wrong, then restore a backup or rebuild the database." +
           (engine_text.empty() ? "" : "\n\n(" + engine_text + ")");
}

// A bootstrap hash of blanks only becomes empty here, and an empty one turns the bootstrap login
// off in Check. An empty data path is allowed and selects the more general message in
// ShowUnreadable.
LoginCheck::LoginCheck(dbaccess::DatabaseConnection& connection, std::string bootstrap_hash,
                       std::string data_path)
    : connection_(connection),
      bootstrap_hash_(Trimmed(bootstrap_hash)),
      data_path_(std::move(data_path)) {}

// Both inputs are trimmed before use, so " admin " is taken as ADMIN and blanks around a password
// do not count.
std::optional<LoginGrant> LoginCheck::Check(std::string_view user_name,
                                            std::string_view password) {
    const std::string user = Trimmed(user_name);
    const std::string typed = Trimmed(password);
    const bool administrator = engine::EqualsIgnoringCase(user, kAdministrator);

    if (user.empty()) {
        ShowInvalidUser();  // no user has an empty name
        return std::nullopt;
    }
    model::ScopedRecordset rows(connection_);
    if (!rows.Created()) {
        Show(QStringLiteral("Unable to verify user name"), QStringLiteral("Database Error"));
        return std::nullopt;
    }
    // The filters are set before Open so that only active rows of this user are visited. A failure
    // of any of the three steps is reported as an unreadable list, not as an unknown user.
    if (!rows.Filter(employee::kUserName, "=", user) || !rows.Filter(employee::kActive, "=", "Y") ||
        !rows.Open(employee::kTable)) {
        ShowUnreadable(rows.Id());
        return std::nullopt;
    }

    if (!rows.MoveFirst()) {
        // Reached only when no active employee has this name, so an active ADMIN row takes the
        // place of the bootstrap password. There is no row to take an employee number from, hence
        // "0".
        if (administrator && !bootstrap_hash_.empty() &&
            model::VerifyPassword(typed, bootstrap_hash_)) {
            return LoginGrant{"0", PermissionSet::All()};
        }
        ShowInvalidUser();
        return std::nullopt;
    }

    // Several active rows may share a user name, so each is tried until one accepts the password.
    bool matched = false;
    bool legacy = false;
    do {
        // Tested before the password, so a row marked as logged in ends the whole check, even if a
        // later row would have matched.
        if (model::IsYes(rows.Get(employee::kLoggedIn))) {
            Show(QStringLiteral("User already logged in!"),
                 QStringLiteral("Cannot log in more than once"));
            return std::nullopt;
        }
        const std::string hash = rows.Get(employee::kPasswordHash);
        // A row with a hash is judged by the hash alone; the old column counts only while there is
        // none.
        if (!hash.empty()) {
            matched = model::VerifyPassword(typed, hash);
        } else if (LegacyPasswordMatches(rows.Get(employee::kPassword), typed)) {
            matched = true;
            legacy = true;
        }
    } while (!matched && rows.MoveNext());
    // The loop tests `matched` before it calls MoveNext, so after a match the recordset still
    // stands on the matching row. The reads below depend on that.
    if (!matched) {
        ShowInvalidUser();
        return std::nullopt;
    }

    // Both numbers are read before UpgradePassword changes the same row, so the login does not
    // depend on how that update ends.
    const std::string access_code_no = rows.Get(employee::kIdentityAccessCodeNo);
    const std::string employee_no = rows.Get(employee::kIdentityEmployeeNo);
    if (legacy) {
        UpgradePassword(rows.Id(), typed);
    }
    // Returns before the access code is loaded, so a missing or damaged code cannot shut ADMIN
    // out.
    if (administrator) {
        return LoginGrant{employee_no, PermissionSet::All()};
    }
    return LoadAccessCode(access_code_no, employee_no);
}

// The recordset's own error is the more specific one; the connection's is asked for only when that
// is empty.
void LoginCheck::ShowUnreadable(int recordset) {
    std::string text;
    connection_.RecordsetGetLastError(recordset, text);
    if (text.empty()) {
        connection_.GetLastErrorText(text);
    }
    // The engine's text names only the step that failed: say what it means
    // for the user and what to do.
    if (!data_path_.empty()) {
        ui::Messages().ShowMessage(QString::fromStdString(DamagedText(data_path_, text)),
                                   QString::fromLatin1(kDamagedCaption), ui::MessageButtons::Ok,
                                   ui::MessageIcon::Error);
        return;
    }
    Show(QString::fromStdString(text) + QString::fromUtf8(kUnreadableUsers),
         QStringLiteral("Error looking up user profile."));
}

std::optional<LoginGrant> LoginCheck::LoadAccessCode(const std::string& access_code_no,
                                                     const std::string& employee_no) {
    model::ScopedRecordset code(connection_);
    // An employee whose access code has no record is refused, not let in without permissions.
    if (!code.Filter(accesslevel::kIdentityAccessCodeNo, "=", access_code_no) ||
        !code.Open(accesslevel::kTable) || !code.MoveFirst()) {
        Show(QStringLiteral("Cannot load User Profile"), QStringLiteral("Login Rejected"));
        return std::nullopt;
    }
    // The code's record is read only now: a damaged one must not pass for a
    // code that grants nothing.
    std::string found;
    // Only the success of this read matters and the value itself is not used.
    if (!connection_.RecordsetGetFieldValue(code.Id(), std::string(accesslevel::kIdentityAccessCodeNo),
                                            found)) {
        ShowUnreadable(code.Id());
        return std::nullopt;
    }
    LoginGrant grant{employee_no, PermissionSet()};
    // Starts from an empty set and visits every permission by index, reading the column named for
    // it. Whatever is not a yes is set to not granted.
    for (size_t i = 0; i < PermissionSet::kCount; ++i) {
        const Permission permission = PermissionSet::At(i);
        grant.permissions.Set(
            permission, model::IsYes(code.Get(std::string(PermissionSet::ColumnName(permission)))));
    }
    return grant;
}

// Hashes the password as just typed, already trimmed by Check, not the decoded old text. Nothing
// is reported back: if the hash or the update fails, the login goes on and the next one can try
// again.
void LoginCheck::UpgradePassword(int recordset, const std::string& password) {
    const std::optional<std::string> hash = model::HashPassword(password);
    if (!hash) {
        return;
    }
    // Both columns change together or not at all: the update commits them in
    // one write, and a refused update (the row locked by someone else) keeps
    // the old password for the next login.
    if (connection_.RecordsetSetFieldValue(recordset, std::string(employee::kPasswordHash),
                                           *hash) &&
        connection_.RecordsetSetFieldValue(recordset, std::string(employee::kPassword), "")) {
        // Reached only when both columns were set, so a row never loses its old password without
        // gaining a hash.
        connection_.RecordsetUpdate(recordset);
    }
}

}  // namespace varnly::shell
