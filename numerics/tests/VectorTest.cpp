/*
 * Checks XZorLabVector::AddScaled, which adds a times x into y in place. Each case builds y and x
 * as blocks and runs the call under a ZorTraceCapture. It then compares y's values and the number
 * of traces caught.
 */
#include "numerics/Algebra/LinearAlgebra/Vector.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Values/Blocks/BlockBuilders.h"
#include "testing/LeakCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using V = std::vector<double>;

class VectorTest : public ZorLeakCheckTest {};

// Fills a builder of the list's count index by index and hands it to FreezeM, whose result is the
// block returned.
CZorPtr<IZorBlockRealM> VectorBlock(const V& values)
{
    XZorBlockRealM::Builder b;
    XZorBlockRealM::New(b, values.size());
    for (uint64_t i = 0; i < values.size(); ++i)
        b->Set(i, values[i]);
    CZorPtr<IZorBlockRealM> out;
    XZorBlockReal::FreezeM(b, out);
    return out;
}

V VectorValues(IZorBlockReal* block)
{
    V out;
    for (uint64_t i = 0; i < block->GetCount(); ++i)
        out.push_back(block->Get(i));
    return out;
}

TEST_F(VectorTest, AddScaledUpdatesEveryElementOfY)
{
    struct Case {
        V y;
        V x;
        double a;
        V expected;
        size_t traces;
    };
    // In the second case each y[i] gains -0.5 times x[i]: 1-2=-1, 2-2.5=-0.5, 3-3=0.
    for (const Case& c : {Case{{1, 2, 3}, {4, 5, 6}, 0, {1, 2, 3}, 0}, Case{{1, 2, 3}, {4, 5, 6}, -0.5, {-1, -0.5, 0}, 0},
                          // y's count rules: a short x reads 0 past its end, a long one is cut.
                          Case{{1, 2, 3}, {1}, 2, {3, 2, 3}, 3}, Case{{1}, {1, 9}, 1, {2}, 1}}) {
        const auto y = VectorBlock(c.y);
        ZorTraceCapture capture;
        XZorLabVector::AddScaled(y.Get(), VectorBlock(c.x).Get(), c.a);
        EXPECT_EQ(VectorValues(y.Get()), c.expected);
        EXPECT_EQ(capture.Count(), c.traces);
    }

    // A null y or a null x each adds one trace and leaves y as it was.
    const auto y = VectorBlock({1});
    ZorTraceCapture capture;
    XZorLabVector::AddScaled(y.Get(), nullptr, 1);
    XZorLabVector::AddScaled(nullptr, y.Get(), 1);
    EXPECT_EQ(capture.Count(), 2u);
    EXPECT_EQ(VectorValues(y.Get()), V{1});
}

} // namespace
