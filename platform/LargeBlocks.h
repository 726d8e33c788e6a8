#pragma once

#include <cstddef>
#include <new>
#include <vector>

namespace varnly::platform {

// Memory for large buffers that are filled soon after they are made (sort
// keys, their order, the rows of a result set). The system hands out fresh
// memory a page at a time, and each first touch of a page is a fault that
// costs far more than filling it; a block of kLarge bytes or more is
// therefore mapped on its own, in whole huge pages, and asked for as such: a
// fault for every 2 MiB instead of every 4 KiB. Blocks given back are kept
// (up to 64 MiB) for the next one of the same size, already in place.
class LargeBlocks {
public:
    static constexpr size_t kHugePage = size_t{2} << 20;
    static constexpr size_t kLarge = kHugePage / 4;

    // At least `bytes` of memory, aligned for any type; null when there is none.
    static void* Allocate(size_t bytes);
    // Gives back what Allocate gave for the same number of bytes.
    static void Free(void* block, size_t bytes);
};

// An allocator for std::vector over LargeBlocks.
template <typename T>
struct LargeBlockAllocator {
    using value_type = T;

    LargeBlockAllocator() = default;
    template <typename U>
    LargeBlockAllocator(const LargeBlockAllocator<U>&) {}

    T* allocate(size_t n) {
        void* block = LargeBlocks::Allocate(n * sizeof(T));
        if (block == nullptr) {
            throw std::bad_alloc();
        }
        return static_cast<T*>(block);
    }
    void deallocate(T* block, size_t n) { LargeBlocks::Free(block, n * sizeof(T)); }

    template <typename U>
    bool operator==(const LargeBlockAllocator<U>&) const {
        return true;
    }
};

template <typename T>
using LargeVector = std::vector<T, LargeBlockAllocator<T>>;

}  // namespace varnly::platform
