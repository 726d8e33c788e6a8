#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ResultRow.h"
#include "platform/File.h"

namespace varnly::engine {

// The file of ResultRows behind one open recordset: row n (from 1) at byte
// 117 * (n - 1). It lives in the temporary folder under a unique name
// "rs....rs" and is deleted when the object goes.
//
// Rows go through a bounded cache of blocks, so that walking or building a
// result set costs one system call per block, not one per row. Changes are
// written back when a block leaves the cache and on Flush(). The file itself
// is made only when rows first have to be written: a result set that fits the
// cache (most lookups) never touches the disk.
class ResultSetFile {
public:
    // An empty result set.
    static std::unique_ptr<ResultSetFile> Create();
    ~ResultSetFile();
    ResultSetFile(const ResultSetFile&) = delete;
    ResultSetFile& operator=(const ResultSetFile&) = delete;

    const std::string& Path() const { return path_; }
    int RowCount() const { return rows_; }

    bool Append(const ResultRow& row);
    // Row numbers from 1 to RowCount(); false outside them or on an I/O error.
    bool Read(int row, ResultRow& out);
    bool Write(int row, const ResultRow& in);
    // Writes every cached change to the file, once there is a file.
    bool Flush();

private:
    static constexpr int kRowsPerBlock = 256;
    static constexpr size_t kMaxBlocks = 64;

    struct Block {
        int number = -1;
        std::vector<char> bytes;
        int dirty_first = 0;  // dirty rows [dirty_first, dirty_last) inside the block
        int dirty_last = 0;
        uint64_t last_use = 0;
    };

    ResultSetFile() = default;
    // Makes the file on first need; false when it cannot be made.
    bool EnsureFile();
    Block* Fetch(int block_number);
    bool WriteBack(Block& block);
    char* RowBytes(int row, bool for_writing);

    std::optional<platform::File> file_;
    std::string path_;
    int rows_ = 0;
    std::vector<Block> blocks_;
    uint64_t clock_ = 0;
    size_t last_ = 0;  // the block found last
};

}  // namespace varnly::engine
