/*
 * Tests how the resolver turns the operator forms of the expression language into objects: vector
 * and set lists, real declarations, if conditions, for/sum/set loops and df. Each test resolves
 * text through Run against one map that the fixture owns, so names defined by an earlier Run stay
 * visible to later ones in the same test. Failure tables list the expected code, site, line,
 * column and name, and FailsWith checks them. The fixture defines s as a string proxy and g as a
 * procedure that records its argument in calls_, so a test can tell whether a branch or loop body
 * was resolved and how often.
 */
#include "math/ac/Resolution/GAResolver/AcGAResolver.h"

#include "core/common/Object/Comparable.h"
#include "core/common/ReturnCode/SiteId.h"
#include "math/ac/Functions/Atomic/Bool/AcbConstant.h"
#include "math/ac/Functions/Atomic/Real/AcrProxy.h"
#include "math/ac/Functions/Structures/String/StringPrimitives/StringProxy/AcStringProxy.h"
#include "testing/AcCompileTestSupport.h"
#include "testing/LeakCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace {

namespace Err = ZorAccErrorCode;

using namespace zor_ac_test;

// s is a string placeholder; g(v) records v, a real constant, and gives it
// back.
class AcGAResolverOperatorTest : public ZorLeakCheckTest {
protected:
    // Both names go into map_ before the test body runs, so every text can use s and g; g's lambda
    // captures this to append to calls_.
    AcGAResolverOperatorTest()
    {
        // Stored through its string-variable interface: the if and df failure rows use s as an
        // operand that is neither a constant nor a real.
        DefineIn(map_.Get(), u"s", static_cast<IZorAcStringVariable*>(ZorNew<CZorAcStringProxy>().Get()));
        const auto g = ZorNew<CTestProcedure>([this](IZorObjectMap* arguments, CZorPtr<IZorAcOperator>& out) {
            CZorPtr<IZorBase> value;
            bool found = false;
            // A null label reads the unlabelled argument; found is not checked, so value simply
            // stays null when there is none.
            arguments->Get(value, nullptr, &found);
            const auto constant = CZorPtr<IZorAcrConstant>::Query(value);
            // Records -1 when the argument is missing or is not a real constant, so calls_ keeps
            // one entry per call in call order.
            calls_.push_back(constant ? constant->Value() : -1);
            // The argument comes back as the result, so g(i) yields i and a loop over g builds a
            // set of its elements.
            out = CZorPtr<IZorAcOperator>::Query(value);
            return CZorPtr<IZorRc>();
        });
        DefineIn(map_.Get(), u"g", static_cast<IZorAcProcedurePointer*>(g.Get()));
    }

    // Source_ is passed as the item's source, so codes that need a location are placed in "item".
    Resolved Run(std::u16string_view text) { return Resolve(map_.Get(), text, source_.Get()); }

    // The text succeeds and gives the bool constant expected.
    ::testing::AssertionResult GivesBool(std::u16string_view text, bool expected)
    {
        // A failed resolution is reported with its code's text rather than as a wrong value.
        const auto r = Run(text);
        if (r.rc)
            return ::testing::AssertionFailure() << Narrow(RcText(r.rc.Get()));
        // Compare == 0 checks equal content, so any bool constant of the right value passes, not
        // only one particular object.
        if (!r.value || ZorComparable::Compare(r.value.Get(), MakeBoolConstant(expected).Get()) != 0)
            return ::testing::AssertionFailure() << "not the constant " << expected;
        return ::testing::AssertionSuccess();
    }

    // The real function named name evaluated with the proxy named proxy at x.
    double ValueAt(std::u16string_view name, std::u16string_view proxy, double x)
    {
        // Both names are looked up after resolution, so the text must already have defined them in
        // map_.
        const auto p = CZorPtr<IZorAcrProxy>::Query(LookUp(map_.Get(), proxy));
        const auto f = CZorPtr<IZorAcrValue>::Query(LookUp(map_.Get(), name));
        // Returning -1 after ADD_FAILURE lets the caller's EXPECT_EQ fail as well without crashing
        // on a null pointer.
        if (!p || !f) {
            ADD_FAILURE() << "no proxy or no real function";
            return -1;
        }
        // The function reads the proxy's current value when evaluated, so SetValue must come
        // before Evaluate.
        p->SetValue(x);
        ZorAcEvaluationContext context;
        // A fresh context per call keeps one evaluation's failure from showing up in the next.
        const double value = f->Evaluate(context);
        EXPECT_FALSE(context.Failed());
        return value;
    }

