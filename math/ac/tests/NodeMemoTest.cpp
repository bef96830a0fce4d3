#include "math/ac/Functions/NodeMemo.h"

#include "core/common/Object/Comparable.h"
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"
#include "math/ac/Functions/Atomic/Real/AcrProxy.h"
#include "testing/LeakCheck.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using NodeMemoTest = ZorLeakCheckTest;

TEST_F(NodeMemoTest, KeysOnOperationNodeAndArgumentsUntilTheOutermostCloses)
{
    const CZorPtr<IZorAcrProxy> node = ZorNew<CZorAcrProxy>(u"n");
    const CZorPtr<IZorAcrProxy> x = ZorNew<CZorAcrProxy>(u"x");
    const CZorPtr<IZorAcrProxy> y = ZorNew<CZorAcrProxy>(u"y");
    const auto result = ZorAcMakeRealConstant(7);
    {
        ZorAcNodeMemo outer;
        outer.Keep(ZorAcMemoOperation::kDerivative, node.Get(), x.Get(), nullptr, result.Get());
        CZorPtr<IZorBase> found;
        EXPECT_FALSE(outer.Find(ZorAcMemoOperation::kDerivative, node.Get(), y.Get(), nullptr, found));
        EXPECT_FALSE(outer.Find(ZorAcMemoOperation::kDependsOn, node.Get(), x.Get(), nullptr, found));
        EXPECT_FALSE(outer.Find(ZorAcMemoOperation::kDerivative, node.Get(), x.Get(), y.Get(), found));
        {
            ZorAcNodeMemo inner;
            // The node through another of its interfaces is the same key.
            const auto sameNode = CZorPtr<IZorComparable>::Query(node);
            ASSERT_NE(static_cast<void*>(sameNode.Get()), static_cast<void*>(node.Get()));
            ASSERT_TRUE(inner.Find(ZorAcMemoOperation::kDerivative, sameNode.Get(), x.Get(), nullptr, found));
            EXPECT_TRUE(ZorComparable::IsSame(found.Get(), result.Get()));
            inner.Keep(ZorAcMemoOperation::kDerivative, node.Get(), y.Get(), nullptr, nullptr);
        }
        EXPECT_EQ(ZorAcNodeMemo::KeptCount(), 2u);
        // A kept null result is found as null.
        found = result;
        EXPECT_TRUE(outer.Find(ZorAcMemoOperation::kDerivative, node.Get(), y.Get(), nullptr, found));
        EXPECT_FALSE(found);
        // Each thread has a memo of its own.
        std::thread([&] {
            ZorAcNodeMemo other;
            CZorPtr<IZorBase> seen;
            EXPECT_FALSE(other.Find(ZorAcMemoOperation::kDerivative, node.Get(), x.Get(), nullptr, seen));
        }).join();
    }
    EXPECT_EQ(ZorAcNodeMemo::KeptCount(), 0u);
    ZorAcNodeMemo again;
    CZorPtr<IZorBase> found;
    EXPECT_FALSE(again.Find(ZorAcMemoOperation::kDerivative, node.Get(), x.Get(), nullptr, found));
}

// The memo holds what it keys on, so a key's address cannot be reused by a
// new object while the memo is open.
TEST_F(NodeMemoTest, KeepsItsKeysAliveWhileOpen)
{
    ZorAcNodeMemo memo;
    const int64_t before = ZorLiveObjectCount();
    memo.Keep(ZorAcMemoOperation::kSubstitute, ZorAcMakeRealConstant(1).Get(), ZorAcMakeRealConstant(2).Get(),
              nullptr, ZorAcMakeRealConstant(3).Get());
    EXPECT_EQ(ZorLiveObjectCount(), before + 3);
}

} // namespace
