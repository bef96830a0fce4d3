/*
 * Tests the arc cosine factory and its node. Folding a constant argument just outside [-1, 1]
 * reports code 0x3008 and yields constant 0. NaN folds to NaN with code 0, and an absent argument
 * reads as 0. Over a proxy, an out-of-domain value makes evaluation fail with a structured error.
 */
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrACos/AcrACos.h"

#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/tests/AcTestSupport.h"
#include "math/ac/tests/AcrArithmeticTestSupport.h"
#include "testing/LeakCheck.h"
#include "testing/SpecialDoubles.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace zor_ac_test;

using AcrACosTest = ZorLeakCheckTest;

TEST_F(AcrACosTest, FoldingReportsArgumentsOutsideTheDomain)
{
    const struct {
        double argument;
        uint32_t code;
        double value;
    } rows[] = {
        {1.0000001, 0x3008, 0}, {-1.0000001, 0x3008, 0}, {1, 0, 0}, {-1, 0, 3.141592653589793}, {0.5, 0, std::acos(0.5)},
    };
    for (const auto& row : rows) {
        RealPtr out;
        // The code starts at 7 so each row proves that MakeACos overwrites it, with 0 included.
        uint32_t code = 7;
        MakeACos(Const(row.argument).Get(), code, out);
        EXPECT_EQ(code, row.code) << row.argument;
        // Rows outside the domain still expect a constant, 0, so out is filled even when a code is
        // reported.
        EXPECT_EQ(ConstantValue(out.Get()), row.value) << row.argument;
    }
    RealPtr out;
    uint32_t code = 7;
    MakeACos(Const(kNaN).Get(), code, out);
    EXPECT_EQ(code, 0u);
    EXPECT_TRUE(std::isnan(ConstantValue(out.Get())));
    // An absent argument is 0: acos(0) = pi/2, with a trace but no code.
    ZorTraceCapture traces;
    MakeACos(nullptr, code, out);
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(ConstantValue(out.Get()), std::acos(0.0));
    EXPECT_EQ(traces.Count(), 1u);
}

TEST_F(AcrACosTest, EvaluationFailsOutsideTheDomain)
{
    const auto x = Proxy(u"x");
    RealPtr f;
    uint32_t code = 0;
    MakeACos(x.Get(), code, f);
    x->SetValue(-1);
    EXPECT_EQ(Value(f.Get()), std::acos(-1.0));
    x->SetValue(kNaN);
    EXPECT_TRUE(std::isnan(Value(f.Get())));

    for (const double bad : {1.5, -1.0000001}) {
        x->SetValue(bad);
        ZorAcEvaluationContext context;
        // A failing evaluation returns 0 and leaves the error in the context, with a fixed site,
        // id, extended code and note.
        EXPECT_EQ(f->Evaluate(context), 0.0);
        const RcFields fields = FieldsOf(context.Error());
        EXPECT_EQ(fields.site, 0x75a9c1020f23d11cu);
        EXPECT_EQ(fields.errorId, ZorErrAcEvaluation);
        EXPECT_EQ(fields.extCode, 0x4005u);
        EXPECT_EQ(fields.note, u"Math.ACos");
    }
}

} // namespace
