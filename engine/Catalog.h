#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/DefinitionHeader.h"
#include "engine/ErrorText.h"
#include "engine/TableDefinition.h"
#include "platform/File.h"

namespace varnly::engine {

// The eight location texts of a database, in file order.
struct LocationInformation {
    std::string company_name;
    std::string address;
    std::string city;
    std::string state;
    std::string zip_code;
    std::string telephone;
    std::string fax;
    std::string email;
};

// The definition file of an open database: the table catalogue, the column
// declarations and the location texts. It keeps the header and the
// definitions it has read in memory. Opened exclusively, only this engine can
// change them; opened shared, the engine drops them (Reload) whenever another
// engine committed, and a definition locked by another engine cannot be
// written.
//
// Operations store their failure texts, prefixed with the engine operation's
// name, in the ErrorText they are given.
class Catalog {
public:
    enum class Lookup { kFound, kNotFound, kFailed };

    // Writes a new definition file (truncating) holding an empty header.
    static bool CreateFile(const std::string& path);

    bool Open(const std::string& path, bool shared);
    void Close();
    bool IsShared() const { return shared_; }
    platform::File* DefinitionFile() { return file_ ? &*file_ : nullptr; }
    // Drops every definition held in memory, written or not (after a rollback).
    void Reload();

    // Finds a table by its trimmed name, ignoring case. On kFound, *definition
    // points at the definition (valid until the next call on this catalogue) and
    // *offset holds its file offset. kNotFound stores no text; kFailed stores a
    // "GetTableDef: ..." text.
    Lookup Find(std::string_view name, const TableDefinition** definition, int64_t* offset,
                ErrorText& error);

    // Rewrites a definition after checking that the offset belongs to its name.
    // No text when the name is not in the catalogue.
    bool UpdateTableDef(const TableDefinition& definition, int64_t offset, ErrorText& error);
    // Reads the definition at a known offset (after taking its lock, say);
    // null when it cannot be read. Valid until the next call.
    const TableDefinition* DefinitionAt(int64_t offset);
    // Rewrites a definition known to live at the offset; false on a failed write.
    bool WriteDefinition(const TableDefinition& definition, int64_t offset);
    // Sets the chain head of the definition at the offset, as WriteDefinition
    // would; with write-back on, in the cached definition itself rather than
    // through a copy of all of it, since every added record moves the head.
    bool SetLastRecord(int64_t offset, int64_t last_record);

    bool AppendTable(std::string_view name, ErrorText& error);
    bool AppendColumn(std::string_view table, std::string_view column, int type, int width,
                      int length, int precision, int scale, bool key, bool second, bool third,
                      const char* caption, ErrorText& error);

    // Exclusive mode only: with write-back on, rewritten definitions stay in
    // memory until Flush() or Close(), so a run of appended records writes each
    // chain head once. Off at first.
    void SetWriteBack(bool on);
    // Writes the definitions write-back holds; false when a write failed.
    bool Flush();

    // Grows with every write of a definition or the header and every Reload:
    // what a reader learnt from the catalogue holds while it stays the same.
    uint64_t Generation() const { return generation_; }

    // Shared mode: a non-blocking lock on the table's definition bytes.
    // Exclusive mode: succeed without locking.
    bool LockDefinition(int64_t offset);
    bool UnlockDefinition(int64_t offset);

    bool GetLocation(LocationInformation& out, ErrorText& error);
    bool SetLocation(const LocationInformation& in, ErrorText& error);

private:
    const DefinitionHeader* ReadHeader();
    bool WriteHeader(const DefinitionHeader& header);
    const TableDefinition* ReadDefinition(size_t slot);

    std::optional<platform::File> file_;
    bool shared_ = false;
    // What the file holds, filled as it is read.
    std::unique_ptr<DefinitionHeader> cached_header_;
    std::vector<std::unique_ptr<TableDefinition>> cached_definitions_;
    std::vector<bool> dirty_;  // write-back: definitions not yet in the file
    bool write_back_ = false;
    uint64_t generation_ = 0;
};

}  // namespace varnly::engine
