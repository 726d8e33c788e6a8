/*
 * Keeps numbered fixed-size rows in cached blocks and moves them to a temporary file when blocks
 * have to leave the cache. A row number passes through order_ to a stored row, which RowBytes
 * turns into a block, fetched if need be, and a place inside it. Rows that differ from a template
 * in their record offset alone are kept as bare offsets in generated_ and get bytes when RowBytes
 * first reaches them. Sorting changes order_ and leaves the stored rows where they are.
 */
#include "engine/ResultSetFile.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/FileSystem.h"

namespace varnly::engine {

using platform::File;

namespace {

// Must equal kRowsPerBlock rows, because blocks travel through the pool without a size: 256 rows
// of 117 bytes make 29952 bytes.
constexpr size_t kBlockBytes = 256 * ResultRow::kSize;

// Blocks of result sets that went, kept for the next ones (up to 16 MB in the
// process), so that opening big result sets one after another does not make
// the system hand out and clear fresh memory every time.
class BlockPool {
public:
    std::unique_ptr<char[]> Take() {
        std::lock_guard<std::mutex> lock(mutex_);
        if (blocks_.empty()) {
            return std::unique_ptr<char[]>(new char[kBlockBytes]);
        }
        std::unique_ptr<char[]> block = std::move(blocks_.back());
        blocks_.pop_back();
        return block;
    }
    void Give(std::unique_ptr<char[]> block) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (block && blocks_.size() < kKept) {
            blocks_.push_back(std::move(block));
        }
    }

private:
    static constexpr size_t kKept = (size_t{16} << 20) / kBlockBytes;
    std::mutex mutex_;
    std::vector<std::unique_ptr<char[]>> blocks_;
};

BlockPool& Pool() {
    static BlockPool pool;
    return pool;
}

}  // namespace

std::unique_ptr<ResultSetFile> ResultSetFile::Create() {
    return std::unique_ptr<ResultSetFile>(new ResultSetFile());
}

ResultSetFile::~ResultSetFile() {
    for (Block& block : blocks_) {
        Pool().Give(std::move(block.bytes));
    }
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

// Writes the one dirty span of a block. With span [3, 5) in block 2 the first row is 2 * 256 + 3 =
// 515, so 234 bytes go to offset 60255. On failure the span stays dirty and a later call can try
// again.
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
                       block.bytes.get() + static_cast<size_t>(block.dirty_first) * ResultRow::kSize,
                       length)) {
        return false;
    }
    block.dirty_first = block.dirty_last = 0;
    return true;
}

// Returns the cached block, or fills a slot for it from the file, evicting the least recently used
// block once kMaxBlocks are held. The pointer holds until the next Fetch, which may grow blocks_
// or reuse the slot.
ResultSetFile::Block* ResultSetFile::Fetch(int block_number) {
    ++clock_;
    const auto number = static_cast<size_t>(block_number);
    if (number < slot_of_.size() && slot_of_[number] >= 0) {
        Block& block = blocks_[static_cast<size_t>(slot_of_[number])];
        block.last_use = clock_;
        return &block;
    }
    if (number >= slot_of_.size()) {
        slot_of_.resize(number + 1, -1);
    }
    Block* slot = nullptr;
    if (blocks_.size() < kMaxBlocks) {
        slot = &blocks_.emplace_back();
        slot->bytes = Pool().Take();
    } else {
        slot = &*std::min_element(blocks_.begin(), blocks_.end(),
                                  [](const Block& a, const Block& b) { return a.last_use < b.last_use; });
        if (!WriteBack(*slot)) {
            return nullptr;
        }
        slot_of_[static_cast<size_t>(slot->number)] = -1;
    }
    slot->number = -1;
    const int first_row = block_number * kRowsPerBlock;
    // Limits the read to rows that exist: with 600 stored rows, block 2 starts at index 512 and
    // wants 88 rows.
    const int rows_in_file = std::clamp(stored_ - first_row, 0, kRowsPerBlock);
    const size_t wanted = static_cast<size_t>(rows_in_file) * ResultRow::kSize;
    // Rows appended but not yet written back are only in the cache, never in
    // the file, so a short read here is normal.
    if (file_ && file_->ReadSomeAt(static_cast<int64_t>(first_row) * static_cast<int64_t>(ResultRow::kSize),
                         slot->bytes.get(), wanted) < 0) {
        return nullptr;
    }
    slot->number = block_number;
    slot->dirty_first = slot->dirty_last = 0;
    slot->last_use = clock_;
    slot_of_[number] = static_cast<int>(slot - blocks_.data());
    return slot;
}

