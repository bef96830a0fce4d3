/*
 * Runs CZorAcVectorCoordinateProcedure through each row of the shared coordinate call table, then
 * checks how it compares and hashes. For each row, RunCoordinateCall calls a procedure over a
 * three-element probe vector and checks failures against kVectorSites. A row that succeeds must
 * yield a coordinate node equal to one built directly with MakeVectorCoordinate.
 */
#include "math/ac/Functions/Structures/Vector/VectorPrimitives/VectorCoordinate/AcVectorCoordinateProcedure.h"

#include "core/common/Object/Tracer.h"
#include "math/ac/Functions/Structures/Vector/VectorPrimitives/VectorCoordinate/AcVectorCoordinate.h"
#include "math/ac/tests/AcCoordinateCallTable.h"
#include "math/ac/tests/AcVectorTestSupport.h"
#include "testing/LeakCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using namespace zor_ac_test;

// The sites that RunCoordinateCall checks against this procedure's failures.
constexpr std::array<uint64_t, 6> kVectorSites = {0x1af10ae135dc7a9c, 0x2f7a89bae3010e,  0x43770572d2497b04,
                                            0x50ef49aca21c25ff, 0xe886b0d8bb4dcad9, 0x3ef1f81a91f41287};

class AcVectorCoordinateProcedureTest : public ZorLeakCheckParamTest<CoordinateCallRow> {
protected:
    // Elements 10, 20 and 30, so index i reads 10 * (i + 1).
    const CZorPtr<CProbeVector> vector_ = NewProbeVector({10, 20, 30});
};

TEST_P(AcVectorCoordinateProcedureTest, FollowsTheCallTable)
{
    const ZorTraceCapture traces;  // a label that is no string is traced
    const CoordinateCallRow& row = GetParam();
    const auto procedure = ZorNew<CZorAcVectorCoordinateProcedure>(vector_->AsVector());
    CZorPtr<IZorAcOperator> out;
    RunCoordinateCall(procedure.Get(), row, kVectorSites, out);
    // Failing rows were fully checked by RunCoordinateCall.
    if (row.failure != 0)
        return;
    // The answer is a coordinate node of the held vector.
    RealPtr expected;
    MakeVectorCoordinate(vector_->AsVector(), row.index, expected);
    EXPECT_EQ(ClassOf(out.Get()), CZorAcVectorCoordinate::kClassId);
    EXPECT_TRUE(Equal(out.Get(), expected.Get()));
    EXPECT_EQ(Value(CZorPtr<IZorAcrValue>::Query(out).Get()), 10.0 * static_cast<double>(row.index + 1));
}

INSTANTIATE_TEST_SUITE_P(Rows, AcVectorCoordinateProcedureTest, testing::ValuesIn(CoordinateCallRows()),
                         CoordinateRowName);

using AcVectorCoordinateProcedureIdentityTest = ZorLeakCheckTest;

TEST_F(AcVectorCoordinateProcedureIdentityTest, ComparesAndHashesByItsVector)
{
    const auto x = Proxy(u"a");
    const auto a = VectorSetOf({x.Get()});
    const auto sameShape = VectorSetOf({x.Get()});
    const auto b = VectorSetOf({Proxy(u"b").Get()});
    const auto onA = ZorNew<CZorAcVectorCoordinateProcedure>(a.Get());
    const auto onSameShape = ZorNew<CZorAcVectorCoordinateProcedure>(sameShape.Get());
    const auto onB = ZorNew<CZorAcVectorCoordinateProcedure>(b.Get());
    // Two vector sets built from the same proxy compare equal and hash alike, so the procedure
    // compares by the content of its vector.
    EXPECT_TRUE(Equal(onA->AsBase(), onSameShape->AsBase()));
    EXPECT_EQ(ZorComparable::Hash(onA->AsBase()), ZorComparable::Hash(onSameShape->AsBase()));
    EXPECT_LT(ZorComparable::Compare(onA->AsBase(), onB->AsBase()), 0);

    // A direct comparison with another class is unexpected.
    ZorTraceCapture traces;
    // A direct comparison with the vector set, another class, gives a nonzero result and one
    // trace.
    EXPECT_NE(onA->Compare(CZorPtr<IZorClassId>::Query(a).Get()), 0);
    EXPECT_EQ(traces.Count(), 1u);

    // Over something that is no vector: every call is out of range.
    traces.Clear();
    // Construction over a string traces once; every call then fails with code 0x3008 and no
    // output.
    const auto broken = ZorNew<CZorAcVectorCoordinateProcedure>(XZorString::Of(u"v").Get());
    EXPECT_EQ(traces.Count(), 1u);
    const auto arguments = ZorNew<CZorObjectMapV>();
    arguments->Set(nullptr, Const(1).Get());
    CZorPtr<IZorAcOperator> out;
    const auto rc = broken->Call(arguments.Get(), out);
    EXPECT_EQ(InspectCoordinateFailure(rc.Get()).code, 0x3008u);
    EXPECT_FALSE(out);
}

} // namespace
