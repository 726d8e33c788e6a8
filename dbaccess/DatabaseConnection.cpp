/*
 * Carries each data operation either to the engine held in the object or, as a list of text
 * fields, to the server, and turns the answer into a status of 1 or 0 plus output values.
 * OpenDatabase or CreateSocketWindow must succeed first; they set the connected and network flags
 * that the later operations test before choosing a path. Requests funnel through Call, directly or
 * by way of CallStatus, CallInteger and SendFields, and Call is also where a broken connection is
 * noticed and the shared state changed. Long field and step lists are split over several requests,
 * so a failure part way leaves the earlier parts done.
 */
#include "dbaccess/DatabaseConnection.h"

#include <algorithm>

#include "dbaccess/NetworkClient.h"
#include "dbaccess/StepRunner.h"
#include "dbaccess/WireCodec.h"
#include "dbaccess/WireCommands.h"

namespace varnly::dbaccess {

namespace {

std::string Int(int value) { return std::to_string(value); }

// Applied to free text such as field, filter, find and location values. Ids, table names, column
// names and operators go into a request without it.
std::string Data(const std::string& text) { return WireCodec::DataText(text); }

// A text as it comes out of the local engine through the 500-byte buffer.
std::string FromBuffer(std::string text) {
    // One byte of the 500 is not available for text: a text of 499 bytes passes unchanged, one of
    // 600 bytes comes back with its first 499.
    if (text.size() > DatabaseConnection::kLocalTextBuffer - 1) {
        text.resize(DatabaseConnection::kLocalTextBuffer - 1);
    }
    return text;
}

}  // namespace

// Constructor and destructor are defined here and not in the header because client_ is a
// unique_ptr to a class the header only declares; destroying it needs the full NetworkClient type.
DatabaseConnection::DatabaseConnection() = default;

DatabaseConnection::~DatabaseConnection() { Disconnect(); }

// ---- Opening and closing ---------------------------------------------------

int DatabaseConnection::OpenDatabase(const std::string& path, const std::string& work_name,
                                     int reserved1, int reserved2) {
    if (connected_) {
        return 0;
    }
    if (!engine_.OpenDatabase(path.c_str(), work_name.c_str(), reserved1, reserved2, 0)) {
        return 0;
    }
    // The flags change only after the engine has opened the database. A failed open after a lost
    // server connection therefore leaves network_ and lost_ set, and IsLost still answers true.
    connected_ = true;
    network_ = false;
    lost_ = false;
    return 1;
}

int DatabaseConnection::CreateSocketWindow(const std::string& /*path*/,
                                           const std::string& /*work_name*/,
                                           const std::string& server_address, int port) {
    if (connected_) {
        return 0;
    }
    // Stored before the attempt, so ServerName names the server even when the connect fails, but
    // after the check above, so a refused second connect does not replace the name of the live
    // one.
    server_name_ = server_address + ":" + std::to_string(port);
    auto client = std::make_unique<NetworkClient>();
    // A wait set before any client existed was only remembered; it is handed over here, before
    // Connect, so that it is in force from the start.
    if (reply_wait_) {
        client->SetReplyWaitForTesting(*reply_wait_);
    }
    if (!client->Connect(server_address, port)) {
        return 0;
    }
    // The new client becomes a member only once it is connected. On a failed connect the local
    // pointer destroys it and the object's state, apart from the server name, is as before.
    client_ = std::move(client);
    connected_ = true;
    network_ = true;
    lost_ = false;
    return 1;
}

void DatabaseConnection::Disconnect() {
    if (!connected_) {
        return;
    }
    // network_ decides which side is open, since exactly one of them was opened. It is not reset
    // here, so after a network session the local-only operations keep returning 0 until a local
    // open succeeds.
    if (network_) {
        client_.reset();
    } else {
        engine_.CloseDatabase();
    }
    connected_ = false;
}

int DatabaseConnection::IsConnected() const {
    // A new object has network_ false and so asks the engine. After a network disconnect or loss,
    // network_ is still true and the cleared connected flag gives 0.
    if (network_) {
        return connected_ ? 1 : 0;
    }
    return engine_.IsOpen() ? 1 : 0;
}

void DatabaseConnection::SetDebugMode(int on) {
    debug_mode_ = on != 0;
    // This method and SetFailureDisplay both work out the engine's display from the mode and the
    // stored pointer, so they may be called in either order: a display set while the mode is off
    // is kept and takes effect when it is turned on.
    engine_.SetFailureDisplay(debug_mode_ ? failure_display_ : nullptr);
}

void DatabaseConnection::SetFailureDisplay(engine::FailureDisplay* display) {
    failure_display_ = display;
    engine_.SetFailureDisplay(debug_mode_ ? failure_display_ : nullptr);
}

void DatabaseConnection::SetReplyWaitForTesting(std::chrono::milliseconds wait) {
    reply_wait_ = wait;
    // A client that is already connected gets the new wait too; otherwise it would apply from the
    // next connect.
    if (client_) {
        client_->SetReplyWaitForTesting(wait);
    }
}

// ---- Network calls -----------------------------------------------------------

std::optional<DatabaseConnection::Fields> DatabaseConnection::Call(std::string_view command,
                                                                   const Fields& arguments,
                                                                   std::string_view echo) {
    // After a loss client_ is null, so this check, like the callers' own, stops any further
    // request.
    if (!client_ || !connected_) {
        return std::nullopt;
    }
    // The client is told which word the reply should start from: the command itself, unless the
    // caller names another, as RecordsetGetLastError does.
    std::optional<Fields> reply = client_->Call(command, arguments, echo.empty() ? command : echo);
    // A missing reply has two meanings. If the client is not broken, the operation just failed and
    // the connection stays usable; if it is broken, the connection is given up for good.
    if (!reply && client_->Broken()) {
        // The state is changed before the listener is told, so a listener that calls back into
        // this object finds it lost and gets 0 at once instead of using the dead client. network_
        // stays true, which keeps the object from falling back to its local engine.
        client_.reset();
        connected_ = false;
        lost_ = true;
        if (loss_listener_ != nullptr) {
            loss_listener_->ConnectionLost(server_name_);
        }
    }
    return reply;
}

int DatabaseConnection::CallStatus(std::string_view command, const Fields& arguments) {
    // Tests whether there is a reply, not whether it has content, so a reply with no further
    // fields counts as success.
    return Call(command, arguments) ? 1 : 0;
}

int DatabaseConnection::CallInteger(std::string_view command, const Fields& arguments, int& out) {
    const std::optional<Fields> reply = Call(command, arguments);
    if (!reply) {
        return 0;
    }
    // Reached only with a reply in hand, so on failure the caller's variable keeps its old value.
    out = WireCodec::IntegerField(*reply, 2);
    return 1;
}

// ---- Local-only operations ---------------------------------------------------

int DatabaseConnection::Create(const std::string& path) {
    // Tests the network flag alone, not Local(), because creating a database must work while none
    // is open.
    if (network_) {
        return 0;
    }
    return engine_.Create(path.c_str());
}

int DatabaseConnection::Rebuild(const std::string& path) {
    // As in Create, no open connection is asked for; Local() would refuse the call in just the
    // state it is meant for.
    if (network_) {
        return 0;
    }
    return engine_.Rebuild(path.c_str());
}

int DatabaseConnection::AppendTable(const std::string& name) {
    if (!Local()) {
        return 0;
    }
    return engine_.AppendTable(name.c_str());
}

int DatabaseConnection::AppendColumn(const std::string& table, const std::string& column, int type,
                                     int display_width, int length, int precision, int scale,
                                     int key, int second, int third, const char* caption) {
    if (!Local()) {
        return 0;
    }
    return engine_.AppendColumn(table.c_str(), column.c_str(), type, display_width, length,
                                precision, scale, key, second, third, caption);
}

int DatabaseConnection::ExportDatabase(const std::string& source, const std::string& target) {
    if (!Local()) {
        return 0;
    }
    return engine_.ExportDatabase(source.c_str(), target.c_str());
}

// ---- Database-level operations -------------------------------------------------

int DatabaseConnection::GetLocationInformation(engine::LocationInformation& out) {
    if (!connected_) {
        return 0;
    }
    // The order of these pointers is the order of the reply's fields 1 to 8, and the same order is
    // used for the request in SetLocationInformation. A change to one must be made in both.
    std::string* const texts[] = {&out.company_name, &out.address, &out.city, &out.state,
                                  &out.zip_code,     &out.telephone, &out.fax, &out.email};
    if (!network_) {
        // Read into a temporary so that a failing engine call leaves the caller's structure
        // untouched.
        engine::LocationInformation read;
        if (!engine_.GetLocationInformation(read)) {
            return 0;
        }
        // Must come before the loop: the pointers refer to the members of `out`, which are then
        // cut in place.
        out = read;
        for (std::string* text : texts) {
            *text = FromBuffer(std::move(*text));
        }
        return 1;
    }
    const std::optional<Fields> reply = Call(wire::kGetLocationInformation, {});
    if (!reply) {
        return 0;
    }
    // Field numbers run one ahead of the array: company_name (i = 0) is field 1 and email (i = 7)
    // is field 8.
    for (size_t i = 0; i < std::size(texts); ++i) {
        *texts[i] = WireCodec::TextField(*reply, i + 1);
    }
    return 1;
}

int DatabaseConnection::SetLocationInformation(const engine::LocationInformation& in) {
    if (!connected_) {
        return 0;
    }
    if (!network_) {
        return engine_.SetLocationInformation(in);
    }
    return CallStatus(wire::kSetLocationInformation,
                      {Data(in.company_name), Data(in.address), Data(in.city), Data(in.state),
                       Data(in.zip_code), Data(in.telephone), Data(in.fax), Data(in.email)});
}

int DatabaseConnection::BeginCommitGroup() {
    if (!connected_) {
        return 0;
    }
    return network_ ? CallStatus(wire::kBeginCommitGroup, {}) : engine_.BeginCommitGroup();
}

int DatabaseConnection::EndCommitGroup() {
    if (!connected_) {
        return 0;
    }
    return network_ ? CallStatus(wire::kEndCommitGroup, {}) : engine_.EndCommitGroup();
}

std::string DatabaseConnection::LocalErrorText() const {
    // There is no connected check, and the engine's status is not passed on; the caller gets just
    // the text.
    std::string text;
    engine_.GetLastErrorText(text);
    return FromBuffer(std::move(text));
}

int DatabaseConnection::GetLastErrorText(std::string& out) {
    if (!connected_) {
        return 0;
    }
    if (!network_) {
        std::string text;
        if (!engine_.GetLastErrorText(text)) {
            return 0;
        }
        out = FromBuffer(std::move(text));
        return 1;
    }
    // Being a request itself, this can find the connection broken and report the loss like any
    // other call.
    const std::optional<Fields> reply = Call(wire::kGetLastErrorText, {});
    if (!reply) {
        return 0;
    }
    out = WireCodec::TextField(*reply, 1);
    return 1;
}

// ---- Recordsets ------------------------------------------------------------------

int DatabaseConnection::CreateRecordset(int& id) {
    if (!connected_) {
        return 0;
    }
    if (!network_) {
        return engine_.CreateRecordset(id);
    }
    const std::optional<Fields> reply = Call(wire::kCreateRecordset, {});
    if (!reply) {
        return 0;
    }
    // The new id is in field 1, unlike the integers read by CallInteger, which are in field 2.
    id = WireCodec::IntegerField(*reply, 1);
    return 1;
}

int DatabaseConnection::RecordsetOpen(int id, const std::string& table) {
    if (!connected_) {
        return 0;
    }
    if (!network_) {
        return engine_.RecordsetOpen(id, table.c_str());
    }
    return CallStatus(wire::kOpen, {Int(id), table});
}

int DatabaseConnection::RecordsetClose(int id) {
    if (!connected_) {
        return 0;
    }
    if (!network_) {
        return engine_.RecordsetClose(id);
    }
    return CallStatus(wire::kClose, {Int(id)});
}

int DatabaseConnection::RecordsetAddFilterColumn(int id, const std::string& column,
                                                 const std::string& op, const std::string& value,
                                                 int caller_first, int caller_second) {
    if (!connected_) {
        return 0;
    }
    if (!network_) {
        return engine_.RecordsetAddFilterColumn(id, column.c_str(), op.c_str(), value.c_str(),
                                                caller_first, caller_second);
    }
    // The field order is fixed: id, column, operator, value and then the two caller numbers. Of
    // these just the value goes through Data.
    return CallStatus(wire::kAddFilterColumn,
                      {Int(id), column, op, Data(value), Int(caller_first), Int(caller_second)});
}

int DatabaseConnection::RecordsetIsConnected(int id) {
    if (!connected_) {
        return 0;
    }
    if (!network_) {
        return engine_.RecordsetIsConnected(id);
    }
    int answer = 0;
    // A failed request and a plain "no" both give 0, so the result alone does not tell them apart.
    // RecordsetCanBookmark and RecordsetIsRowSelected answer in the same way.
    return CallInteger(wire::kIsConnected, {Int(id)}, answer) ? answer : 0;
}

int DatabaseConnection::RecordsetLockCurrentRecord(int id) {
    if (!connected_) {
        return 0;
    }
    if (!network_) {
        return engine_.RecordsetLockCurrentRecord(id);
    }
    return CallStatus(wire::kLockCurrentRow, {Int(id)});
}

int DatabaseConnection::RecordsetUnlockCurrentRecord(int id) {
    if (!connected_) {
        return 0;
    }
    if (!network_) {
        return engine_.RecordsetUnlockCurrentRecord(id);
    }
    return CallStatus(wire::kUnlockCurrentRow, {Int(id)});
}

int DatabaseConnection::RecordsetLockAll(int id) {
    if (!connected_) {
        return 0;
    }
    if (!network_) {
        return engine_.RecordsetLockAll(id);
    }
    return CallStatus(wire::kLockAll, {Int(id)});
}

int DatabaseConnection::RecordsetUnlockAll(int id) {
    if (!connected_) {
        return 0;
    }
    if (!network_) {
        return engine_.RecordsetUnlockAll(id);
    }
    return CallStatus(wire::kUnlockAll, {Int(id)});
}

int DatabaseConnection::RecordsetGetLastError(int id, std::string& text) {
    if (!connected_) {
        return 0;
    }
    if (!network_) {
        std::string read;
        if (!engine_.RecordsetGetLastError(id, read)) {
            return 0;
        }
        text = FromBuffer(std::move(read));
        return 1;
    }
    // The reply to this command begins with a different word from the request, so the expected
    // echo is named; with the default the client would wait for the command's own word.
    const std::optional<Fields> reply = Call(wire::kGetLastError, {Int(id)}, wire::kGetLastErrorReply);
    if (!reply) {
        return 0;
    }
    text = WireCodec::TextField(*reply, 2);
    return 1;
}

int DatabaseConnection::RecordsetCanBookmark(int id) {
    if (!connected_) {
        return 0;
    }
    if (!network_) {
        return engine_.RecordsetCanBookmark(id);
    }
    int answer = 0;
    return CallInteger(wire::kCanBookmark, {Int(id)}, answer) ? answer : 0;
}

int DatabaseConnection::RecordsetSetBookmark(int id, int bookmark) {
    if (!connected_) {
        return 0;
    }
    if (!network_) {
        return engine_.RecordsetSetBookmark(id, bookmark);
    }
    return CallStatus(wire::kSetBookmark, {Int(id), Int(bookmark)});
}

int DatabaseConnection::RecordsetGetBookmark(int id, int& bookmark) {
    if (!connected_) {
        return 0;
    }
    if (!network_) {
        return engine_.RecordsetGetBookmark(id, bookmark);
    }
    return CallInteger(wire::kGetBookmark, {Int(id)}, bookmark);
}

int DatabaseConnection::RecordsetGetRowCount(int id, int& count) {
    if (!connected_) {
        return 0;
    }
    if (!network_) {
        return engine_.RecordsetGetRowCount(id, count);
    }
    return CallInteger(wire::kGetRowCount, {Int(id)}, count);
}

int DatabaseConnection::RecordsetGetSelectedRowCount(int id, int& count) {
    if (!connected_) {
        return 0;
    }
    if (!network_) {
        return engine_.RecordsetGetSelectedRowCount(id, count);
    }
    return CallInteger(wire::kGetSelectedRowCount, {Int(id)}, count);
}

int DatabaseConnection::RecordsetAddRow(int id) {
    if (!connected_) {
        return 0;
    }
    if (!network_) {
        return engine_.RecordsetAddRow(id);
    }
    return CallStatus(wire::kAddRow, {Int(id)});
}

int DatabaseConnection::RecordsetSetFieldValue(int id, const std::string& column,
                                               const std::string& value) {
    if (!connected_) {
        return 0;
    }
    if (!network_) {
        return engine_.RecordsetSetFieldValue(id, column.c_str(), value.c_str());
    }
    return CallStatus(wire::kSetFieldValue, {Int(id), column, Data(value)});
}

int DatabaseConnection::RecordsetGetFieldValue(int id, const std::string& column,
                                               std::string& value) {
    if (!connected_) {
        return 0;
    }
    if (!network_) {
        // The engine sets the value only when it succeeds; reading into it
        // keeps the caller's buffer for the next field.
        if (!engine_.RecordsetGetFieldValue(id, column.c_str(), value)) {
            return 0;
        }
        // Cut in place and not through FromBuffer, since shrinking a string keeps its storage; a
        // caller reading many fields into one string then reuses that storage.
        if (value.size() > kLocalTextBuffer - 1) {
            value.resize(kLocalTextBuffer - 1);
        }
        return 1;
    }
    const std::optional<Fields> reply = Call(wire::kGetFieldValue, {Int(id), column});
    if (!reply) {
        return 0;
    }
    value = WireCodec::TextField(*reply, 2);
    return 1;
}

int DatabaseConnection::RecordsetUpdate(int id) {
    if (!connected_) {
        return 0;
    }
    if (!network_) {
        return engine_.RecordsetUpdate(id);
    }
    return CallStatus(wire::kUpdate, {Int(id)});
}

int DatabaseConnection::RecordsetDeleteCurrentRow(int id, int& direction) {
    if (!connected_) {
        return 0;
    }
    if (!network_) {
        return engine_.RecordsetDeleteCurrentRow(id, direction);
    }
    return CallStatus(wire::kDeleteCurrentRow, {Int(id)});
}

int DatabaseConnection::RecordsetDeleteAll(int id) {
    if (!connected_) {
        return 0;
    }
    if (!network_) {
        return engine_.RecordsetDeleteAll(id);
    }
    return CallStatus(wire::kDeleteAll, {Int(id)});
}

int DatabaseConnection::RecordsetMoveFirst(int id) {
    if (!connected_) {
        return 0;
    }
    if (!network_) {
        return engine_.RecordsetMoveFirst(id);
    }
    return CallStatus(wire::kMoveFirst, {Int(id)});
}

int DatabaseConnection::RecordsetMoveNext(int id) {
    if (!connected_) {
        return 0;
    }
    if (!network_) {
        return engine_.RecordsetMoveNext(id);
    }
    return CallStatus(wire::kMoveNext, {Int(id)});
}

int DatabaseConnection::RecordsetMovePrev(int id) {
    if (!connected_) {
        return 0;
    }
    if (!network_) {
        return engine_.RecordsetMovePrev(id);
    }
    return CallStatus(wire::kMovePrev, {Int(id)});
}

int DatabaseConnection::RecordsetMoveLast(int id) {
    if (!connected_) {
        return 0;
    }
    if (!network_) {
        return engine_.RecordsetMoveLast(id);
    }
    return CallStatus(wire::kMoveLast, {Int(id)});
}

int DatabaseConnection::RecordsetFindRow(int id, const std::string& column,
                                         const std::string& text) {
    if (!connected_) {
        return 0;
    }
    if (!network_) {
        return engine_.RecordsetFindRow(id, column.c_str(), text.c_str());
    }
    return CallStatus(wire::kFindRow, {Int(id), column, Data(text)});
}

int DatabaseConnection::RecordsetSort(int id, const std::string& column, int ascending) {
    if (!connected_) {
        return 0;
    }
    if (!network_) {
        return engine_.RecordsetSort(id, column.c_str(), ascending);
    }
    // Any non-zero value is sent as "1", while the local engine above receives the number as
    // given.
    return CallStatus(wire::kSort, {Int(id), column, ascending != 0 ? "1" : "0"});
}

int DatabaseConnection::RecordsetSelectRow(int id, int row) {
    if (!connected_) {
        return 0;
    }
    if (!network_) {
        return engine_.RecordsetSelectRow(id, row);
    }
    return CallStatus(wire::kSelectRow, {Int(id), Int(row)});
}

int DatabaseConnection::RecordsetDeselectRow(int id, int row) {
    if (!connected_) {
        return 0;
    }
    if (!network_) {
        return engine_.RecordsetDeselectRow(id, row);
    }
    return CallStatus(wire::kDeselectRow, {Int(id), Int(row)});
}

int DatabaseConnection::RecordsetSelectRowsRange(int id, int first, int last) {
    if (!connected_) {
        return 0;
    }
    if (!network_) {
        return engine_.RecordsetSelectRowsRange(id, first, last);
    }
    return CallStatus(wire::kSelectRowsRange, {Int(id), Int(first), Int(last)});
}

int DatabaseConnection::RecordsetIsRowSelected(int id, int row) {
    if (!connected_) {
        return 0;
    }
    if (!network_) {
        return engine_.RecordsetIsRowSelected(id, row);
    }
    int answer = 0;
    return CallInteger(wire::kIsRowSelected, {Int(id), Int(row)}, answer) ? answer : 0;
}

// ---- Several steps in one call -----------------------------------------------------

int DatabaseConnection::RecordsetSetFields(int id, const FieldValues& fields) {
    if (!connected_) {
        return 0;
    }
    if (!network_) {
        return SetFields(engine_, id, fields);
    }
    // With no fields there is nothing to set, so no request is sent and the id is not checked by
    // the server.
    return fields.empty() ? 1 : SendFields(wire::kSetFields, id, fields);
}

int DatabaseConnection::RecordsetAddRowWithFields(int id, const FieldValues& fields) {
    if (!connected_) {
        return 0;
    }
    if (!network_) {
        return AddRowWithFields(engine_, id, fields);
    }
    // An empty list is not short-cut as in RecordsetSetFields: the request must still go out,
    // because it is what adds the row.
    return SendFields(wire::kAddRowWithFields, id, fields);
}

int DatabaseConnection::SendFields(std::string_view command, int id, const FieldValues& fields) {
    // Fields go in requests well below the server's frame limit, each only
    // after the one before succeeded; only the first adds a row.
    constexpr size_t kRequestBytes = 8 * 1024;
    size_t next = 0;
    // The test is at the end so that an empty list still sends one request holding just the id,
    // which RecordsetAddRowWithFields relies on.
    do {
        Fields arguments{Int(id)};
        // The size is tested before a pair is added, so a request may pass 8192 bytes by its last
        // pair, and even a huge value goes whole and the loop moves on. With pairs counted as 4098
        // bytes each, the second brings the sum to 8196 and ends the request; three such fields
        // take two requests.
        for (size_t bytes = 0; next < fields.size() && bytes <= kRequestBytes; ++next) {
            arguments.push_back(fields[next].first);
            arguments.push_back(Data(fields[next].second));
            bytes += fields[next].first.size() + fields[next].second.size() + 2;
        }
        // What earlier requests did is not undone: a row already added stays, with the fields set
        // so far.
        if (!CallStatus(command, arguments)) {
            return 0;
        }
        // From the second request on, fields are only set on the current row. Repeating the add
        // command would create another row for each part of the list.
        command = wire::kSetFields;
    } while (next < fields.size());
    return 1;
}

int DatabaseConnection::LookUpFields(const std::string& table, const std::string& column,
                                     const std::string& value,
                                     const std::vector<std::string>& columns,
                                     std::vector<std::string>& values) {
    if (!connected_) {
        return 0;
    }
    if (!network_) {
        // The namespace is needed: inside this class the plain name finds the member function of
        // the same name, not the batch operation.
        if (!dbaccess::LookUpFields(engine_, table, column, value, columns, values)) {
            return 0;
        }
        for (std::string& read : values) {
            read = FromBuffer(std::move(read));
        }
        return 1;
    }
    Fields arguments{table, column, Data(value)};
    arguments.insert(arguments.end(), columns.begin(), columns.end());
    const std::optional<Fields> reply = Call(wire::kLookUpFields, arguments);
    if (!reply) {
        return 0;
    }
    // Cleared only once a reply is there, so in network mode a failed look-up leaves the caller's
    // list as it was.
    values.clear();
    for (size_t i = 0; i < columns.size(); ++i) {
        // Values follow the order of the requested columns from field 2 on: the first column is
        // field 2, the third is field 4.
        values.push_back(WireCodec::TextField(*reply, i + 2));
    }
    return 1;
}

int DatabaseConnection::AddToField(const std::string& table, const Conditions& where,
                                   const std::string& field, long long delta,
                                   std::string& result) {
    if (!connected_) {
        return 0;
    }
    if (!network_) {
        return dbaccess::AddToField(engine_, table, where, field, delta, result);
    }
    Fields arguments{table, field, std::to_string(delta)};
    for (const Condition& condition : where) {
        // Each condition adds three fields after table, field and delta, so the first takes
        // positions 3 to 5 of the list, counted from 0, and the second 6 to 8.
        arguments.insert(arguments.end(), {condition.column, condition.op, Data(condition.value)});
    }
    const std::optional<Fields> reply = Call(wire::kAddToField, arguments);
    // When the connection was lost while waiting for the reply, 0 does not prove that the number
    // is unchanged: the server may have done the addition before the loss. A blind retry could add
    // it twice.
    if (!reply) {
        return 0;
    }
    result = WireCodec::TextField(*reply, 2);
    return 1;
}

int DatabaseConnection::RunSteps(const StepList& steps, StepOutcome& outcome) {
    // Reset before any check, so a reused outcome does not show results or an error from an
    // earlier run.
    outcome = StepOutcome{};
    if (!connected_) {
        return 0;
    }
    const std::vector<Step>& all = steps.Steps();
    if (!network_) {
        StepRunner runner(engine_);
        const bool ran = runner.Run(all, outcome);
        // The cut is made whether or not the run succeeded, as a failed run also hands back the
        // results of the steps before the failure.
        outcome.error = FromBuffer(std::move(outcome.error));
        for (std::vector<std::string>& results : outcome.results) {
            for (std::string& result : results) {
                result = FromBuffer(std::move(result));
            }
        }
        return ran ? 1 : 0;
    }
    if (all.empty()) {
        return 1;
    }
    // Steps go in requests well below the server's frame limit; the next
    // request only after the one before ran all its steps.
    constexpr size_t kRequestBytes = 8 * 1024;
    size_t next = 0;
    do {
        // Remembers where this request's steps begin, so the reply's count, which starts anew with
        // each request, can be matched to positions in the whole list.
        const size_t first = next;
        // Holds the place of the flag that is filled in after the loop, when it is known whether
        // steps are left over.
        Fields arguments{"0"};
        // The limit works as in SendFields, tested before each step, so a step is not split
        // between two requests.
        for (size_t bytes = 0; next < all.size() && bytes <= kRequestBytes; ++next) {
            Fields fields = StepFields(all[next]);
            // The field count goes ahead of the fields so that the steps can be told apart in one
            // flat list: a step of three fields takes four places, "3" and then the three texts.
            arguments.push_back(std::to_string(fields.size()));
            for (std::string& field : fields) {
                // The size must be taken before the move on the next line, after which the
                // string's content is unspecified.
                bytes += field.size() + 1;
                arguments.push_back(std::move(field));
            }
        }
        // "1" says that more steps follow in another request, "0" that this is the last one.
        arguments[0] = next < all.size() ? "1" : "0";
        const std::optional<Fields> reply = Call(wire::kRunSteps, arguments);
        // The outcome keeps the steps confirmed by earlier replies, and its error stays empty.
        if (!reply) {
            return 0;
        }
        // A negative count is raised to 0 first; converted directly to size_t it would become an
        // enormous number.
        const size_t done = static_cast<size_t>(std::max(0, WireCodec::IntegerField(*reply, 2)));
        // Results start at field 4, after the count in field 2 and the error in field 3, and are
        // packed without gaps. For steps with 1, 0 and 2 results, the first reads field 4, the
        // second nothing and the third fields 5 and 6.
        size_t at = 4;
        // The second bound keeps a count larger than the number of steps sent from reaching steps
        // that were not in this request.
        for (size_t i = first; i < first + done && i < next; ++i) {
            std::vector<std::string> results;
            for (size_t r = 0; r < all[i].ResultCount(); ++r) {
                results.push_back(WireCodec::TextField(*reply, at++));
            }
            // Added even when the step has no results, so that entry i of the results belongs to
            // step i.
            outcome.results.push_back(std::move(results));
            ++outcome.done;
        }
        // Both numbers count from the start of the list. If 10 steps went in the first request and
        // 6 in the second, of which 4 succeeded, done is 14 and next is 16: step 14, counted from
        // 0, failed, and field 3 is taken as its reason.
        if (outcome.done < next) {
            outcome.error = WireCodec::TextField(*reply, 3);
            return 0;
        }
    } while (next < all.size());
    return 1;
}

}  // namespace varnly::dbaccess
