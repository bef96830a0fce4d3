/*
 * Checks the logarithm node, both where MakeLn folds a constant argument and where the argument is
 * known only at evaluation. Folding reports zero, negative and −∞ arguments through the code out
 * parameter and gives 0, while a NaN argument folds to NaN with code 0. Evaluation instead fails
 * whenever the result is not finite, NaN included.
 */
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrLn/AcrLn.h"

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

using AcrLnTest = ZorLeakCheckTest;

TEST_F(AcrLnTest, FoldingReportsArgumentsOutsideTheDomain)
{
    const ZorTraceCapture traces;  // the absent argument is traced
    const struct {
        double argument;
        uint32_t code;
        double value;  // NaN: a NaN constant
    } rows[] = {
        {0, 0x3008, 0}, {-1, 0x3008, 0}, {-kInf, 0x3008, 0}, {1, 0, 0}, {std::exp(2.0), 0, 2}, {kNaN, 0, kNaN},
    };
    for (const auto& row : rows) {
        RealPtr out;
        // Starts at 7 so a row expecting 0 proves the code is written, not left alone.
        uint32_t code = 7;
        MakeLn(Const(row.argument).Get(), code, out);
        EXPECT_EQ(code, row.code) << row.argument;
        if (std::isnan(row.value))
            EXPECT_TRUE(std::isnan(ConstantValue(out.Get())));
        else
            EXPECT_DOUBLE_EQ(ConstantValue(out.Get()), row.value) << row.argument;
    }
    RealPtr out;
    uint32_t code = 0;
    // A missing argument is reported the same way as one outside the domain.
    MakeLn(nullptr, code, out);
    EXPECT_EQ(code, 0x3008u);
    EXPECT_TRUE(IsConstant(out.Get(), 0));
}

TEST_F(AcrLnTest, EvaluationFailsWhereTheResultIsNotFinite)
{
    const ZorTraceCapture traces;  // each logarithm outside its domain is traced
    const auto x = Proxy(u"x");
    RealPtr f;
    uint32_t code = 0;
    MakeLn(x.Get(), code, f);
    x->SetValue(std::exp(1.5));
    EXPECT_DOUBLE_EQ(Value(f.Get()), 1.5);

    // Each bad value returns 0 and leaves the same site, error id, code and note in a fresh
    // context.
    for (const double bad : {0.0, -1.0, kInf, kNaN}) {
        x->SetValue(bad);
        ZorAcEvaluationContext context;
        EXPECT_EQ(f->Evaluate(context), 0.0) << bad;
        const RcFields fields = FieldsOf(context.Error());
        EXPECT_EQ(fields.site, 0x892a2813a1da7569u);
        EXPECT_EQ(fields.errorId, ZorErrAcEvaluation);
        EXPECT_EQ(fields.extCode, 0x4005u);
        EXPECT_EQ(fields.note, u"Math.Log");
    }
}

} // namespace
