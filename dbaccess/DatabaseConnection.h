#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dbaccess/BatchOperations.h"
#include "dbaccess/StepList.h"
#include "engine/StorageEngine.h"

namespace varnly::dbaccess {

class NetworkClient;

// Told when the connection to the database server itself fails: a request
// could not be sent, the server closed the connection, or no reply came
// within the wait. A reply saying FAILED is an ordinary failed operation and
// tells nothing.
class ConnectionLossListener {
public:
    virtual ~ConnectionLossListener() = default;
    // `server` is the server as "ADDRESS:PORT". Called once per loss, from
    // inside the operation that found it, after the connection has been
    // marked lost; the operation then returns 0.
    virtual void ConnectionLost(const std::string& server) = 0;
};

// The one object through which program code reaches data. It serves every
// call in one of two modes fixed when it is opened: local mode calls its own
// StorageEngine; network mode sends each call to the database server as one
// request and waits for its reply.
//
// Every operation returns 1 on success and 0 on failure, and returns 0 at
// once, touching neither engine nor socket, when the connection is not
// connected (Create and Rebuild excepted, see below). The reason for a failure
// is asked for with RecordsetGetLastError (recordset operations) or
// GetLastErrorText (database-level operations); in network mode those are
// themselves requests, and the client keeps no text of its own.
//
// Results that differ between the modes:
// - local mode returns texts cut to 499 characters;
// - network mode returns texts trimmed of blanks; a "~" in a data text (field,
//   filter, find and location values) travels as a blank; an empty reply
//   field reads as empty text or 0; RecordsetDeleteCurrentRow leaves its
//   direction unchanged;
// - Create, Rebuild, AppendTable, AppendColumn and ExportDatabase exist only
//   in local mode: while the network flag is set (from a network connect until
//   the next successful local open) they return 0 without sending anything.
//
// Used from one thread; each call blocks until the engine returns or the
// reply arrives (at most the reply wait of NetworkClient).
class DatabaseConnection {
public:
    // Texts returned in local mode pass through a buffer of this many bytes.
    static constexpr size_t kLocalTextBuffer = 500;

    DatabaseConnection();
    // Disconnects.
    ~DatabaseConnection();
    DatabaseConnection(const DatabaseConnection&) = delete;
    DatabaseConnection& operator=(const DatabaseConnection&) = delete;

    // Opening and closing. A second open or connect while connected is
    // refused and leaves the first connection as it was.
    // Opens the database exclusively in the engine; on success connected in
    // local mode. The two reserved arguments are ignored.
    int OpenDatabase(const std::string& path, const std::string& work_name, int reserved1 = 0,
                     int reserved2 = 0);
    // Connects to the database server at address:port (dotted address or host
    // name); on success connected in network mode. The path and work name are
    // not sent: the server decides which database it serves.
    int CreateSocketWindow(const std::string& path, const std::string& work_name,
                           const std::string& server_address, int port);
    // Closes the socket or the engine's database; harmless when not connected.
    void Disconnect();
    // Local mode: whether the engine has a database open; network mode: the
    // connected flag (a server that went away is only noticed by a call).
    int IsConnected() const;
    bool IsNetwork() const { return network_; }
    // True from a loss of the server connection until the next successful
    // open or connect. A lost connection counts as not connected: every
    // operation returns 0 at once without sending anything.
    bool IsLost() const { return lost_; }
    // The server of the last network connect, as "ADDRESS:PORT".
    const std::string& ServerName() const { return server_name_; }
    // Where a loss is reported; null (the default) reports nowhere. Not owned.
    void SetLossListener(ConnectionLossListener* listener) { loss_listener_ = listener; }

    // Debug mode on shows every engine failure text through the failure display
    // (see SetFailureDisplay); off only stores the texts. Off at first. The
    // server's engines are not affected.
    void SetDebugMode(int on);
    // The display that debug mode uses, provided by the user interface; null
    // (the default) means debug mode shows nothing. Not owned.
    void SetFailureDisplay(engine::FailureDisplay* display);
    // Local mode: how hard the engine's commits work to survive a power cut
    // (full by default); takes effect at the next OpenDatabase.
    void SetDurability(engine::Durability durability) { engine_.SetDurability(durability); }

    // Local-only operations.
    // Creates an empty database without opening it; needs no open database and
    // fails (engine text) while one is open.
    int Create(const std::string& path);
    // Compacts the database at the path, which must not be open.
    int Rebuild(const std::string& path);
    // How many records the last Rebuild could not read and left out.
    int RebuildUnreadableRecords() const { return engine_.LastRebuildUnreadable(); }
    int AppendTable(const std::string& name);
    // key, second, third: non-zero means yes. A null caption gives the
    // column's name as its caption.
    int AppendColumn(const std::string& table, const std::string& column, int type,
                     int display_width, int length, int precision, int scale, int key, int second,
                     int third, const char* caption = nullptr);
    // Always 0.
    int ExportDatabase(const std::string& source, const std::string& target);

