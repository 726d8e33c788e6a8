#include "platform/LargeBlocks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace varnly::platform {
namespace {

// Blocks on both sides of the size that maps its own, written end to end; the
// mapped ones lie on a huge page's edge.
TEST(LargeBlocksTest, BlocksOfEverySizeHoldTheirBytes) {
    for (const size_t bytes : {size_t{1}, LargeBlocks::kLarge - 1, LargeBlocks::kLarge,
                               LargeBlocks::kHugePage + 1, 3 * LargeBlocks::kHugePage}) {
        SCOPED_TRACE(bytes);
        auto* block = static_cast<unsigned char*>(LargeBlocks::Allocate(bytes));
        ASSERT_NE(block, nullptr);
        if (bytes >= LargeBlocks::kLarge) {
            EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % LargeBlocks::kHugePage, 0u);
        }
        std::memset(block, 0xA5, bytes);
        EXPECT_EQ(block[bytes - 1], 0xA5);
        LargeBlocks::Free(block, bytes);
    }
    LargeVector<int64_t> grown;
    for (int64_t i = 0; i < 300000; ++i) {
        grown.push_back(i);
    }
    EXPECT_EQ(grown[299999], 299999);
}

}  // namespace
}  // namespace varnly::platform
