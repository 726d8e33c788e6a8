/*
 * Adds an access code from a typed name. Run asks for the name and hands it to Add, which
 * normalizes it, looks for a duplicate, and fills and stores a new row through the same recordset.
 * Each step that fails ends the attempt with no value, so a returned name means the row was
 * stored.
 */
#include "shell/SecurityCodeQuickAdd.h"

#include <QString>

#include "engine/Fields.h"
#include "model/AccessLevelTable.h"
#include "model/IdentityKeys.h"
#include "model/SchemaTables.h"
#include "model/ScopedRecordset.h"
#include "ui/MessageService.h"

namespace varnly::shell {

const char* const SecurityCodeQuickAdd::kPrompt =
    "Please enter the new security code you wish to add:";

namespace {

namespace accesslevel = model::accesslevel;

// Shared by the failures of opening the table, adding the row, getting a number and storing.
void ShowAddError() {
    ui::Messages().ShowMessage(QStringLiteral("Error adding a new record to the database"),
                               QStringLiteral("Error"));
}

}  // namespace

SecurityCodeQuickAdd::SecurityCodeQuickAdd(dbaccess::DatabaseConnection& connection)
    : connection_(connection) {}

std::optional<std::string> SecurityCodeQuickAdd::Run() {
    const std::optional<QString> typed = ui::Messages().AskText(QString::fromUtf8(kPrompt));
    if (!typed) {
        return std::nullopt;
    }
    return Add(typed->toStdString());
}

std::optional<std::string> SecurityCodeQuickAdd::Add(const std::string& name) {
    // Stored cut to the column, so the duplicate check looks for what would be stored.
    std::string code(engine::TrimmedView(name).substr(
        0,
        static_cast<size_t>(model::ColumnLength(accesslevel::kTable, accesslevel::kAccessCode))));
    // The cut can leave a blank at the end: with a 20-character column, nineteen letters, a blank
    // and more text are cut just after the blank.
    code = std::string(engine::TrimmedView(code));
    if (code.empty()) {
        return std::nullopt;  // an access code needs a name
    }
    model::ScopedRecordset codes(connection_);
    // The filter is set before the open, so the recordset holds only rows with this code.
    if (!codes.Filter(accesslevel::kAccessCode, "=", code) || !codes.Open(accesslevel::kTable)) {
        ShowAddError();
        return std::nullopt;
    }
    // A first row in the filtered set means that the name is taken.
    if (codes.MoveFirst()) {
        ui::Messages().ShowMessage(QStringLiteral("Security code already exists!"));
        return std::nullopt;
    }
    if (!codes.AddRow()) {
        ShowAddError();
        return std::nullopt;
    }
    // Asked for only once the duplicate check has passed and the row has been added, so a refused
    // name requests no number.
    const std::optional<std::string> number =
        model::NextIdentityNumber(connection_, "IDENTITYACCESSCODENO");
    if (!number) {
        ShowAddError();
        return std::nullopt;
    }
    bool stored = codes.Set(accesslevel::kIdentityAccessCodeNo, *number) &&
                  codes.Set(accesslevel::kAccessCode, code);
    // These five are written as "N" explicitly; this method sets no other permission column.
    for (const char* permission : {"AdministrativeTasks", "RebuildDatabase", "ProcessReturns",
                                   "ProcessRefunds", "ProcessPurchases"}) {
        // After one failure the remaining columns are skipped, and Update below is not called.
        stored = stored && codes.Set(permission, "N");
    }
    if (!stored || !codes.Update()) {
        ShowAddError();
        return std::nullopt;
    }
    // The normalized name, which can differ from what was typed.
    return code;
}

}  // namespace varnly::shell
