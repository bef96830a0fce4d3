// The shape that the one-argument elementary functions share, row by row.
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrElementary.h"

#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrACos/AcrACos.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrAtan/AcrAtan.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrCos/AcrCos.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrExp/AcrExp.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrLn/AcrLn.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrSin/AcrSin.h"
#include "math/ac/Functions/Atomic/Real/AcrUnknown.h"
#include "math/ac/tests/AcTestSupport.h"
#include "math/ac/tests/AcrArithmeticTestSupport.h"
#include "testing/LeakCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

namespace {

using namespace zor_ac_test;

using ElementaryFactory = void (*)(IZorAcrValue*, CZorPtr<IZorAcrValue>&);

// These adapters fit MakeLn and MakeACos, which also report a code, to the ElementaryFactory
// signature of the other rows. The code is dropped.
void MakeLnIgnoringCode(IZorAcrValue* argument, CZorPtr<IZorAcrValue>& out)
{
    uint32_t code = 0;
    MakeLn(argument, code, out);
}

void MakeACosIgnoringCode(IZorAcrValue* argument, CZorPtr<IZorAcrValue>& out)
{
    uint32_t code = 0;
    MakeACos(argument, code, out);
}

// One row per one-argument function, carrying what each test needs to check that function's node,
// fold and derivative.
struct Row {
    ElementaryFactory make;
    uint64_t classId;
    uint64_t iid;
    std::u16string text;
    // The node's cost minus the 1 that its proxy operand adds, as NodeContract checks.
    double ownCost;
    double (*math)(double);
    // What the factory makes of an absent argument.
    double absent;
    // A point inside the domain, for values and slopes.
    double at;
};

// The row's function name, for test names and messages.
std::string NameOf(const Row& row)
{
    std::string name;
    // substr(5) drops the "Math." prefix. Each char16_t is narrowed to char, which holds for the
    // ASCII names in kRows.
    for (const char16_t c : row.text.substr(5))
        name += static_cast<char>(c);
    return name;
}

// gtest calls PrintTo to show a parameter, so failure messages name the row's function rather than
// dumping its bytes.
void PrintTo(const Row& row, std::ostream* os)
{
    *os << NameOf(row);
}

// Each wrapper gives a single double(double) pointer, where &std::sin and the like would be
// ambiguous among the standard overloads.
double Sin(double v) { return std::sin(v); }
double Cos(double v) { return std::cos(v); }
double Exp(double v) { return std::exp(v); }
double Log(double v) { return std::log(v); }
double ACos(double v) { return std::acos(v); }
double Atan(double v) { return std::atan(v); }

// The absent column is f(0) for most rows: 1 for Cos and Exp, pi/2 for ACos. Ln is the exception,
// with 0 rather than ln 0. The points keep ACos inside [-1, 1] and Ln positive.
const Row kRows[] = {
    {MakeSin, 0x3e8215a26f639bf7, 0x358c764512c434c, u"Math.Sin", 5.26, Sin, 0, 0.7},
    {MakeCos, 0x30a2e759d3b5f059, 0x9c8fb0501ae76400, u"Math.Cos", 5.26, Cos, 1, 0.7},
    {MakeExp, 0x2b5c60036414b40b, 0x4a04718c93f661bc, u"Math.Exp", 4.27, Exp, 1, -1.3},
    {MakeLnIgnoringCode, 0x1d74ac50fb0eaad5, 0xf05a753536802292, u"Math.Ln", 3.34, Log, 0, 2.5},
    {MakeACosIgnoringCode, 0x7f61befc0f1557fa, 0x265e37d62f1d1356, u"Math.ACos", 6, ACos, std::acos(0.0), -0.4},
    {MakeATan, 0x69df2fbe553c4cfe, 0x15127e921273e136, u"Math.Atan", 5.26, Atan, 0, 1.9},
};

class AcrElementaryTest : public ZorLeakCheckParamTest<Row> {
protected:
    // Dispatches through the current row's factory, so each test body runs once per function.
    RealPtr Make(IZorAcrValue* argument) const
    {
        RealPtr out;
        GetParam().make(argument, out);
        return out;
    }

