#pragma once

#include <string_view>

// The command words of the database server protocol. Each request frame starts
// with one of them and the reply echoes it, except that RECORDSETGETLASTERROR
// is answered under RECORDSETGETLASTERRORTEXT. These words are part of the wire
// format shared with the server and never change.
namespace varnly::dbaccess::wire {

inline constexpr std::string_view kConnectionStatus = "CONNECTIONSTATUS";
inline constexpr std::string_view kGetLastErrorText = "GETLASTERRORTEXT";
inline constexpr std::string_view kCreateRecordset = "CREATERECORDSET";
inline constexpr std::string_view kOpen = "RECORDSETOPEN";
inline constexpr std::string_view kClose = "RECORDSETCLOSE";
inline constexpr std::string_view kAddFilterColumn = "RECORDSETADDFILTERCOLUMN";
inline constexpr std::string_view kIsConnected = "RECORDSETISCONNECTED";
inline constexpr std::string_view kLockCurrentRow = "RECORDSETLOCKCURRENTROW";
inline constexpr std::string_view kUnlockCurrentRow = "RECORDSETUNLOCKCURRENTROW";
inline constexpr std::string_view kLockAll = "RECORDSETLOCKALL";
inline constexpr std::string_view kUnlockAll = "RECORDSETUNLOCKALL";
inline constexpr std::string_view kGetLastError = "RECORDSETGETLASTERROR";
inline constexpr std::string_view kGetLastErrorReply = "RECORDSETGETLASTERRORTEXT";
inline constexpr std::string_view kCanBookmark = "RECORDSETCANBOOKMARK";
inline constexpr std::string_view kSetBookmark = "RECORDSETSETBOOKMARK";
inline constexpr std::string_view kGetBookmark = "RECORDSETGETBOOKMARK";
inline constexpr std::string_view kGetRowCount = "RECORDSETGETROWCOUNT";
inline constexpr std::string_view kGetSelectedRowCount = "RECORDSETGETSELECTEDROWCOUNT";
inline constexpr std::string_view kAddRow = "RECORDSETADDROW";
inline constexpr std::string_view kSetFieldValue = "RECORDSETSETFIELDVALUE";
inline constexpr std::string_view kGetFieldValue = "RECORDSETGETFIELDVALUE";
inline constexpr std::string_view kUpdate = "RECORDSETUPDATE";
inline constexpr std::string_view kDeleteCurrentRow = "RECORDSETDELETECURRENTROW";
inline constexpr std::string_view kDeleteAll = "RECORDSETDELETEALL";
inline constexpr std::string_view kMoveFirst = "RECORDSETMOVEFIRST";
inline constexpr std::string_view kMoveNext = "RECORDSETMOVENEXT";
inline constexpr std::string_view kMovePrev = "RECORDSETMOVEPREV";
inline constexpr std::string_view kMoveLast = "RECORDSETMOVELAST";
inline constexpr std::string_view kFindRow = "RECORDSETFINDROW";
inline constexpr std::string_view kSort = "RECORDSETSORT";
inline constexpr std::string_view kGetLocationInformation = "GETLOCATIONINFORMATION";
inline constexpr std::string_view kSetLocationInformation = "SETLOCATIONINFORMATION";
inline constexpr std::string_view kSelectRow = "RECORDSETSELECTROW";
inline constexpr std::string_view kDeselectRow = "RECORDSETDESELECTROW";
inline constexpr std::string_view kSelectRowsRange = "RECORDSETSELECTROWSRANGE";
inline constexpr std::string_view kIsRowSelected = "RECORDSETISROWSELECTED";
// A commit group (see StorageEngine::BeginCommitGroup): no arguments, a
// status reply. Added to the protocol by this system; a server that does not
// know them answers with a failure, and the changes are then stored one by one.
inline constexpr std::string_view kBeginCommitGroup = "BEGINCOMMITGROUP";
inline constexpr std::string_view kEndCommitGroup = "ENDCOMMITGROUP";

// Several steps in one request (see dbaccess/BatchOperations.h), added to the
// protocol by this system; a server that does not know them answers with a
// failure. Requests:
//   RECORDSETSETFIELDS~id~column~value[~column~value...]  status; on failure
//     the recordset's last error text is that of the field that failed
//   RECORDSETADDROWFIELDS~id[~column~value...]  RECORDSETADDROW, then the
//     same as RECORDSETSETFIELDS on the new row
//   LOOKUPFIELDS~table~column~value~result column[~result column...]
//     field 2 onwards: the result columns' values of the first matching row
//   ADDTOFIELD~table~field~delta~column~operator~value[~column~operator~value...]
//     field 2: the value stored
inline constexpr std::string_view kSetFields = "RECORDSETSETFIELDS";
inline constexpr std::string_view kAddRowWithFields = "RECORDSETADDROWFIELDS";
inline constexpr std::string_view kLookUpFields = "LOOKUPFIELDS";
inline constexpr std::string_view kAddToField = "ADDTOFIELD";

// A step list (see dbaccess/StepList.h) in one request, added to the protocol
// by this system:
//   RUNSTEPS~more~count~STEP~argument...[~count~STEP~argument...]
// Each step is the count of its fields, then its word (in capitals) and its
// arguments:
//   OPEN~table[~column~operator~value...]   opens the list's next set (sets
//     are numbered from 1 in the order the list opens them) on the rows
//     that meet the conditions
//   ADDROW~set[~column~value...]   RECORDSETADDROW on the set, then the fields
//   UPDATE~set                     RECORDSETUPDATE of the set
//   ADDTOFIELD~table~field~delta[~column~operator~value...]   as the request
//     ADDTOFIELD; result: the value stored
//   LOOKUP~table~column~value~result column[~result column...]   results:
//     "1" and the columns' values of the first row where column = value, or
//     "0" and blanks when there is none (not a failure)
//   ENDGROUP   as the request ENDCOMMITGROUP
// The server runs the steps in order and stops at the first that fails. The
// reply: field 1 "OK", field 2 how many of this request's steps succeeded,
// field 3 the reason the next one failed (blank when none failed), then the
// results of the steps that succeeded, in order. `more` is 1 when the list
// goes on in the next RUNSTEPS request of this client (a list longer than a
// request may be; its sets stay open for it) and 0 when this request ends
// it. The list's sets are closed when it ends or a step fails. A malformed
// request (a count, set or number that is not one, an unknown step word)
// runs nothing, ends the list and is answered FAILED.
inline constexpr std::string_view kRunSteps = "RUNSTEPS";
inline constexpr std::string_view kStepOpen = "OPEN";
inline constexpr std::string_view kStepAddRow = "ADDROW";
inline constexpr std::string_view kStepUpdate = "UPDATE";
inline constexpr std::string_view kStepAddToField = "ADDTOFIELD";
inline constexpr std::string_view kStepLookUp = "LOOKUP";
inline constexpr std::string_view kStepEndGroup = "ENDGROUP";

// The status text that marks a failed operation in a reply's field 1 (any case).
inline constexpr std::string_view kFailed = "FAILED";

// The TCP port a server listens on unless told otherwise.
inline constexpr int kDefaultPort = 5001;

}  // namespace varnly::dbaccess::wire