char* ResultSetFile::RowBytes(int stored_row, bool for_writing) {
    const int index = stored_row - 1;
    const int number = index / kRowsPerBlock;
    // Walks stay in one block for a long time.
    Block* block = nullptr;
    if (last_ < blocks_.size() && blocks_[last_].number == number) {
        block = &blocks_[last_];
        block->last_use = ++clock_;
    } else {
        block = Fetch(number);
        last_ = block != nullptr ? static_cast<size_t>(block - blocks_.data()) : blocks_.size();
    }
    if (block == nullptr) {
        return nullptr;
    }
    const int in_block = index % kRowsPerBlock;
    char* bytes = block->bytes.get() + static_cast<size_t>(in_block) * ResultRow::kSize;
    // An offset in generated_ means the row has no bytes yet. They are made here from the
    // template; from then on kMade says that the block or the file holds the row.
    if (static_cast<size_t>(index) < generated_.size() && generated_[static_cast<size_t>(index)] != kMade) {
        generator_->CopyTo(bytes, generated_[static_cast<size_t>(index)]);
        generated_[static_cast<size_t>(index)] = kMade;
        for_writing = true;  // the row is in the cache only from now on
    }
    if (for_writing) {
        if (block->dirty_first >= block->dirty_last) {
            block->dirty_first = in_block;
            block->dirty_last = in_block + 1;
        } else {
            // The span may grow over rows not made yet. Writing their unset bytes does no harm,
            // because generated_ still holds their offsets and they are made on first access.
            block->dirty_first = std::min(block->dirty_first, in_block);
            block->dirty_last = std::max(block->dirty_last, in_block + 1);
        }
    }
    return bytes;
}

bool ResultSetFile::Append(const ResultRow& row) {
    // Counted first, because Fetch sizes its read by stored_; undone if no block can be had.
    ++stored_;
    char* bytes = RowBytes(stored_, true);
    if (bytes == nullptr) {
        --stored_;
        return false;
    }
    std::memcpy(bytes, row.Bytes(), ResultRow::kSize);
    // generated_ is either empty or has one entry for each stored row, so it grows here only once
    // it is in use.
    if (!generated_.empty()) {
        generated_.push_back(kMade);
    }
    if (order_) {
        order_->push_back(static_cast<uint32_t>(stored_ - 1));
    }
    return true;
}

// The first row passed here becomes the template. A later row equal to it byte for byte, its own
// offset field included, costs one entry in generated_ and touches no block; a different row is
// stored in full with the given offset put in.
bool ResultSetFile::Append(const ResultRow& row, int64_t record_offset) {
    if (!generator_) {
        generator_ = row;
        generator_plain_ = !row.IsNew() && !row.IsDeleted() && row.IsVisible() && row.WorkCopy() < 0 && !row.IsSelected() &&
                           !row.IsHeaderLocked() && !row.IsEditLock() && !row.IsLockRequested();
    }
    if (std::memcmp(generator_->Bytes(), row.Bytes(), ResultRow::kSize) == 0) {
        generated_.resize(static_cast<size_t>(stored_), kMade);
        generated_.push_back(record_offset);
        ++stored_;
    } else {
        ++stored_;
        char* bytes = RowBytes(stored_, true);
        if (bytes == nullptr) {
            --stored_;
            return false;
        }
        row.CopyTo(bytes, record_offset);
        if (!generated_.empty()) {
            generated_.push_back(kMade);
        }
    }
    if (order_) {
        order_->push_back(static_cast<uint32_t>(stored_ - 1));
    }
    return true;
}

bool ResultSetFile::Append(const ResultRow& row, platform::LargeVector<int64_t>&& record_offsets) {
    if (stored_ > 0 || generator_ || record_offsets.empty() || record_offsets.size() > INT32_MAX) {
        for (const int64_t offset : record_offsets) {
            if (!Append(row, offset)) {
                return false;
            }
        }
        return true;
    }
    // The first rows: Append(row, offset) would keep the offsets just so.
    Append(row, record_offsets.front());
    // The single append above set up the template and, if there is an order_, its entry 0. Taking
    // over the whole vector replaces the one offset, and the loop adds the other places: three
    // offsets give 0, 1, 2.
    generated_ = std::move(record_offsets);
    stored_ = static_cast<int>(generated_.size());
    if (order_) {
        for (int n = 1; n < stored_; ++n) {
            order_->push_back(static_cast<uint32_t>(n));
        }
    }
    return true;
}

