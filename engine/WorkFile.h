#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/File.h"

namespace varnly::engine {

// The engine's work file: unsaved copies of edited rows, each appended once
// and then changed column by column. It belongs to one engine alone, so its
// newest part is kept in memory and written out only when it grows large or
// the file is closed; the many small writes of editing a row cost no system
// call. The file is deleted when it is closed.
class WorkFile {
public:
    WorkFile() = default;
    ~WorkFile() { Close(); }
    WorkFile(const WorkFile&) = delete;
    WorkFile& operator=(const WorkFile&) = delete;

    // Creates (truncating) and opens the file exclusively.
    bool Create(const std::string& path);
    // Closes and deletes the file.
    void Close();
    // Forgets every copy, so the next one goes to the start again: for when
    // no recordset is left that could refer to one.
    void Clear();

    // Appends bytes and reports where they begin.
    bool Append(const char* data, size_t n, int64_t* offset);
    bool WriteAt(int64_t offset, const char* data, size_t n);
    bool ReadAt(int64_t offset, char* out, size_t n);

private:
    static constexpr size_t kTailLimit = 8 << 20;
    // Reads from the file part go through a block of this size, since an
    // update run reads the copies back one after another in file order.
    static constexpr size_t kReadBlock = 256 << 10;

    bool FlushTail();
    // Reads [offset, offset + n), which lies before the tail, through the block.
    bool ReadThroughBlock(int64_t offset, char* out, size_t n);

    std::optional<platform::File> file_;
    std::string path_;
    std::string tail_;        // the bytes from tail_start_ to the end
    int64_t tail_start_ = 0;  // everything before it is in the file
    std::string block_;       // a part of the file from block_start_, as last read
    int64_t block_start_ = 0;
};

}  // namespace varnly::engine
