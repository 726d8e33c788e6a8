#include "engine/ResultSetFile.h"

#include <algorithm>
#include <cstring>

#include "platform/FileSystem.h"

namespace varnly::engine {

using platform::File;

std::unique_ptr<ResultSetFile> ResultSetFile::Create() {
    return std::unique_ptr<ResultSetFile>(new ResultSetFile());
}

ResultSetFile::~ResultSetFile() {
    if (file_) {
        file_.reset();
        platform::RemoveFile(path_);
    }
}

bool ResultSetFile::EnsureFile() {
    if (file_) {
        return true;
    }
    std::string path = platform::CreateUniqueTempFile("rs", ".rs");
    if (path.empty()) {
        return false;
    }
    file_ = File::Create(path, File::Access::Exclusive);
    if (!file_) {
        platform::RemoveFile(path);
        return false;
    }
    path_ = std::move(path);
    return true;
}

bool ResultSetFile::WriteBack(Block& block) {
    if (block.dirty_first >= block.dirty_last) {
        return true;
    }
    if (!EnsureFile()) {
        return false;
    }
    const int64_t first_row = static_cast<int64_t>(block.number) * kRowsPerBlock + block.dirty_first;
    const size_t length = static_cast<size_t>(block.dirty_last - block.dirty_first) * ResultRow::kSize;
    if (!file_->WriteAt(first_row * static_cast<int64_t>(ResultRow::kSize),
                       block.bytes.data() + static_cast<size_t>(block.dirty_first) * ResultRow::kSize,
                       length)) {
        return false;
    }
    block.dirty_first = block.dirty_last = 0;
    return true;
}

ResultSetFile::Block* ResultSetFile::Fetch(int block_number) {
    ++clock_;
    // Walks and field reads stay in one block for a long time.
    if (last_ < blocks_.size() && blocks_[last_].number == block_number) {
        blocks_[last_].last_use = clock_;
        return &blocks_[last_];
    }
    for (Block& block : blocks_) {
        if (block.number == block_number) {
            block.last_use = clock_;
            last_ = static_cast<size_t>(&block - blocks_.data());
            return &block;
        }
    }
    Block* slot = nullptr;
    if (blocks_.size() < kMaxBlocks) {
        slot = &blocks_.emplace_back();
        slot->bytes.resize(static_cast<size_t>(kRowsPerBlock) * ResultRow::kSize);
    } else {
        slot = &*std::min_element(blocks_.begin(), blocks_.end(),
                                  [](const Block& a, const Block& b) { return a.last_use < b.last_use; });
        if (!WriteBack(*slot)) {
            return nullptr;
        }
    }
    slot->number = -1;
    const int first_row = block_number * kRowsPerBlock;
    const int rows_in_file = std::clamp(rows_ - first_row, 0, kRowsPerBlock);
    const size_t wanted = static_cast<size_t>(rows_in_file) * ResultRow::kSize;
    // Rows appended but not yet written back are only in the cache, never in
    // the file, so a short read here is normal.
    if (file_ && file_->ReadSomeAt(static_cast<int64_t>(first_row) * static_cast<int64_t>(ResultRow::kSize),
                         slot->bytes.data(), wanted) < 0) {
        return nullptr;
    }
    slot->number = block_number;
    slot->dirty_first = slot->dirty_last = 0;
    slot->last_use = clock_;
    last_ = static_cast<size_t>(slot - blocks_.data());
    return slot;
}

char* ResultSetFile::RowBytes(int row, bool for_writing) {
    const int index = row - 1;
    Block* block = Fetch(index / kRowsPerBlock);
    if (block == nullptr) {
        return nullptr;
    }
    const int in_block = index % kRowsPerBlock;
    if (for_writing) {
        if (block->dirty_first >= block->dirty_last) {
            block->dirty_first = in_block;
            block->dirty_last = in_block + 1;
        } else {
            block->dirty_first = std::min(block->dirty_first, in_block);
            block->dirty_last = std::max(block->dirty_last, in_block + 1);
        }
    }
    return block->bytes.data() + static_cast<size_t>(in_block) * ResultRow::kSize;
}

bool ResultSetFile::Append(const ResultRow& row) {
    ++rows_;
    char* bytes = RowBytes(rows_, true);
    if (bytes == nullptr) {
        --rows_;
        return false;
    }
    std::memcpy(bytes, row.Bytes(), ResultRow::kSize);
    return true;
}

bool ResultSetFile::Read(int row, ResultRow& out) {
    if (row < 1 || row > rows_) {
        return false;
    }
    const char* bytes = RowBytes(row, false);
    if (bytes == nullptr) {
        return false;
    }
    std::memcpy(out.Bytes(), bytes, ResultRow::kSize);
    return true;
}

bool ResultSetFile::Write(int row, const ResultRow& in) {
    if (row < 1 || row > rows_) {
        return false;
    }
    char* bytes = RowBytes(row, true);
    if (bytes == nullptr) {
        return false;
    }
    std::memcpy(bytes, in.Bytes(), ResultRow::kSize);
    return true;
}

bool ResultSetFile::Flush() {
    if (!file_) {
        return true;  // everything is still in the cache
    }
    bool ok = true;
    for (Block& block : blocks_) {
        ok = WriteBack(block) && ok;
    }
    return ok;
}

}  // namespace varnly::engine
