#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace varnly::engine {

// The bytes of the records read last from the data file, so that a record
// read again soon after (a look-up, then the update of the same row) costs no
// system call. Whoever writes the file forgets the bytes it writes over;
// whatever drops changes of the file (a rollback, or in shared mode a commit
// of another engine) clears it all.
class RecentRecords {
public:
    // The first n bytes held from offset (a record's header), or null.
    const char* Find(int64_t offset, size_t n) const;
    // Holds n bytes read at offset, in place of the record held longest.
    void Remember(int64_t offset, const char* bytes, size_t n);
    // Forgets every record that [offset, offset + n) overlaps.
    void Forget(int64_t offset, size_t n);
    void Clear();

private:
    static constexpr size_t kRecords = 16;
    struct Entry {
        int64_t offset = -1;
        std::string bytes;
    };
    std::array<Entry, kRecords> entries_;
    size_t next_ = 0;
};

}  // namespace varnly::engine
