/*
 * Tests CZorAcArrayCoordinateProcedure, which holds an array and answers an Index argument with
 * one of its elements. The parametrised test runs the shared coordinate call table through
 * RunCoordinateCall with this procedure's own site ids, then, on success, checks that the answer
 * is the very element at the row's zero-based index. A second test covers elements that are not
 * formula objects and how two procedures compare by the arrays they hold.
 */
#include "math/ac/Functions/Structures/Vector/VectorPrimitives/ArrayCoordinate/AcArrayCoordinateProcedure.h"

#include "core/common/ReturnCode/SiteId.h"
#include "math/ac/tests/AcCoordinateCallTable.h"
#include "math/ac/tests/AcVectorTestSupport.h"
#include "testing/LeakCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using namespace zor_ac_test;

// Ordered as the table's failure numbers 1 to 6, since a row's failure n is checked against
// kSites[n - 1]; the fifth is the site named IndexNotWhole.
constexpr std::array<uint64_t, 6> kSites = {
    0x41d42573581c9360, 0x3db854af2b2477dd, 0xf4f9d91b4c8b873f, 0x7778a7fb02e703c3,
    ZOR_SITE("AcArrayCoordinateProcedure.cpp:IndexNotWhole"), 0x4cf05741ebbd7f11};

class AcArrayCoordinateProcedureTest : public ZorLeakCheckParamTest<CoordinateCallRow> {
protected:
    const CZorPtr<IZorAcrProxy> a = Proxy(u"a");
    const CZorPtr<IZorAcrProxy> b = Proxy(u"b");
    const CZorPtr<IZorAcrProxy> c = Proxy(u"c");
    // Three elements, so the table's valid indices 1 to 3 land on a, b and c at zero-based 0 to 2.
    const CZorPtr<IZorArray> elements_ = ArrayOf({a.Get(), b.Get(), c.Get()});
};

TEST_P(AcArrayCoordinateProcedureTest, FollowsTheCallTable)
{
    // Needed for the NonStringLabel row, whose label key is a constant rather than a string.
    const ZorTraceCapture traces;  // a label that is no string is traced
    const CoordinateCallRow& row = GetParam();
    const auto procedure = ZorNew<CZorAcArrayCoordinateProcedure>(elements_.Get());
    CZorPtr<IZorAcOperator> out;
    // This call checks failures itself and leaves out filled only when the row succeeds.
    RunCoordinateCall(procedure.Get(), row, kSites, out);
    if (row.failure != 0)
        return;
    // The answer is the element itself.
    const auto element = ZorArrayGetAs<IZorAcOperator>(elements_.Get(), row.index);
    // Compared by pointer: the answer must be the held element, not an equal copy.
    EXPECT_EQ(out.Get(), element.Get());
}

INSTANTIATE_TEST_SUITE_P(Rows, AcArrayCoordinateProcedureTest, testing::ValuesIn(CoordinateCallRows()),
                         CoordinateRowName);

using AcArrayCoordinateProcedureElementsTest = ZorLeakCheckTest;

TEST_F(AcArrayCoordinateProcedureElementsTest, ElementsThatAreNoFormulaObjectsAndIdentity)
{
    const auto x = Proxy(u"x");
    // Index 1 hits a string and index 2 hits null; neither is a formula object.
    const auto elements = ArrayOf({XZorString::Of(u"t").Get(), nullptr, x.Get()});
    const auto procedure = ZorNew<CZorAcArrayCoordinateProcedure>(elements.Get());
    const auto arguments = ZorNew<CZorObjectMapV>();
    for (double index : {1.0, 2.0}) {
        arguments->Set(nullptr, Const(index).Get());
        CZorPtr<IZorAcOperator> out = CZorPtr<IZorAcOperator>(x.Get());
        // Out starts holding x, so an empty out afterwards shows the call cleared it even though
        // it reported no error.
        EXPECT_FALSE(procedure->Call(arguments.Get(), out));
        EXPECT_FALSE(out);
    }

    // Compared by the array held.
    const auto same = ZorNew<CZorAcArrayCoordinateProcedure>(ArrayOf({x.Get()}).Get());
    const auto again = ZorNew<CZorAcArrayCoordinateProcedure>(ArrayOf({Proxy(u"x").Get()}).Get());
    const auto other = ZorNew<CZorAcArrayCoordinateProcedure>(ArrayOf({x.Get(), x.Get()}).Get());
    // The two arrays hold distinct proxies that share the name x, and that is enough to make the
    // procedures unequal.
    EXPECT_FALSE(Equal(same->AsBase(), again->AsBase()));
    EXPECT_TRUE(Equal(same->AsBase(), ZorNew<CZorAcArrayCoordinateProcedure>(ArrayOf({x.Get()}).Get())->AsBase()));
    // A one-element array orders before a two-element array whose first element is the same.
    EXPECT_LT(ZorComparable::Compare(same->AsBase(), other->AsBase()), 0);
}

} // namespace
