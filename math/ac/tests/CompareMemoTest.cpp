#include "math/ac/Functions/CompareMemo.h"

#include "math/ac/Functions/Atomic/Real/AcrConstant.h"
#include "testing/LeakCheck.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using CompareMemoTest = ZorLeakCheckTest;

TEST_F(CompareMemoTest, KeepsInnerPairsUntilTheOutermostCloses)
{
    const auto a = ZorAcMakeRealConstant(1);
    const auto b = ZorAcMakeRealConstant(2);
    {
        ZorAcCompareMemo outer;
        EXPECT_TRUE(outer.IsOutermost());
        {
            ZorAcCompareMemo inner;
            EXPECT_FALSE(inner.IsOutermost());
            inner.KeepEqual(a.Get(), b.Get());
        }
        EXPECT_TRUE(outer.FoundEqual(a.Get(), b.Get()));
        // Pairs are ordered: (b, a) is another comparison.
        EXPECT_FALSE(outer.FoundEqual(b.Get(), a.Get()));
        std::thread([&] {
            ZorAcCompareMemo other;
            EXPECT_TRUE(other.IsOutermost());
            EXPECT_FALSE(other.FoundEqual(a.Get(), b.Get()));
        }).join();
    }
    EXPECT_EQ(ZorAcCompareMemo::KeptCount(), 0u);
    ZorAcCompareMemo again;
    EXPECT_TRUE(again.IsOutermost());
    EXPECT_FALSE(again.FoundEqual(a.Get(), b.Get()));
}

// Objects made and dropped during one comparison must not leave their
// addresses, and with them a kept order, to objects made later in it.
TEST_F(CompareMemoTest, KeepsBothObjectsAliveWhileOpen)
{
    ZorAcCompareMemo memo;
    const int64_t before = ZorLiveObjectCount();
    memo.KeepEqual(ZorAcMakeRealConstant(3).Get(), ZorAcMakeRealConstant(4).Get());
    EXPECT_EQ(ZorLiveObjectCount(), before + 2);
}

} // namespace
