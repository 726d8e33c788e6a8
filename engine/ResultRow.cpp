/*
 * Keeps a result row as one fixed block of characters, the same bytes that go into the result-set
 * file. Each accessor reads or writes its field in place through the text, number and flag
 * helpers, so there is no second copy to keep in step. Setters change their own field alone: rules
 * that tie marks together, such as a lock and its range, are up to the caller.
 */
#include "engine/ResultRow.h"

#include <cstring>

#include "engine/Fields.h"

namespace varnly::engine {

namespace {

// The fields follow one another without gaps. A number takes 11 bytes and a flag 1, so the record
// offset at 44 ends where the work copy starts, at 55, and the last number at 106 ends at 117, the
// row size. Moving one field shifts all that follow.
constexpr size_t kTable = 0;
constexpr size_t kDefinitionOffset = 33;
constexpr size_t kRecordOffset = 44;
constexpr size_t kWorkCopy = 55;
constexpr size_t kRecordLength = 66;
constexpr size_t kDeleted = 77;
constexpr size_t kHeaderLocked = 78;
constexpr size_t kEditLock = 79;
constexpr size_t kLockRequested = 80;
constexpr size_t kLockOffset = 81;
constexpr size_t kLockLength = 92;
constexpr size_t kVisible = 103;
constexpr size_t kNew = 104;
constexpr size_t kSelected = 105;
constexpr size_t kReserved = 106;

}  // namespace

// A std::array member of char is not cleared by itself. The zeroed row serves as a buffer to read
// into; Make is what gives the fields values.
ResultRow::ResultRow() { bytes_.fill('\0'); }

// The new mark follows is_new alone, whatever the record offset: a template may carry offset -1
// without being new. A work copy of -1 means there is none.
ResultRow ResultRow::Make(std::string_view table, int64_t definition_offset,
                          int64_t record_offset, int record_length, bool is_new) {
    ResultRow row;
    WriteTextField(&row.bytes_[kTable], format::kNameWidth, table);
    WriteNumberField(&row.bytes_[kDefinitionOffset], definition_offset);
    row.SetRecordOffset(record_offset);
    row.SetWorkCopy(-1);
    WriteNumberField(&row.bytes_[kRecordLength], record_length);
    row.SetDeleted(false);
    row.SetHeaderLocked(false);
    row.SetEditLock(false);
    row.SetLockRequested(false);
    row.SetLockRange(-1, 0);
    WriteFlagField(&row.bytes_[kVisible], true);
    row.SetNew(is_new);
    row.SetSelected(false);
    WriteNumberField(&row.bytes_[kReserved], 0);
    return row;
}

// The offset is overwritten after the copy, in out only, so one template can produce many rows.
// The caller must provide kSize bytes, and no terminator is added.
void ResultRow::CopyTo(char* out, int64_t record_offset) const {
    std::memcpy(out, bytes_.data(), kSize);
    WriteNumberField(out + kRecordOffset, record_offset);
}

std::string_view ResultRow::TableName() const {
    return ReadTextField(&bytes_[kTable], format::kNameWidth);
}
int64_t ResultRow::DefinitionOffset() const { return ReadNumberField(&bytes_[kDefinitionOffset]); }
int64_t ResultRow::RecordOffset() const { return ReadNumberField(&bytes_[kRecordOffset]); }
void ResultRow::SetRecordOffset(int64_t offset) { WriteNumberField(&bytes_[kRecordOffset], offset); }
int64_t ResultRow::WorkCopy() const { return ReadNumberField(&bytes_[kWorkCopy]); }
void ResultRow::SetWorkCopy(int64_t offset) { WriteNumberField(&bytes_[kWorkCopy], offset); }
int ResultRow::RecordLength() const { return ReadNumberField(&bytes_[kRecordLength]); }
bool ResultRow::IsDeleted() const { return ReadFlagField(&bytes_[kDeleted]); }
void ResultRow::SetDeleted(bool value) { WriteFlagField(&bytes_[kDeleted], value); }
bool ResultRow::IsHeaderLocked() const { return ReadFlagField(&bytes_[kHeaderLocked]); }
void ResultRow::SetHeaderLocked(bool value) { WriteFlagField(&bytes_[kHeaderLocked], value); }
bool ResultRow::IsEditLock() const { return ReadFlagField(&bytes_[kEditLock]); }
void ResultRow::SetEditLock(bool value) { WriteFlagField(&bytes_[kEditLock], value); }
bool ResultRow::IsLockRequested() const { return ReadFlagField(&bytes_[kLockRequested]); }
void ResultRow::SetLockRequested(bool value) { WriteFlagField(&bytes_[kLockRequested], value); }
int64_t ResultRow::LockOffset() const { return ReadNumberField(&bytes_[kLockOffset]); }
int ResultRow::LockLength() const { return ReadNumberField(&bytes_[kLockLength]); }
// Offset and length are written together so that they describe one range; the header-locked mark
// must be set separately.
void ResultRow::SetLockRange(int64_t offset, int length) {
    WriteNumberField(&bytes_[kLockOffset], offset);
    WriteNumberField(&bytes_[kLockLength], length);
}
// Has no setter: Make turns it on, and otherwise it changes only with the raw bytes.
bool ResultRow::IsVisible() const { return ReadFlagField(&bytes_[kVisible]); }
bool ResultRow::IsNew() const { return ReadFlagField(&bytes_[kNew]); }
void ResultRow::SetNew(bool value) { WriteFlagField(&bytes_[kNew], value); }
bool ResultRow::IsSelected() const { return ReadFlagField(&bytes_[kSelected]); }
// Does not touch the recordset's count of selected rows, which must be adjusted along with the
// mark.
void ResultRow::SetSelected(bool value) { WriteFlagField(&bytes_[kSelected], value); }

}  // namespace varnly::engine
