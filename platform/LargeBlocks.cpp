#include "platform/LargeBlocks.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <mutex>

namespace varnly::platform {

namespace {

size_t MappedSize(size_t bytes) { return (bytes + LargeBlocks::kHugePage - 1) & ~(LargeBlocks::kHugePage - 1); }

// Blocks given back, kept for the next of the same size: memory handed back
// to the system comes back zeroed and, on a virtual machine, often no longer
// backed by the host, which costs more than the work done in it.
class FreeBlocks {
public:
    static constexpr size_t kKeptBytes = size_t{64} << 20;

    void* Take(size_t size) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = blocks_.find(size);
        if (it == blocks_.end()) {
            return nullptr;
        }
        void* block = it->second;
        blocks_.erase(it);
        kept_ -= size;
        return block;
    }

    // False when the block is not kept (the caller unmaps it).
    bool Keep(void* block, size_t size) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (kept_ + size > kKeptBytes) {
            return false;
        }
        blocks_.emplace(size, block);
        kept_ += size;
        return true;
    }

private:
    std::mutex mutex_;
    std::multimap<size_t, void*> blocks_;  // by mapped size
    size_t kept_ = 0;
};

FreeBlocks& Kept() {
    static FreeBlocks* kept = new FreeBlocks;  // outlives every static user
    return *kept;
}

}  // namespace

void* LargeBlocks::Allocate(size_t bytes) {
    if (bytes < kLarge) {
        return std::malloc(bytes == 0 ? 1 : bytes);
    }
    const size_t size = MappedSize(bytes);
    if (void* kept = Kept().Take(size)) {
        return kept;
    }
    // Huge pages need a block aligned to their size: map one page more and
    // give back what lies before and after the aligned part.
    void* mapped = ::mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) {
        return nullptr;
    }
    const auto start = reinterpret_cast<uintptr_t>(mapped);
    const uintptr_t aligned = (start + kHugePage - 1) & ~(uintptr_t{kHugePage} - 1);
    if (aligned > start) {
        ::munmap(mapped, aligned - start);
    }
    const uintptr_t end = aligned + size;
    if (start + size + kHugePage > end) {
        ::munmap(reinterpret_cast<void*>(end), start + size + kHugePage - end);
    }
    void* block = reinterpret_cast<void*>(aligned);
    ::madvise(block, size, MADV_HUGEPAGE);  // a hint: without it the block works all the same
    return block;
}

void LargeBlocks::Free(void* block, size_t bytes) {
    if (block == nullptr) {
        return;
    }
    if (bytes < kLarge) {
        std::free(block);
        return;
    }
    const size_t size = MappedSize(bytes);
    if (!Kept().Keep(block, size)) {
        ::munmap(block, size);
    }
}

}  // namespace varnly::platform
