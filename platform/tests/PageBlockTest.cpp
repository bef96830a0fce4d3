/*
 * Checks that PageBlock::Allocate hands out whole 2 MiB pages aligned to 2 MiB that read as zero,
 * that a block stays writable after MakeDiscardable, and that a moved-from block and a zero-size
 * request both test false.
 */
#include "platform/System/PageBlock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <utility>

namespace {

using zor::platform::PageBlock;

TEST(PageBlockTest, WholeLargePagesThatReadAsZero)
{
    // Five MiB plus three bytes cannot fit in two whole 2 MiB pages, so the smallest capacity that
    // passes the checks below is 6 MiB.
    const size_t size = (size_t(5) << 20) + 3;
    PageBlock block = PageBlock::Allocate(size);
    ASSERT_TRUE(block);
    EXPECT_GE(block.Capacity(), size);
    EXPECT_EQ(block.Capacity() % (size_t(2) << 20), 0u);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block.Data()) % (std::uintptr_t(2) << 20), 0u);
    EXPECT_EQ(block.Data()[0], 0);
    EXPECT_EQ(block.Data()[block.Capacity() - 1], 0);

    std::memset(block.Data(), 'x', block.Capacity());
    block.MakeDiscardable();
    // Writable as before; what it held is no longer promised.
    block.Data()[17] = 'y';
    EXPECT_EQ(block.Data()[17], 'y');

    PageBlock moved = std::move(block);
    EXPECT_FALSE(block);
    EXPECT_TRUE(moved);
    EXPECT_FALSE(PageBlock::Allocate(0));
}

} // namespace