    // Database-level operations.
    int GetLocationInformation(engine::LocationInformation& out);
    int SetLocationInformation(const engine::LocationInformation& in);
    int GetLastErrorText(std::string& out);
    // A commit group in the engine (local) or in the server's engine for
    // this client (network): see StorageEngine::BeginCommitGroup.
    int BeginCommitGroup();
    int EndCommitGroup();
    // The local engine's last failure text, also while not connected: the
    // reason of a failed OpenDatabase, Create or Rebuild (which leave the
    // connection closed, so GetLastErrorText has nothing to ask).
    std::string LocalErrorText() const;

    // Recordsets; the id is the one CreateRecordset issued.
    int CreateRecordset(int& id);
    int RecordsetOpen(int id, const std::string& table);
    int RecordsetClose(int id);
    int RecordsetAddFilterColumn(int id, const std::string& column, const std::string& op,
                                 const std::string& value, int caller_first, int caller_second);
    // 1 when the recordset is open.
    int RecordsetIsConnected(int id);
    int RecordsetLockCurrentRecord(int id);
    int RecordsetUnlockCurrentRecord(int id);
    int RecordsetLockAll(int id);
    int RecordsetUnlockAll(int id);
    int RecordsetGetLastError(int id, std::string& text);
    int RecordsetCanBookmark(int id);
    int RecordsetSetBookmark(int id, int bookmark);
    int RecordsetGetBookmark(int id, int& bookmark);
    int RecordsetGetRowCount(int id, int& count);
    int RecordsetGetSelectedRowCount(int id, int& count);
    int RecordsetAddRow(int id);
    int RecordsetSetFieldValue(int id, const std::string& column, const std::string& value);
    int RecordsetGetFieldValue(int id, const std::string& column, std::string& value);
    int RecordsetUpdate(int id);
    // Local mode passes the engine's direction out; network mode leaves it.
    int RecordsetDeleteCurrentRow(int id, int& direction);
    int RecordsetDeleteAll(int id);
    int RecordsetMoveFirst(int id);
    int RecordsetMoveNext(int id);
    int RecordsetMovePrev(int id);
    int RecordsetMoveLast(int id);
    int RecordsetFindRow(int id, const std::string& column, const std::string& text);
    int RecordsetSort(int id, const std::string& column, int ascending);
    int RecordsetSelectRow(int id, int row);
    int RecordsetDeselectRow(int id, int row);
    int RecordsetSelectRowsRange(int id, int first, int last);
    // 1 when the row is selected.
    int RecordsetIsRowSelected(int id, int row);

    // Several steps in one call, one request in network mode (see
    // BatchOperations.h for what each does and how it fails). In network mode
    // a "~" in a value travels as a blank, as in RecordsetSetFieldValue.
    // RecordsetSetFieldValue of each field in order, stopping at the first
    // that fails (RecordsetGetLastError then tells why).
    int RecordsetSetFields(int id, const FieldValues& fields);
    // RecordsetAddRow, then RecordsetSetFields on the new row.
    int RecordsetAddRowWithFields(int id, const FieldValues& fields);
    // `columns` of the first row of `table` whose `column` equals `value`.
    int LookUpFields(const std::string& table, const std::string& column, const std::string& value,
                     const std::vector<std::string>& columns, std::vector<std::string>& values);
    // Adds `delta` to a number field of the first row of `table` that meets
    // the conditions, under the row's lock; `result`: the stored text.
    int AddToField(const std::string& table, const Conditions& where, const std::string& field,
                   long long delta, std::string& result);
    // Runs the steps of `steps` in order, stopping at the first that fails
    // (see StepList); one request in network mode, or a few for a long list.
    // 1 when every step succeeded. 0 otherwise: `outcome` then tells which
    // steps succeeded and why the next failed, and no later step ran. When
    // the list could not be run at all (not connected, the connection failed,
    // or the server refused the request) it counts the steps known to have
    // succeeded, and the error is empty.
    int RunSteps(const StepList& steps, StepOutcome& outcome);

    // Tests only: the reply wait of network mode, for this and later connects.
    void SetReplyWaitForTesting(std::chrono::milliseconds wait);

private:
    using Fields = std::vector<std::string>;

    // Whether a call may go ahead in local mode (connected, local).
    bool Local() const { return connected_ && !network_; }
    // One request in network mode; the reply's fields on success. The reply
    // echoes `command` unless `echo` names another word.
    std::optional<Fields> Call(std::string_view command, const Fields& arguments,
                               std::string_view echo = {});
    // A request whose reply carries nothing beyond its status.
    int CallStatus(std::string_view command, const Fields& arguments);
    // RECORDSETSETFIELDS or RECORDSETADDROWFIELDS of `fields`, in as many
    // requests as the frame limit asks.
    int SendFields(std::string_view command, int id, const FieldValues& fields);
    // A request whose reply carries an integer in field 2.
    int CallInteger(std::string_view command, const Fields& arguments, int& out);

    engine::StorageEngine engine_;
    std::unique_ptr<NetworkClient> client_;
    engine::FailureDisplay* failure_display_ = nullptr;
    ConnectionLossListener* loss_listener_ = nullptr;
    std::string server_name_;
    bool debug_mode_ = false;
    bool connected_ = false;
    bool network_ = false;
    bool lost_ = false;
    std::optional<std::chrono::milliseconds> reply_wait_;
};

}  // namespace varnly::dbaccess
