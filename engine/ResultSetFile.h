#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ResultRow.h"
#include "platform/File.h"

namespace varnly::engine {

// The file of ResultRows behind one open recordset: the n-th row appended
// (from 1) at byte 117 * (n - 1), which is row n until the rows are numbered
// anew by Reorder(). It lives in the temporary folder under a unique name
// "rs....rs" and is deleted when the object goes.
//
// Rows go through a bounded cache of blocks (up to about 15 MB, some 130000
// rows), so that walking or building a result set costs one system call per
// block, not one per row. Changes are written back when a block leaves the
// cache and on Flush(). The file itself is made only when rows first have to
// be written: a result set that fits the cache never touches the disk.
class ResultSetFile {
public:
    // An empty result set.
    static std::unique_ptr<ResultSetFile> Create();
    ~ResultSetFile();
    ResultSetFile(const ResultSetFile&) = delete;
    ResultSetFile& operator=(const ResultSetFile&) = delete;

    const std::string& Path() const { return path_; }
    int RowCount() const { return order_ ? static_cast<int>(order_->size()) : stored_; }

    bool Append(const ResultRow& row);
    // Appends the row with its record offset replaced.
    bool Append(const ResultRow& row, int64_t record_offset);
    // Row numbers from 1 to RowCount(); false outside them or on an I/O error.
    bool Read(int row, ResultRow& out);
    bool Write(int row, const ResultRow& in);
    // Writes every cached change to the file, once there is a file.
    bool Flush();
    // Numbers the rows anew: `rows` lists current row numbers (each at most
    // once) in their new order, and rows it leaves out are gone from the
    // result set. The rows stay where they are stored; only the numbering
    // changes, so a sort copies no row.
    void Reorder(const std::vector<uint32_t>& rows);

private:
    static constexpr int kRowsPerBlock = 256;  // 117 * 256 bytes a block
    static constexpr size_t kMaxBlocks = 512;

    struct Block {
        int number = -1;
        std::unique_ptr<char[]> bytes;  // kRowsPerBlock rows; those past the last row unset
        int dirty_first = 0;  // dirty rows [dirty_first, dirty_last) inside the block
        int dirty_last = 0;
        uint64_t last_use = 0;
    };

    ResultSetFile() = default;
    // Makes the file on first need; false when it cannot be made.
    bool EnsureFile();
    Block* Fetch(int block_number);
    bool WriteBack(Block& block);
    // The bytes of a stored row (from 1).
    char* RowBytes(int stored_row, bool for_writing);
    int StoredRow(int row) const { return order_ ? static_cast<int>((*order_)[static_cast<size_t>(row - 1)]) + 1 : row; }

    std::optional<platform::File> file_;
    std::string path_;
    int stored_ = 0;  // rows in the file, in the order they were appended
    // After Reorder: the stored row (from 0) of each row, in row order.
    std::optional<std::vector<uint32_t>> order_;
    std::vector<Block> blocks_;
    std::vector<int> slot_of_;  // by block number: its place in blocks_, -1 when not cached
    size_t last_ = 0;           // the place in blocks_ of the block used last
    uint64_t clock_ = 0;
};

}  // namespace varnly::engine