    // Gives null when the value is not a set, so a caller's ASSERT_TRUE catches a result of the
    // wrong kind.
    static CZorPtr<IZorArray> ElementsOf(IZorBase* value)
    {
        CZorPtr<IZorArray> elements;
        if (const auto set = CZorPtr<IZorAcSet>::Query(value))
            set->Elements(elements);
        return elements;
    }

    // An out-of-range index or a null array leaves element null, which goes to IsConst instead of
    // being read past the end.
    static bool IsConstAt(IZorArray* array, uint64_t index, double x)
    {
        CZorPtr<IZorBase> element;
        if (array && index < array->GetCount())
            array->Get(element, index);
        return IsConst(element.Get(), x);
    }

    // Gtest builds a new fixture for each test, so each test starts from a fresh map.
    const CZorPtr<IZorAcResolutionMap> map_ = NewMap();
    const CZorPtr<IZorString> source_ = XZorString::Of(u"item");
    // One entry per call of g, in call order.
    std::vector<double> calls_;
};

// Name is empty for failures that name no symbol.
struct FailureRow {
    std::u16string_view text;
    uint32_t code;
    uint64_t site;
    uint64_t line;
    uint64_t column;
    std::u16string_view name;
};

TEST_F(AcGAResolverOperatorTest, ListsBuildVectorsAndSetsFromTheirElements)
{
    const ZorTraceCapture traces;  // the empty list is traced
    // Vector times vector gives the dot product: 1*3 + 2*4 = 11.
    EXPECT_TRUE(IsConst(Run(u"a = vector {1, 2}; b = vector {3, 4}; a * b").value.Get(), 11));
    EXPECT_TRUE(IsConst(Run(u"(vector {1, 2}) * (vector {3, 4})").value.Get(), 11));
    // The definition binds a vector, not the number the product gave.
    EXPECT_TRUE(CZorPtr<IZorAcVector>::Query(LookUp(map_.Get(), u"a")));

    // The elements resolve in the current map: the braces open no scope.
    auto r = Run(u"vector {k = 5, k}");
    ASSERT_FALSE(r.rc) << Narrow(RcText(r.rc.Get()));
    EXPECT_TRUE(IsConst(LookUp(map_.Get(), u"k").Get(), 5));

    // An empty vector gives neither a value nor a code.
    r = Run(u"vector {}");
    EXPECT_FALSE(r.rc);
    EXPECT_FALSE(r.value);

    // Duplicates are kept: set {1, 1} has two elements and the second is 1.
    r = Run(u"set {1, 1}");
    ASSERT_FALSE(r.rc);
    const auto both = ElementsOf(r.value.Get());
    ASSERT_TRUE(both);
    EXPECT_EQ(both->GetCount(), 2u);
    EXPECT_TRUE(IsConstAt(both.Get(), 1, 1));

    r = Run(u"set {7}");
    EXPECT_TRUE(IsConstAt(ElementsOf(r.value.Get()).Get(), 0, 7));
    const auto none = ElementsOf(Run(u"set {}").value.Get());
    ASSERT_TRUE(none);
    EXPECT_EQ(none->GetCount(), 0u);

    // Adding sets gives their union: {1, 2} + {2, 3} equals {1, 2, 3}.
    EXPECT_TRUE(GivesBool(u"sa = set {1, 2}; sb = set {2, 3}; sc = set {1, 2, 3}; sa + sb === sc", true));
}

