#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

#include "engine/FileFormat.h"
#include "platform/LargeBlocks.h"

namespace varnly::engine {

// The keys of the rows of one recordset sort, and their order.
//
// A row's key is its column value as an index would hold it: padded to the
// column length (right-justified for number types, left-justified else), an
// empty value as "!", cut to 100 characters and at a NUL. Keys order as texts
// compared ignoring case, equal keys in the order their rows were added: the
// order of a walk of a B+-tree into which the keys were inserted one by one.
//
// Keys are stored folded to lower case side by side in one block, so that
// ordering them only compares bytes; they are ordered by their bytes from the
// first on (a radix sort), which touches each key only as far as it differs
// from the others.
class SortKeys {
public:
    // For a column of this type and length. Keys are cut to `longest`
    // characters (an index key leaves room for the table and column name in
    // front). With keep_keys, the keys are kept as they are for Key().
    SortKeys(int type, size_t column_length, size_t longest = format::kMaxKeyLength,
             bool keep_keys = false);
    // The buffers go to the next SortKeys made: fresh memory costs a page
    // fault for every page the system hands out, which for a sort of many
    // rows costs more than putting them in order.
    ~SortKeys();
    SortKeys(SortKeys&&) = default;

    void Reserve(size_t rows);
    // Adds the key of a row's value (trimmed) under the row's number.
    void Add(std::string_view value, uint32_t row);
    size_t Count() const { return rows_.size(); }

    // The row numbers in key order.
    std::vector<uint32_t> Order() const;
    // The row number at a place (from 0) of the key order, putting in order
    // only as much as that place needs: a reader of the first rows of a large
    // sort waits for a few radix passes over the keys, not for all of them.
    // No more keys may be added once this is called.
    uint32_t RowAt(size_t position);
    // Whether every place is in order (RowAt costs nothing more then).
    bool FullyOrdered() const { return started_ && unordered_.empty(); }
    // The n-th key added (from 0), as it was made, letters in their case;
    // only with keep_keys.
    std::string_view Key(size_t n) const;

private:
    const char* Folded(uint32_t item) const { return keys_.data() + static_cast<size_t>(item) * stride_; }
    // A key being ordered: eight of its bytes from where the ordering
    // stands, as a big-endian number, and its place among the keys.
    struct Item {
        uint64_t word;
        uint32_t key;
    };
    uint64_t WordAt(uint32_t key, size_t base) const;
    void SortRange(Item* items, Item* scratch, size_t count, size_t depth) const;
    // One step of ordering a range whose keys all agree before `depth`: either
    // the range ends in order, or its items are split by their byte at the
    // first place where they differ and `split` is called for every part
    // that still needs ordering (start within the range, count, depth).
    template <typename Split>
    void OrderStep(Item* items, Item* scratch, size_t count, size_t depth, Split&& split) const;
    // RowAt: the items before any ordering, and the ranges still out of order.
    void StartLazyOrder();

    // The buffers one SortKeys hands on to the next.
    struct Buffers {
        platform::LargeVector<char> keys;
        platform::LargeVector<uint32_t> rows;
        platform::LargeVector<Item> items;
        platform::LargeVector<Item> scratch;
    };
    static Buffers& Spare();
    static Buffers TakeSpare();
    static void GiveSpare(Buffers buffers);
    // Room for the next key in keys_.
    char* NewKey();

    const bool right_justified_;
    const bool keep_keys_;
    const size_t width_;   // the column length
    const size_t length_;  // of a key: the width cut to the longest
    const size_t stride_;  // bytes per key: past the width cut to 100, a multiple of 8
    std::vector<char> blank_key_;  // a key of blanks only, zeros after it
    platform::LargeVector<char> keys_;  // folded; zero after each key's end (no key byte is zero)
    size_t used_ = 0;         // bytes of keys_ holding keys
    std::vector<char> kept_;  // keep_keys: the same unfolded
    bool cut_at_nul_ = false;  // some key ends at a NUL inside its value
    platform::LargeVector<uint32_t> rows_;

    // RowAt: the items at their places so far; a range [start, start + count)
    // listed in unordered_ (start -> count, depth) holds the right items in
    // the wrong order, every other place holds its final item.
    bool started_ = false;
    platform::LargeVector<Item> items_;
    platform::LargeVector<Item> scratch_;
    struct Unordered {
        size_t count;
        size_t depth;
    };
    std::map<size_t, Unordered> unordered_;
};

}  // namespace varnly::engine