    const CZorPtr<IZorAcrProxy> x = Proxy(u"x");
    const CZorPtr<IZorAcrProxy> y = Proxy(u"y");
};

TEST_P(AcrElementaryTest, NodeContract)
{
    const Row& row = GetParam();
    const RealPtr node = Make(x.Get());
    EXPECT_EQ(ClassOf(node.Get()), row.classId);
    EXPECT_TRUE(node->QueryInterface(row.iid));
    // Each node also answers the shared operator interface, but not the product's.
    EXPECT_TRUE(node->QueryInterface(IZorAcOperator::kIid));
    EXPECT_FALSE(node->QueryInterface(IZorAcrProduct::kIid));
    EXPECT_EQ(TextOf(node.Get()), row.text);
    EXPECT_EQ(node->Cost(), 1 + row.ownCost);
    EXPECT_EQ(node->ValueType(), ZorAcValueType::kReal);
    CZorPtr<IZorArray> bound;
    // These functions bind no variables, so the array stays empty.
    node->BoundVariables(bound);
    EXPECT_FALSE(bound);
    const ZorAcrValueList operands = OperandsOf(node.Get());
    ASSERT_EQ(operands.size(), 1u);
    EXPECT_TRUE(Same(operands[0].Get(), x.Get()));

    // Rebuild goes through the factory: over a constant it folds, over
    // nothing it folds the absent argument, with a trace for the count.
    CZorPtr<IZorAcFunction> rebuilt;
    node->Rebuild(ZorAcrArrayOf({y.Get()}).Get(), rebuilt);
    EXPECT_TRUE(Equal(rebuilt.Get(), Make(y.Get()).Get()));
    node->Rebuild(ZorAcrArrayOf({Const(row.at).Get()}).Get(), rebuilt);
    EXPECT_DOUBLE_EQ(ConstantValue(rebuilt.Get()), row.math(row.at));
    ZorTraceCapture traces;
    node->Rebuild(ZorAcrArrayOf({}).Get(), rebuilt);
    EXPECT_DOUBLE_EQ(ConstantValue(rebuilt.Get()), row.absent);
    // At least one trace for the wrong operand count, and more where the factory traces the absent
    // argument.
    EXPECT_GE(traces.Count(), 1u);
}

TEST_P(AcrElementaryTest, FoldsConstantsAndAbsentArguments)
{
    const ZorTraceCapture traces;  // the absent arguments of the logarithm and the arc cosine are traced
    const Row& row = GetParam();
    EXPECT_DOUBLE_EQ(ConstantValue(Make(nullptr).Get()), row.absent);
    EXPECT_DOUBLE_EQ(ConstantValue(Make(Const(row.at).Get()).Get()), row.math(row.at));
    EXPECT_DOUBLE_EQ(ConstantValue(Make(Const(0.5).Get()).Get()), row.math(0.5));
}

TEST_P(AcrElementaryTest, StructuralOrderAndHash)
{
    const Row& row = GetParam();
    const RealPtr overX = Make(x.Get());
    const RealPtr again = Make(x.Get());
    // Two builds over x are separate objects, yet they compare 0 and hash alike. The hash is the
    // class id plus the operand's hash.
    EXPECT_FALSE(Same(overX.Get(), again.Get()));
    EXPECT_EQ(ZorComparable::Compare(overX.Get(), again.Get()), 0);
    EXPECT_EQ(ZorComparable::Hash(overX.Get()), row.classId + ZorComparable::Hash(x.Get()));
    EXPECT_EQ(ZorComparable::Hash(overX.Get()), ZorComparable::Hash(again.Get()));
    // Within one class the operand decides, and x sorts before y.
    EXPECT_LT(ZorComparable::Compare(overX.Get(), Make(y.Get()).Get()), 0);
    // Other classes order by class id, also when asked directly.
    for (const Row& other : kRows) {
        if (other.classId == row.classId)
            continue;
        RealPtr node;
        other.make(x.Get(), node);
        // The sign follows the raw class ids. For example, Sin (0x3e82…) against Cos (0x30a2…)
        // gives 1.
        const int64_t expected = row.classId > other.classId ? 1 : -1;
        EXPECT_EQ(ZorComparable::Compare(overX.Get(), node.Get()), expected);
        const auto comparable = CZorPtr<IZorComparable>::Query(overX);
        // The direct interface call, given only the other node's class id, must give the same
        // sign.
        EXPECT_EQ(comparable->Compare(CZorPtr<IZorClassId>::Query(node).Get()), expected);
    }
}

TEST_P(AcrElementaryTest, EvaluatesTheArgumentFirst)
{
    const Row& row = GetParam();
    x->SetValue(row.at);
    EXPECT_DOUBLE_EQ(Value(Make(x.Get()).Get()), row.math(row.at));
    // A failing argument: 0 and its code, nothing of the node's own.
    const RealPtr unknown = ZorNew<CZorAcrUnknown>();
    ZorAcEvaluationContext context;
    EXPECT_EQ(Make(unknown.Get())->Evaluate(context), 0.0);
    EXPECT_TRUE(ZorAcIsUnknownValueRc(context.Error()));
}

TEST_P(AcrElementaryTest, DerivativeByTheChainRule)
{
    const Row& row = GetParam();
    // f(x² + y) at x = at / 2, y = at * 3 / 4, so x² + y stays near at.
    const RealPtr inner = Sum({Product({x.Get(), x.Get()}).Get(), y.Get()});
    const RealPtr f = Make(inner.Get());
    const double x0 = row.at / 2;
    x->SetValue(x0);
    y->SetValue(row.at * 3 / 4);
    // The symbolic derivative 2x·f'(x² + y) must agree with a central difference in x within 1e-7.
    EXPECT_NEAR(Value(Derivative(f.Get(), x.Get()).Get()), NumericSlope(f.Get(), x.Get(), x0), 1e-7);

    const RealPtr node = Make(x.Get());
    // A separately built but equal node counts as the variable, so the derivative is constant 1.
    EXPECT_TRUE(IsConstant(Derivative(node.Get(), Make(x.Get()).Get()).Get(), 1));
    EXPECT_TRUE(IsConstant(Derivative(node.Get(), y.Get()).Get(), 0));
}

// The name generator reuses NameOf, so instances read Family/AcrElementaryTest.NodeContract/Sin
// and so on.
INSTANTIATE_TEST_SUITE_P(Family, AcrElementaryTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) { return NameOf(info.param); });

using AcrElementaryTableTest = ZorLeakCheckTest;

// The derivative is the table's product, recognizable in structure.
TEST_F(AcrElementaryTableTest, DerivativesOfSineAndCosine)
{
    const auto x = Proxy(u"x");
    RealPtr sine;
    MakeSin(x.Get(), sine);
    RealPtr cosine;
    MakeCos(x.Get(), cosine);
    // The derivatives come back structurally equal to the table's products: cos x for sine, and
    // sin x times the constant -1, in that factor order, for cosine.
    EXPECT_TRUE(Equal(Derivative(sine.Get(), x.Get()).Get(), cosine.Get()));
    EXPECT_TRUE(Equal(Derivative(cosine.Get(), x.Get()).Get(), Product({sine.Get(), Const(-1).Get()}).Get()));
    RealPtr zero;
    // Sine over a constant 0 folds to the constant 0.
    MakeSin(Const(0).Get(), zero);
    EXPECT_TRUE(IsConstant(zero.Get(), 0));
}

} // namespace