TEST_F(AcGAResolverOperatorTest, ListFailuresAreLocatedAtTheirElement)
{
    // Columns count from 0 at the start of the line: in "vector {1, zz}" the name zz starts at 11,
    // so the failure points at the element, not at the form.
    const FailureRow cases[] = {
        {u"vector {\"a\"}", Err::kArgumentType, 0xd9e989c90260225a, 1, 8, u""},
        {u"vector 1", Err::kArgumentType, 0x13ab019a16c922b7, 1, 7, u""},
        {u"set 1", Err::kArgumentType, 0xc3ad9ba797bd7806, 1, 4, u""},
        {u"vector {1, zz}", Err::kUnknownName, 0x7e3e346f7e1da55f, 1, 11, u"zz"},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(FailsWith(Run(c.text).rc.Get(), c.code, c.site, c.line, c.column, c.name))
            << Narrow(std::u16string(c.text));
}

TEST_F(AcGAResolverOperatorTest, RealDeclaresNewProxiesInTheCurrentScope)
{
    // A declaration yields the last proxy it made, here b.
    auto r = Run(u"real a, b");
    ASSERT_FALSE(r.rc) << Narrow(RcText(r.rc.Get()));
    const auto a = CZorPtr<IZorAcrProxy>::Query(LookUp(map_.Get(), u"a"));
    const auto b = CZorPtr<IZorAcrProxy>::Query(LookUp(map_.Get(), u"b"));
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(ZorComparable::IsSame(r.value.Get(), b.Get()));
    // Each declared name gets its own proxy, so a and b compare unequal.
    EXPECT_NE(ZorComparable::Compare(a.Get(), b.Get()), 0);
    CZorPtr<IZorString> name;
    a->Text(name);
    // The proxy's own name is made unique from the declared one.
    EXPECT_TRUE(XZorString::View(name).starts_with(u"a"));

    r = Run(u"real c");
    EXPECT_TRUE(ZorComparable::IsSame(r.value.Get(), LookUp(map_.Get(), u"c").Get()));

    // Column 8 in "real d, 1" is the 1 and column 7 in "real x = 1" is the =; "real a" fails at
    // the name because a was declared above.
    const FailureRow cases[] = {
        {u"real d, 1", Err::kNotPrimitiveName, 0xaab8359977460b75, 1, 8, u""},
        {u"real x = 1", Err::kArgumentType, 0x32461d681654bc0d, 1, 7, u""},
        {u"real e, f = 1", Err::kNotPrimitiveName, 0xaab8359977460b75, 1, 10, u""},
        {u"real a", Err::kSymbolRedefinition, ZOR_SITE("AcGAResolver_Operator.cpp:RealRedefined"), 1, 5, u"a"},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(FailsWith(Run(c.text).rc.Get(), c.code, c.site, c.line, c.column, c.name))
            << Narrow(std::u16string(c.text));
    // Names before the failing element stay defined; the refused one keeps
    // its earlier object.
    EXPECT_TRUE(CZorPtr<IZorAcrProxy>::Query(LookUp(map_.Get(), u"d")));
    EXPECT_TRUE(CZorPtr<IZorAcrProxy>::Query(LookUp(map_.Get(), u"e")));
    // The declaration with = is refused as a whole, so x never reaches the map.
    EXPECT_FALSE(LookUp(map_.Get(), u"x"));
    EXPECT_TRUE(ZorComparable::IsSame(LookUp(map_.Get(), u"a").Get(), a.Get()));
}

TEST_F(AcGAResolverOperatorTest, AConstantConditionResolvesOnlyTheChosenBranch)
{
    // With a constant condition the result is the chosen branch's own value, here a real constant.
    EXPECT_TRUE(IsConst(Run(u"if (1 < 2) 10 else 20").value.Get(), 10));
    EXPECT_TRUE(IsConst(Run(u"if (2 < 1) 10 else 20").value.Get(), 20));
    // Square brackets are accepted around the condition as well as parentheses.
    EXPECT_TRUE(IsConst(Run(u"if [1 < 2] 5").value.Get(), 5));
    // Branches of different kinds are allowed here because only the chosen one is resolved; with a
    // variable condition the same mix fails with kTypeMismatch below.
    EXPECT_TRUE(IsStringConst(Run(u"if (1 < 2) \"a\" else 2").value.Get(), u"a"));

    // A false condition with no else yields no value and no code.
    auto r = Run(u"if (2 < 1) 10");
    EXPECT_FALSE(r.rc);
    EXPECT_FALSE(r.value);

    // The branch not taken is never resolved: no error, no call.
    r = Run(u"if (1 < 2) 3 else { g(4); zz }");
    EXPECT_FALSE(r.rc) << Narrow(RcText(r.rc.Get()));
    EXPECT_TRUE(IsConst(r.value.Get(), 3));
    EXPECT_TRUE(IsConst(Run(u"if (2 < 1) g(4) else 6").value.Get(), 6));
    // Neither g(4) ran, so calls_ is still empty.
    EXPECT_TRUE(calls_.empty());
}

TEST_F(AcGAResolverOperatorTest, AVariableConditionBuildsAConditional)
{
    // Here p is a real proxy, so both conditions are variable and q and r become functions of p
    // rather than constants.
    const auto r = Run(u"real p; q = if (p < 0) 1 else 2; r = if (p < 0) 1; q");
    ASSERT_FALSE(r.rc) << Narrow(RcText(r.rc.Get()));
    // At p = -1 the condition holds and q gives 1; at p = 3 it gives 2.
    EXPECT_EQ(ValueAt(u"q", u"p", -1), 1);
    EXPECT_EQ(ValueAt(u"q", u"p", 3), 2);
    EXPECT_EQ(ValueAt(u"r", u"p", -1), 1);
    // Without an else a false condition evaluates to 0.
    EXPECT_EQ(ValueAt(u"r", u"p", 3), 0);
}

TEST_F(AcGAResolverOperatorTest, MalformedJuxtapositionsAndConditionsFail)
{
    // X and c are real proxies and foo a constant; the rows below rely on these names being
    // defined.
    ASSERT_FALSE(Run(u"real x, c; foo = 1").rc);
    // Form keywords are case-sensitive: Vector and If fail as unknown names, and two juxtaposed
    // names fail at the first even when it is defined, as foo is.
    const FailureRow cases[] = {
        {u"if (x < 0) \"a\" else \"b\"", Err::kTypeMismatch, 0xc0933f2256cb65a4, 1, 6, u""},
        {u"if (x) 1", Err::kNotConstant, 0x738657af517d0c18, 1, 4, u""},
        {u"if (s) 1", Err::kNotConstant, 0x738657af517d0c18, 1, 4, u""},
        {u"if (c) 1 else 2 else 3", Err::kArgumentsNumber, 0x1c7d95ef02ece52e, 1, 0, u""},
        {u"if (c) 1 otherwise 2", Err::kUnknownName, 0xd554b82cf18c8da4, 1, 9, u"otherwise"},
        {u"if (1 < 2) 1 () 2", Err::kUnknownName, 0xd554b82cf18c8da4, 0, 0, u""},
        {u"when (c) 1 else 2", Err::kUnknownName, 0x5c2ae659753b1050, 1, 0, u"when"},
        {u"foo bar", Err::kUnknownName, 0x1c58c2ba3000c42f, 1, 0, u"foo"},
        {u"f a", Err::kUnknownName, 0x1c58c2ba3000c42f, 1, 0, u"f"},
        {u"Vector {1}", Err::kUnknownName, 0x1c58c2ba3000c42f, 1, 0, u"Vector"},
        {u"vector {1} {2}", Err::kArgumentsNumber, 0x856a75eb3a6bd432, 1, 0, u""},
        {u"If (c) 1", Err::kUnknownName, 0x8e64a2621434b87d, 1, 0, u"If"},
        {u"Math.Sin x", Err::kUnknownName, 0x8e64a2621434b87d, 1, 4, u"Math"},
        {u"{a} x", Err::kArgumentsNumber, 0xb2e823fc242488ab, 1, 1, u""},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(FailsWith(Run(c.text).rc.Get(), c.code, c.site, c.line, c.column, c.name))
            << Narrow(std::u16string(c.text));
}

TEST_F(AcGAResolverOperatorTest, LoopsRunTheirBodyOncePerElementInAFreshScope)
{
    // The body runs once per element in element order, and the result is the set of body values,
    // so element 2 is 3.
    auto r = Run(u"for (i <: set {1, 2, 3}) g(i)");
    ASSERT_FALSE(r.rc) << Narrow(RcText(r.rc.Get()));
    EXPECT_EQ(calls_, (std::vector<double>{1, 2, 3}));
    EXPECT_TRUE(IsConstAt(ElementsOf(r.value.Get()).Get(), 2, 3));

    // The loop variable lives only in the pass scopes.
    EXPECT_FALSE(LookUp(map_.Get(), u"i"));

    // Cleared so the empty-set case starts from zero calls.
    calls_.clear();
    r = Run(u"for (i <: set {}) g(i)");
    EXPECT_FALSE(r.rc);
    EXPECT_TRUE(calls_.empty());

    // Were the scopes shared, i could not be redefined and stay 1.
    EXPECT_TRUE(IsConst(Run(u"sq = sum (i <: set {1, 2, 3}) i * i; sq").value.Get(), 14));
    ASSERT_FALSE(Run(u"real x; t = sum (i <: set {1, 2, 3}) i * x").rc);
    // T is x + 2x + 3x = 6x, so at x = 2 it gives 12.
    EXPECT_EQ(ValueAt(u"t", u"x", 2), 12);

    // A set form with a head builds a set from the body values in element order: {10, 20}.
    r = Run(u"set (i <: set {1, 2}) i * 10");
    ASSERT_FALSE(r.rc) << Narrow(RcText(r.rc.Get()));
    const auto built = ElementsOf(r.value.Get());
    ASSERT_TRUE(built);
    EXPECT_EQ(built->GetCount(), 2u);
    EXPECT_TRUE(IsConstAt(built.Get(), 0, 10));
    EXPECT_TRUE(IsConstAt(built.Get(), 1, 20));
}

TEST_F(AcGAResolverOperatorTest, LoopHeadsAndBodiesFailWithTheirFormsSites)
{
    // S is defined once for all rows; for, sum and set each report head failures with a site of
    // their own.
    ASSERT_FALSE(Run(u"S = set {1}").rc);
    // In "for (i <: 3) 1" column 10 is the 3, the operand that is not a set; in "for (1 <: S) 1"
    // column 5 is the 1, which is not a name.
    const FailureRow cases[] = {
        {u"for (i = S) 1", Err::kNotElementOf, 0x773360871d4b1b02, 1, 7, u""},
        {u"for () 1", Err::kNotElementOf, 0x773360871d4b1b02, 0, 0, u""},
        {u"for (1 <: S) 1", Err::kNotLeftHandSide, 0xa84cdde7b1dc6441, 1, 5, u""},
        {u"for (i <: 3) 1", Err::kArgumentType, 0x4baef90908013cca, 1, 10, u""},
        {u"sum (i = S) 1", Err::kNotElementOf, 0xeff89fcc0dec579d, 1, 7, u""},
        {u"sum (1 <: S) 1", Err::kNotLeftHandSide, 0x49998c122578d12e, 1, 5, u""},
        {u"sum (i <: 3) 1", Err::kArgumentType, 0x9db6dc9fefeab3d5, 1, 10, u""},
        {u"set (i = S) 1", Err::kNotElementOf, 0x876a7f103c65dd47, 1, 7, u""},
        {u"set (1 <: S) 1", Err::kNotLeftHandSide, 0xf332195f30770eab, 1, 5, u""},
        {u"set (i <: 3) 1", Err::kArgumentType, 0x009a3f3c363fe373, 1, 10, u""},
        {u"sum (i <: S) zz", Err::kUnknownName, 0x7e3e346f7e1da55f, 1, 13, u"zz"},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(FailsWith(Run(c.text).rc.Get(), c.code, c.site, c.line, c.column, c.name))
            << Narrow(std::u16string(c.text));
}

TEST_F(AcGAResolverOperatorTest, DfDifferentiatesRealFunctionsAtCompileTime)
{
    // The derivative of x ** 3 with respect to x must match 3 * x ** 2 under ===, so it is built
    // when the text resolves.
    EXPECT_TRUE(GivesBool(u"real x; d = df (x) x ** 3; d === 3 * x ** 2", true));
    // X is still the proxy declared by the previous text in the same map; x * y differentiated by
    // y gives x.
    EXPECT_TRUE(GivesBool(u"real y; e = df (y) x * y; e === x", true));
    // S is a string proxy: df refuses it as the variable at column 4 and as the body at column 7.
    const FailureRow cases[] = {
        {u"df (s) x", Err::kNotKernel, 0x098d1c34ed682e7a, 1, 4, u""},
        {u"df (x) s", Err::kNotRealVariable, 0x1d2c153bd72d2d78, 1, 7, u""},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(FailsWith(Run(c.text).rc.Get(), c.code, c.site, c.line, c.column, c.name))
            << Narrow(std::u16string(c.text));
}

} // namespace
