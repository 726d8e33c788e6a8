#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/FileFormat.h"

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

    void Reserve(size_t rows);
    // Adds the key of a row's value (trimmed) under the row's number.
    void Add(std::string_view value, uint32_t row);
    size_t Count() const { return rows_.size(); }

    // The row numbers in key order.
    std::vector<uint32_t> Order() const;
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
    // Room for the next key in keys_.
    char* NewKey();

    const bool right_justified_;
    const bool keep_keys_;
    const size_t width_;   // the column length
    const size_t length_;  // of a key: the width cut to the longest
    const size_t stride_;  // bytes per key: past the width cut to 100, a multiple of 8
    std::vector<char> blank_key_;  // a key of blanks only, zeros after it
    std::vector<char> keys_;  // folded; zero after each key's end (no key byte is zero)
    size_t used_ = 0;         // bytes of keys_ holding keys
    std::vector<char> kept_;  // keep_keys: the same unfolded
    bool cut_at_nul_ = false;  // some key ends at a NUL inside its value
    std::vector<uint32_t> rows_;
};

}  // namespace varnly::engine
