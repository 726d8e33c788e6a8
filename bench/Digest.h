#pragma once

#include <cstdint>
#include <string_view>

namespace varnly::bench {

// A fingerprint of the values a workload read, so that the two databases can be
// checked to have answered alike. Rows are added in any order (their sum);
// values inside a row are chained in order.
class Digest {
public:
    // Starts a row; Value() adds its values, EndRow() adds the row to the total.
    void Value(std::string_view text) {
        for (const char c : text) {
            row_ = (row_ ^ static_cast<unsigned char>(c)) * 0x100000001B3ULL;
        }
        row_ = (row_ ^ 0x1F) * 0x100000001B3ULL;
    }
    void EndRow() {
        total_ += row_;
        row_ = kStart;
        ++rows_;
    }
    uint64_t Total() const { return total_; }
    int64_t Rows() const { return rows_; }

private:
    static constexpr uint64_t kStart = 0xCBF29CE484222325ULL;

    uint64_t row_ = kStart;
    uint64_t total_ = 0;
    int64_t rows_ = 0;
};

}  // namespace varnly::bench