// Gives the record offset without making the row's bytes. False for a row already made, since
// Write may have changed it; the caller then has to use Read.
bool ResultSetFile::PlainRecordOffset(int row, int64_t& record_offset) {
    if (!generator_plain_ || row < 1 || row > RowCount()) {
        return false;
    }
    const auto index = static_cast<size_t>(StoredRow(row) - 1);
    if (index >= generated_.size() || generated_[index] == kMade) {
        return false;
    }
    record_offset = generated_[index];
    return true;
}

bool ResultSetFile::Read(int row, ResultRow& out) {
    if (row < 1 || row > RowCount()) {
        return false;
    }
    const char* bytes = RowBytes(StoredRow(row), false);
    if (bytes == nullptr) {
        return false;
    }
    std::memcpy(out.Bytes(), bytes, ResultRow::kSize);
    return true;
}

bool ResultSetFile::Write(int row, const ResultRow& in) {
    if (row < 1 || row > RowCount()) {
        return false;
    }
    char* bytes = RowBytes(StoredRow(row), true);
    if (bytes == nullptr) {
        return false;
    }
    std::memcpy(bytes, in.Bytes(), ResultRow::kSize);
    return true;
}

void ResultSetFile::Reorder(const std::vector<uint32_t>& rows) {
    std::vector<uint32_t> order;
    order.reserve(rows.size());
    // The numbers are translated through the current order: with order_ {4, 2, 0}, rows {3, 1}
    // become {0, 4}. order_ is replaced last because StoredRow still reads it.
    for (const uint32_t row : rows) {
        order.push_back(static_cast<uint32_t>(StoredRow(static_cast<int>(row)) - 1));
    }
    sort_keys_.reset();
    before_sort_.clear();
    order_ = std::move(order);
}

// Sorts lazily: each place starts as kNotOrdered and OrderedRow works it out from the keys. The
// keys must not be null, and RowCount() becomes their count. They speak of row numbers from before
// this sort, so an existing order is copied to translate them later.
void ResultSetFile::Reorder(std::unique_ptr<SortKeys> keys, bool ascending) {
    std::vector<uint32_t> before;
    if (order_) {
        before.reserve(order_->size());
        for (int row = 1; row <= RowCount(); ++row) {
            before.push_back(static_cast<uint32_t>(StoredRow(row) - 1));
        }
    }
    sorted_count_ = keys->Count();
    sort_keys_ = std::move(keys);
    sort_ascending_ = ascending;
    before_sort_ = std::move(before);
    order_.emplace(sorted_count_, kNotOrdered);
}

// Takes a place from 0 and returns a stored row from 0, whereas the keys give row numbers from 1.
// A descending sort reads the keys from the back: with 5 rows, place 0 asks for key place 4.
uint32_t ResultSetFile::OrderedRow(size_t place) {
    const auto stored = [this](uint32_t row) {
        return before_sort_.empty() ? row - 1 : before_sort_[row - 1];
    };
    const uint32_t row = stored(sort_keys_->RowAt(sort_ascending_ ? place : sorted_count_ - 1 - place));
    if (sort_keys_->FullyOrdered()) {
        // Every place is known now: note them all and let the keys go.
        for (size_t at = 0; at < sorted_count_; ++at) {
            uint32_t& entry = (*order_)[at];
            if (entry == kNotOrdered) {
                entry = stored(sort_keys_->RowAt(sort_ascending_ ? at : sorted_count_ - 1 - at));
            }
        }
        sort_keys_.reset();
        before_sort_.clear();
    }
    return row;
}

bool ResultSetFile::Flush() {
    if (!file_) {
        return true;  // everything is still in the cache
    }
    bool ok = true;
    for (Block& block : blocks_) {
        // WriteBack stands first so that a failed block does not keep the others from being
        // written.
        ok = WriteBack(block) && ok;
    }
    return ok;
}

}  // namespace varnly::engine
