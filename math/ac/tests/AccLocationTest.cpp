/*
 * Tests CZorAccLocation, which keeps a source object together with an offset, a line and a column,
 * in that constructor order, and a reserved value that reads 0. It holds its own reference to the
 * source, so the source outlives the caller's reference.
 */
#include "math/ac/Compiler/LinearInput/AccLocation.h"

#include "core/common/Object/Comparable.h"
#include "math/ac/tests/AcTestSupport.h"
#include "testing/LeakCheck.h"

#include <gtest/gtest.h>

namespace {

using AccLocationTest = ZorLeakCheckTest;

TEST_F(AccLocationTest, KeepsItsNumbersWithOrWithoutSource)
{
    const auto source = XZorString::Of(u"Main");
    // Runs once with a null source and once with a string source; GetSource must hand back the
    // very same object.
    for (IZorBase* given : {static_cast<IZorBase*>(nullptr), static_cast<IZorBase*>(source.Get())}) {
        const auto at = ZorNew<CZorAccLocation>(given, 17, 2, 0);
        CZorPtr<IZorBase> got;
        at->GetSource(got);
        EXPECT_TRUE(ZorComparable::IsSame(got.Get(), given));
        EXPECT_EQ(at->GetOffset(), 17u);
        EXPECT_EQ(at->GetLine(), 2u);
        EXPECT_EQ(at->GetColumn(), 0u);
        EXPECT_EQ(at->GetReserved(), 0u);
    }
}

TEST_F(AccLocationTest, HoldsItsSource)
{
    CZorPtr<IZorAccLocation> at;
    {
        const auto source = XZorString::Of(u"Main");
        at = ZorNew<CZorAccLocation>(source.Get(), 0, 1, 0);
    }
    CZorPtr<IZorBase> got;
    at->GetSource(got);
    const auto text = CZorPtr<IZorString>::Query(got);
    ASSERT_TRUE(text);
    EXPECT_EQ(zor_ac_test::Str(text), u"Main");
}

} // namespace
