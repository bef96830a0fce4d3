#include "math/ac/Resolution/GAResolver/AcGAResolver.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/System/Times/Date.h"
#include "math/ac/Functions/Atomic/Real/AcrProxy.h"
#include "math/ac/Functions/Structures/Date/DatePrimitives/DateConstant/AcDateConstant.h"
#include "math/ac/Functions/Structures/Set/AcSet.h"
#include "math/ac/Functions/Structures/Vector/VectorPrimitives/VectorSet/AcVectorSet.h"
#include "testing/AcCompileTestSupport.h"
#include "testing/LeakCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace {

namespace Err = ZorAccErrorCode;

using namespace zor_ac_test;

// Builds a frozen array of real constants in the order given, using the builder's sequence seen
// throughout: New, one Append per value, then Freeze into the output.
CZorPtr<IZorArray> RealsOf(std::initializer_list<double> values)
{
    XZorArray::Builder b;
    XZorArray::New(b);
    for (const double v : values)
        XZorArray::Append(b, ZorAcMakeRealConstant(v).Get());
    CZorPtr<IZorArray> out;
    XZorArray::Freeze(b, out);
    return out;
}

// Wraps a date made from the given microseconds in a date constant. d1 at 5 000 000 and d2 at 2
// 000 000 are therefore 3 s apart, which is why d1 - d2 folds to 3 below.
CZorPtr<IZorAcDateConstant> DateAt(int64_t microseconds)
{
    const auto date = ZorNew<CZorDate>(microseconds, 0);
    return CZorPtr<IZorAcDateConstant>(ZorNew<CZorAcDateConstant>(static_cast<IZorDate*>(date.Get())).Get());
}

// x and y are real proxies, M a class, d1 and d2 dates 3 s apart, u and v
// vectors (1, 2) and (3, 4), A and B the sets {1, 2} and {2, 3}.
class AcGAResolverArithmeticTest : public ZorLeakCheckTest {
protected:
    AcGAResolverArithmeticTest()
    {
        DefineIn(map_.Get(), u"x", x_.Get());
        DefineIn(map_.Get(), u"y", y_.Get());
        // M is a class, not a value. The failure table uses it to show that a class beside reals
        // is refused.
        DefineIn(map_.Get(), u"M", static_cast<IZorAcClass*>(ZorNew<CTestClass>().Get()));
        DefineIn(map_.Get(), u"d1", DateAt(5'000'000).Get());
        DefineIn(map_.Get(), u"d2", DateAt(2'000'000).Get());
        // One local holds each vector in turn, and it is reassigned only after the previous vector
        // has been defined. The tests expect 0 from MakeVectorSet for both arrays.
        CZorPtr<IZorAcVectorSet> vector;
        EXPECT_EQ(MakeVectorSet(RealsOf({1, 2}).Get(), vector), 0u);
        DefineIn(map_.Get(), u"u", vector.Get());
        EXPECT_EQ(MakeVectorSet(RealsOf({3, 4}).Get(), vector), 0u);
        DefineIn(map_.Get(), u"v", vector.Get());
        CZorPtr<IZorAcSet> set;
        MakeSet(RealsOf({1, 2}).Get(), set);
        DefineIn(map_.Get(), u"A", set.Get());
        MakeSet(RealsOf({2, 3}).Get(), set);
        DefineIn(map_.Get(), u"B", set.Get());
    }

    // Every test resolves against the same map and source. The Resolved result carries rc, set on
    // failure, and value.
    Resolved Run(std::u16string_view text) { return Resolve(map_.Get(), text, source_.Get()); }

