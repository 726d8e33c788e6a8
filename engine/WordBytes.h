#pragma once

// Eight bytes of text handled as one 64-bit word: loading and storing, byte
// order, and case folding. The field comparisons and the sort keys share them.

#include <bit>
#include <cstdint>
#include <cstring>

namespace varnly::engine {

// The eight bytes at `bytes` as they lie in memory.
inline uint64_t LoadWord(const char* bytes) {
    uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// The word with the byte at the lowest address lowest.
inline uint64_t LittleEndian(uint64_t word) {
    if constexpr (std::endian::native == std::endian::big) {
        return __builtin_bswap64(word);
    }
    return word;
}

// A word as loaded from memory, made a number that orders as its bytes do.
inline uint64_t BigEndian(uint64_t word) {
    if constexpr (std::endian::native == std::endian::little) {
        return __builtin_bswap64(word);
    }
    return word;
}

// A..Z to a..z in the eight bytes of a word at once: a byte is an upper-case
// letter when its low seven bits reach 'A' but not 'Z' + 1 and its top bit is
// clear. The additions never carry out of a byte.
inline uint64_t FoldWord(uint64_t word) {
    constexpr uint64_t kOnes = 0x0101010101010101ULL;
    const uint64_t low7 = word & (0x7F * kOnes);
    const uint64_t from_a = low7 + (0x80 - 'A') * kOnes;
    const uint64_t past_z = low7 + (0x80 - 'Z' - 1) * kOnes;
    const uint64_t upper = from_a & ~past_z & ~word & (0x80 * kOnes);
    return word | (upper >> 2);  // bit 7 of the mark is bit 5 of the byte
}

}  // namespace varnly::engine
