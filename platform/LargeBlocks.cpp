#include "platform/LargeBlocks.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

namespace varnly::platform {

namespace {

size_t MappedSize(size_t bytes) { return (bytes + LargeBlocks::kHugePage - 1) & ~(LargeBlocks::kHugePage - 1); }

}  // namespace

void* LargeBlocks::Allocate(size_t bytes) {
    if (bytes < kLarge) {
        return std::malloc(bytes == 0 ? 1 : bytes);
    }
    // Huge pages need a block aligned to their size: map one page more and
    // give back what lies before and after the aligned part.
    const size_t size = MappedSize(bytes);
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
    ::munmap(block, MappedSize(bytes));
}

}  // namespace varnly::platform