    // The real function of the text at x and y.
    double ValueAt(std::u16string_view text, double x, double y)
    {
        const auto r = Run(text);
        EXPECT_FALSE(r.rc) << Narrow(RcText(r.rc.Get()));
        // A result that is not a real records a failure and returns 0, so the caller's comparison
        // also fails instead of dereferencing null.
        const auto real = CZorPtr<IZorAcrValue>::Query(r.value);
        if (!real) {
            ADD_FAILURE() << "no real function for " << Narrow(std::u16string(text));
            return 0;
        }
        // The proxies are set before Evaluate because the resolved function reads their current
        // values only when it is evaluated.
        x_->SetValue(x);
        y_->SetValue(y);
        ZorAcEvaluationContext context;
        const double value = real->Evaluate(context);
        EXPECT_FALSE(context.Failed());
        return value;
    }

    bool SameFormula(std::u16string_view a, std::u16string_view b)
    {
        const auto ra = Run(a);
        const auto rb = Run(b);
        // Both texts must resolve without rc, and the first must give a value. Compare == 0 is
        // structural equality, so "x + x" matches "2 * x" only because resolution builds both into
        // one form.
        return !ra.rc && !rb.rc && ra.value && ZorComparable::Compare(ra.value.Get(), rb.value.Get()) == 0;
    }

    const CZorPtr<IZorAcResolutionMap> map_ = NewMap();
    const CZorPtr<IZorString> source_ = XZorString::Of(u"item");
    const CZorPtr<IZorAcrProxy> x_ = ZorAcMakeStdRealProxy(1);
    const CZorPtr<IZorAcrProxy> y_ = ZorAcMakeStdRealProxy(2);
};

TEST_F(AcGAResolverArithmeticTest, ConstantsFoldWithTheLanguagesPrecedence)
{
    const struct {
        std::u16string_view text;
        double value;
    } cases[] = {
        {u"1 + 2 * 3", 7},  {u"-2 ** 2", 4},     {u"2 ** 3 ** 2", 64}, {u"7 - 2 - 1", 4},
        {u"12 / 3 / 2", 2}, {u"4 ** (1 / 2)", 2}, {u"2 ** -1", 0.5},
    };
    // -2 ** 2 gives 4, so unary minus binds tighter than **. 2 ** 3 ** 2 gives 64, which is (2 **
    // 3) ** 2 and not 2 ** 9 = 512, so ** groups from the left, as - and / do here (7 - 2 - 1 = 4,
    // 12 / 3 / 2 = 2).
    for (const auto& c : cases) {
        const auto r = Run(c.text);
        ASSERT_FALSE(r.rc) << Narrow(std::u16string(c.text));
        EXPECT_TRUE(IsConst(r.value.Get(), c.value)) << Narrow(std::u16string(c.text));
    }
}

TEST_F(AcGAResolverArithmeticTest, RealOperatorsBuildTheCanonicalFormsOfTheFactories)
{
    EXPECT_TRUE(SameFormula(u"x + x", u"2 * x"));
    EXPECT_TRUE(SameFormula(u"x * x", u"x ** 2"));
    EXPECT_TRUE(SameFormula(u"x / 2", u"x * 0.5"));
    EXPECT_TRUE(SameFormula(u"x + 1", u"1 + x"));
    EXPECT_TRUE(SameFormula(u"x / y", u"x * y ** -1"));
    // Subtraction keeps its operand order, so the two forms differ structurally.
    EXPECT_FALSE(SameFormula(u"x - y", u"y - x"));

    EXPECT_EQ(ValueAt(u"x - x", 5, 0), 0);
    EXPECT_EQ(ValueAt(u"x - y - 1", 5, 2), 2);
    EXPECT_EQ(ValueAt(u"x / y / 2", 12, 3), 2);
    // The same left grouping holds with a variable base: at x = 2 the result is 4 ** 2 = 64.
    EXPECT_EQ(ValueAt(u"x ** 3 ** 2", 2, 0), 64);
    EXPECT_EQ(ValueAt(u"x ** (1 / 2)", 9, 0), 3);
    // A divisor that is zero only when evaluated is the power node's fault.
    EXPECT_EQ(ValueAt(u"1 / (x - 1)", 3, 0), 0.5);
}

