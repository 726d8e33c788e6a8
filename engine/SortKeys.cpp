#include "engine/SortKeys.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <numeric>
#include <type_traits>

#include "engine/FileFormat.h"
#include "engine/WordBytes.h"

namespace varnly::engine {

namespace {

// Ranges this short are put in order by insertion.
constexpr size_t kInsertionRange = 24;

void StoreLittleEndian(char* bytes, uint64_t word) {
    word = LittleEndian(word);
    std::memcpy(bytes, &word, sizeof word);
}

}  // namespace

SortKeys::SortKeys(int type, size_t column_length, size_t longest, bool keep_keys)
    : right_justified_(type == 1 || type == 2 || type == 3),
      keep_keys_(keep_keys),
      width_(column_length),
      length_(std::min(column_length, longest)),
      stride_((length_ + 8) / 8 * 8),
      blank_key_(stride_, '\0') {
    std::memset(blank_key_.data(), ' ', length_);
    Buffers spare = TakeSpare();
    keys_ = std::move(spare.keys);  // its bytes are all written before use
    rows_ = std::move(spare.rows);
    items_ = std::move(spare.items);
    scratch_ = std::move(spare.scratch);
    rows_.clear();
    items_.clear();
    scratch_.clear();
}

SortKeys::~SortKeys() {
    GiveSpare({std::move(keys_), std::move(rows_), std::move(items_), std::move(scratch_)});
}

namespace {

// The buffers of the SortKeys that went last (the larger when two went).
std::mutex spare_mutex;
constexpr size_t kLargestSpareKeys = size_t{16} << 20;  // some 250,000 keys of 64 bytes

}  // namespace

SortKeys::Buffers& SortKeys::Spare() {
    static Buffers spare;
    return spare;
}

SortKeys::Buffers SortKeys::TakeSpare() {
    static_assert(std::is_trivially_copyable_v<Item>);
    std::lock_guard<std::mutex> lock(spare_mutex);
    return std::move(Spare());
}

void SortKeys::GiveSpare(Buffers buffers) {
    if (buffers.keys.size() > kLargestSpareKeys) {
        return;
    }
    std::lock_guard<std::mutex> lock(spare_mutex);
    Buffers& spare = Spare();
    if (buffers.keys.size() >= spare.keys.size()) {
        spare = std::move(buffers);
    }
}

void SortKeys::Reserve(size_t rows) {
    keys_.resize(std::max(keys_.size(), rows * stride_));
    if (keep_keys_) {
        kept_.reserve(rows * stride_);
    }
    rows_.reserve(rows);
}

char* SortKeys::NewKey() {
    // The buffer grows without filling (every byte of a key is written).
    if (used_ + stride_ > keys_.size()) {
        keys_.resize(std::max(keys_.size() * 2, used_ + stride_ * 1024));
    }
    char* key = keys_.data() + used_;
    used_ += stride_;
    return key;
}

std::string_view SortKeys::Key(size_t n) const {
    const char* key = kept_.data() + n * stride_;
    // Without a NUL in any value every key is padded to the full length.
    if (!cut_at_nul_) {
        return std::string_view(key, length_);
    }
    return std::string_view(key, static_cast<size_t>(static_cast<const char*>(std::memchr(key, '\0', stride_)) - key));
}

void SortKeys::Add(std::string_view value, uint32_t row) {
    if (value.empty()) {
        value = "!";
    }
    char* key = NewKey();
    // PadLeft puts the blanks first and keeps the first `width` characters;
    // PadRight keeps the first `width` characters and puts the blanks after.
    for (size_t i = 0; i < stride_; i += 8) {
        std::memcpy(key + i, blank_key_.data() + i, 8);
    }
    const size_t blanks = right_justified_ && value.size() < width_ ? width_ - value.size() : 0;
    size_t n = blanks < length_ ? std::min(value.size(), length_ - blanks) : 0;
    // A key ends at a NUL: what follows reads as zero, like the end of a key.
    if (const void* nul = std::memchr(value.data(), '\0', n)) {
        n = static_cast<size_t>(static_cast<const char*>(nul) - value.data());
        cut_at_nul_ = true;
        std::memset(key + blanks + n, '\0', stride_ - blanks - n);
    }
    std::memcpy(key + blanks, value.data(), n);
    if (keep_keys_) {
        kept_.insert(kept_.end(), key, key + stride_);
    }
    // Only the value's bytes can hold letters: fold those, eight at a time.
    for (size_t i = blanks / 8 * 8; i < blanks + n; i += 8) {
        StoreLittleEndian(key + i, FoldWord(LittleEndian(LoadWord(key + i))));
    }
    rows_.push_back(row);
}

std::vector<uint32_t> SortKeys::Order() const {
    const size_t count = rows_.size();
    std::vector<uint32_t> order(count);
    // Keys often come in order already (numbers and dates given out in
    // turn): then the order is the adding order.
    bool ordered = true;
    for (size_t i = 1; i < count && ordered; ++i) {
        ordered = std::memcmp(Folded(static_cast<uint32_t>(i - 1)), Folded(static_cast<uint32_t>(i)), stride_) <= 0;
    }
    if (ordered) {
        std::iota(order.begin(), order.end(), 0u);
    } else {
        platform::LargeVector<Item> items(count);
        for (size_t i = 0; i < count; ++i) {
            items[i] = {WordAt(static_cast<uint32_t>(i), 0), static_cast<uint32_t>(i)};
        }
        platform::LargeVector<Item> scratch(count);
        SortRange(items.data(), scratch.data(), count, 0);
        for (size_t i = 0; i < count; ++i) {
            order[i] = items[i].key;
        }
    }
    for (uint32_t& item : order) {
        item = rows_[item];
    }
    return order;
}

uint64_t SortKeys::WordAt(uint32_t key, size_t base) const {
    return BigEndian(LoadWord(Folded(key) + base));
}

// Orders items (kept in their adding order where keys are equal) by their key
// bytes from `depth` on: all keys of the range agree before `depth`, and each
// item carries its key's bytes from the eight-byte step at or before `depth`
// as a number, so that most steps look at the items alone.
void SortKeys::SortRange(Item* items, Item* scratch, size_t count, size_t depth) const {
    OrderStep(items, scratch, count, depth, [&](size_t start, size_t part, size_t below) {
        SortRange(items + start, scratch + start, part, below);
    });
}

template <typename Split>
void SortKeys::OrderStep(Item* items, Item* scratch, size_t count, size_t depth, Split&& split) const {
    while (count > 1 && depth < stride_) {
        const size_t base = depth / 8 * 8;
        // Skip the bytes all keys of the range share (long beginnings are common).
        uint64_t differ = 0;
        for (size_t i = 1; i < count; ++i) {
            differ |= items[i].word ^ items[0].word;
        }
        if (differ == 0) {
            if (base + 8 >= stride_) {
                return;  // equal keys stay in their order
            }
            depth = base + 8;
            for (size_t i = 0; i < count; ++i) {
                items[i].word = WordAt(items[i].key, depth);
            }
            continue;
        }
        depth = std::max(depth, base + static_cast<size_t>(__builtin_clzll(differ)) / 8);
        if (count <= kInsertionRange) {
            const size_t rest = stride_ - base - 8;
            const auto less = [&](const Item& a, const Item& b) {
                if (a.word != b.word) {
                    return a.word < b.word;
                }
                return rest > 0 && std::memcmp(Folded(a.key) + base + 8, Folded(b.key) + base + 8, rest) < 0;
            };
            for (size_t i = 1; i < count; ++i) {
                const Item item = items[i];
                size_t j = i;
                while (j > 0 && less(item, items[j - 1])) {
                    items[j] = items[j - 1];
                    --j;
                }
                items[j] = item;
            }
            return;
        }
        const unsigned shift = static_cast<unsigned>(56 - 8 * (depth - base));
        std::array<uint32_t, 256> counts{};
        size_t lowest = 255;
        size_t highest = 0;
        for (size_t i = 0; i < count; ++i) {
            const auto b = static_cast<size_t>((items[i].word >> shift) & 0xFF);
            ++counts[b];
            lowest = std::min(lowest, b);
            highest = std::max(highest, b);
        }
        std::array<uint32_t, 256> starts;
        uint32_t next = 0;
        for (size_t b = lowest; b <= highest; ++b) {
            starts[b] = next;
            next += counts[b];
        }
        std::array<uint32_t, 256> places = starts;
        for (size_t i = 0; i < count; ++i) {
            scratch[places[(items[i].word >> shift) & 0xFF]++] = items[i];
        }
        std::memcpy(items, scratch, count * sizeof *items);
        // Keys that ended here (byte 0) are equal and stay in their order.
        const size_t below = depth + 1;
        for (size_t b = std::max<size_t>(lowest, 1); b <= highest; ++b) {
            if (counts[b] < 2) {
                continue;
            }
            Item* range = items + starts[b];
            if (below % 8 == 0 && below < stride_) {
                for (size_t i = 0; i < counts[b]; ++i) {
                    range[i].word = WordAt(range[i].key, below);
                }
            }
            split(starts[b], counts[b], below);
        }
        return;
    }
}

void SortKeys::StartLazyOrder() {
    started_ = true;
    const size_t count = rows_.size();
    items_.resize(count);
    for (size_t i = 0; i < count; ++i) {
        items_[i] = {0, static_cast<uint32_t>(i)};
    }
    // Keys that come in order already are left so.
    for (size_t i = 1; i < count; ++i) {
        if (std::memcmp(Folded(static_cast<uint32_t>(i - 1)), Folded(static_cast<uint32_t>(i)), stride_) > 0) {
            for (Item& item : items_) {
                item.word = WordAt(item.key, 0);
            }
            scratch_.resize(count);
            unordered_.emplace(0, Unordered{count, 0});
            break;
        }
    }
}

uint32_t SortKeys::RowAt(size_t position) {
    if (!started_) {
        StartLazyOrder();
    }
    // Split the range that holds the place until the place is in order.
    while (true) {
        auto range = unordered_.upper_bound(position);
        if (range == unordered_.begin()) {
            break;
        }
        --range;
        const size_t start = range->first;
        const Unordered unordered = range->second;
        if (start + unordered.count <= position) {
            break;
        }
        unordered_.erase(range);
        OrderStep(items_.data() + start, scratch_.data() + start, unordered.count, unordered.depth,
                  [&](size_t part_start, size_t part, size_t below) {
                      unordered_.emplace(start + part_start, Unordered{part, below});
                  });
    }
    if (unordered_.empty() && !scratch_.empty()) {
        // All in order: what only ordering needed can go.
        decltype(scratch_)().swap(scratch_);
    }
    return rows_[items_[position].key];
}

}  // namespace varnly::engine