TEST_F(AcGAResolverArithmeticTest, StringsConcatenateDatesSubtractVectorsMultiply)
{
    // + on two string constants concatenates them into one constant.
    auto r = Run(u"\"ab\" + \"c\"");
    ASSERT_FALSE(r.rc);
    EXPECT_TRUE(IsStringConst(r.value.Get(), u"abc"));

    r = Run(u"d1 - d2");
    ASSERT_FALSE(r.rc);
    EXPECT_TRUE(IsConst(r.value.Get(), 3));

    // u * v folds to a real constant: (1, 2) · (3, 4) = 1·3 + 2·4 = 11.
    r = Run(u"u * v");
    ASSERT_FALSE(r.rc);
    EXPECT_TRUE(IsConst(r.value.Get(), 11));
}

// Each union against the listed set of the elements it must hold, in that
// order: the braces keep every element as written, absent ones ({})
// included, so they state the expected array exactly. A listed set is
// parenthesized where it is an operand, since `+` binds tighter than the
// juxtaposition of `set` and its braces.
TEST_F(AcGAResolverArithmeticTest, SetUnionKeepsTheFirstOfStructurallyEqualItems)
{
    const struct {
        std::u16string_view text;
        std::u16string_view listed;
    } cases[] = {
        // duplicates, also within one operand and between equal formulas
        {u"A + B", u"set {1, 2, 3}"},
        {u"B + A", u"set {2, 3, 1}"},
        {u"A + 5", u"set {1, 2, 5}"},
        {u"A + 1", u"set {1, 2}"},
        {u"(set {1, 1}) + B", u"set {1, 2, 3}"},
        {u"A + (x + 1) + (1 + x)", u"set {1, 2, x + 1}"},
        {u"A + \"t\"", u"set {1, 2, \"t\"}"},
        // an operand that resolved to nothing is an item, kept once
        {u"A + {}", u"set {1, 2, {}}"},
        {u"{} + A", u"set {{}, 1, 2}"},
        {u"A + {} + {}", u"set {1, 2, {}}"},
        {u"A + (if (2 < 1) x)", u"set {1, 2, {}}"},
        // absent members of set operands
        {u"(set {1, {}}) + (set {{}, 2})", u"set {1, {}, 2}"},
        {u"(set {{}, {}}) + (set {})", u"set {{}}"},
        // a set inside a set is one item, equal to another by its elements
        {u"A + (set {A})", u"set {1, 2, A}"},
        {u"(set {A}) + (set {set {1, 2}})", u"set {A}"},
        {u"(set {A}) + (set {set {2, 1}})", u"set {A, set {2, 1}}"},
        {u"(set {set {{}}}) + (set {set {{}}, {}})", u"set {set {{}}, {}}"},
    };
    // The union is compared to the listed set with Compare, and the element count is printed only
    // to explain a mismatch. Order matters: "(set {A}) + (set {set {2, 1}})" keeps both items,
    // while set {1, 2} is dropped as equal to A.
    for (const auto& c : cases) {
        const auto name = Narrow(std::u16string(c.text));
        const auto unionOf = Run(c.text);
        const auto listed = Run(c.listed);
        ASSERT_FALSE(unionOf.rc) << name << ": " << Narrow(RcText(unionOf.rc.Get()));
        ASSERT_FALSE(listed.rc) << name << ": " << Narrow(RcText(listed.rc.Get()));
        const auto set = CZorPtr<IZorAcSet>::Query(unionOf.value);
        ASSERT_TRUE(set) << name;
        CZorPtr<IZorArray> elements;
        set->Elements(elements);
        EXPECT_EQ(ZorComparable::Compare(set.Get(), listed.value.Get()), 0)
            << name << " gave " << (elements ? elements->GetCount() : 0) << " elements";
    }
}

TEST_F(AcGAResolverArithmeticTest, IllegalCombinationsFailAtTheirNode)
{
    const ZorTraceCapture traces;  // some of the refused combinations are traced
    const struct {
        std::u16string_view text;
        uint32_t code;
        uint64_t site;
        uint64_t column;
    } cases[] = {
        {u"x ** y", Err::kNotConstant, 0xcb1f34105e485f97, 5},
        {u"x ** 2 ** y", Err::kNotConstant, 0xcb1f34105e485f97, 10},
        {u"x % 2", Err::kUnknownOperation, 0x2c0438ac2ba6f7e2, 2},
        {u"x / {}", Err::kDividingByZero, 0xe46d43f3c1542ca4, 4},
        {u"x / \"a\"", Err::kArgumentType, 0x3605bdc662935d43, 2},
        {u"\"ab\" - \"c\"", Err::kUnknownOperation, 0xd419c8d77e092009, 5},
        {u"\"ab\" * \"c\"", Err::kUnknownOperation, 0xd419c8d77e092009, 5},
        {u"d1 + d2", Err::kUnknownOperation, 0x184d97d9c15c5764, 3},
        {u"u + v", Err::kUnknownOperation, 0x201310be6915d7c2, 2},
        {u"u ** 2", Err::kArgumentType, 0x3605bdc662935d43, 2},
        {u"A * B", Err::kUnknownOperation, 0x28d1010f2afdb929, 2},
        {u"A - 1", Err::kUnknownOperation, 0x28d1010f2afdb929, 2},
        {u"1 + \"a\"", Err::kArgumentType, 0x3605bdc662935d43, 2},
        {u"1 + \"a\" + A", Err::kArgumentType, 0x3605bdc662935d43, 2},
        // A class beside reals has no value and would fold away unnoticed.
        {u"x * M", Err::kArgumentType, 0x3605bdc662935d43, 2},
        {u"x + M", Err::kArgumentType, 0x3605bdc662935d43, 2},
        {u"M + M", Err::kArgumentType, 0x3605bdc662935d43, 2},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(FailsWith(Run(c.text).rc.Get(), c.code, c.site, 1, c.column)) << Narrow(std::u16string(c.text));
}

TEST_F(AcGAResolverArithmeticTest, ZeroDivisorsAndPowersWithoutARealValueFail)
{
    const struct {
        std::u16string_view text;
        uint32_t code;
        uint64_t column;
    } cases[] = {
        {u"x / 0", Err::kDividingByZero, 4},           {u"x / (1 - 1)", Err::kDividingByZero, 7}, {u"0 ** -1", Err::kInvalidArgumentValue, 2},
        {u"0 ** 0", Err::kInvalidArgumentValue, 2},          {u"{} ** -1", Err::kInvalidArgumentValue, 3}, {u"(-8) ** (1/3)", Err::kInvalidArgumentValue, 5},
        {u"1e200 ** 2", Err::kInvalidArgumentValue, 6},
    };
    for (const auto& c : cases) {
        // Inspect splits the rc into its parts, so each case is checked on code, line and column
        // separately. No site is expected here.
        const AccFailure f = Inspect(Run(c.text).rc.Get());
        EXPECT_TRUE(f.acc) << Narrow(std::u16string(c.text));
        EXPECT_EQ(f.code, c.code) << Narrow(std::u16string(c.text));
        EXPECT_EQ(f.line, 1u) << Narrow(std::u16string(c.text));
        EXPECT_EQ(f.column, c.column) << Narrow(std::u16string(c.text));
    }
    // A zero base with a positive power and a zero numerator over a variable both fold to the
    // constant 0 without failing.
    auto r = Run(u"0 ** 2");
    ASSERT_FALSE(r.rc);
    EXPECT_TRUE(IsConst(r.value.Get(), 0));
    r = Run(u"0 / x");
    ASSERT_FALSE(r.rc);
    EXPECT_TRUE(IsConst(r.value.Get(), 0));
}

} // namespace
