#include "math/ac/Functions/Atomic/ProcedurePointer/AcProcedurePointer.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Sets/Map/ObjectMap.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "testing/AcCompileTestSupport.h"
#include "testing/LeakCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace zor_ac_test;

class AcProcedurePointerTest : public ZorLeakCheckTest {
protected:
    Resolved Run(std::u16string_view text, IZorAcResolutionMap* map = nullptr)
    {
        return Resolve(map ? map : map_.Get(), text, source_.Get());
    }

    const CZorPtr<IZorAcResolutionMap> map_ = NewMap();
    const CZorPtr<IZorString> source_ = XZorString::Of(u"item");
};

TEST_F(AcProcedurePointerTest, CallsBindArgumentsToParametersAndResolveTheBodyAgain)
{
    struct Row {
        const char16_t* text;
        double value;
    };
    for (const Row& row : std::vector<Row>{
             {u"f(x) = x; f(3)", 3},
             {u"f(x) = x; f(x: 3)", 3},
             // One parameter, one argument, no labels in the definition:
             // the argument binds whatever its label.
             {u"f(x) = x; f(y: 3)", 3},
             {u"g(Year: y) = y; g(Year: 3)", 3},
             {u"h(a, b) = b; h(b: 2, a: 1)", 2},
             // Arguments under labels of no parameter are ignored.
             {u"h(a, b) = b; h(a: 1, b: 2, c: 5)", 2},
             {u"k() = 1; k()", 1},
             {u"k() = 1; k(2)", 1},
             // Parameters hide names of the defining scope.
             {u"x = 5; f(x) = x; f(1)", 1},
             // Each call has a scope of its own, dropped afterwards.
             {u"f(x) = (t = x); f(1); f(2)", 2},
             // Procedures are values: passed, renamed and returned.
             {u"f(x) = x; g = f; g(4)", 4},
             {u"ap(h, v) = h(v); id(x) = x; ap(h: id, v: 6)", 6},
             {u"mk(a) = { get(b) = a; get }; mk(7)(0)", 7},
         }) {
        const auto map = NewMap();
        const auto r = Run(row.text, map.Get());
        EXPECT_FALSE(r.rc) << Narrow(row.text) << ": " << Narrow(RcText(r.rc.Get()));
        EXPECT_TRUE(IsConst(r.value.Get(), row.value)) << Narrow(row.text);
    }
}

TEST_F(AcProcedurePointerTest, CallsThatCannotBindFail)
{
    struct Row {
        const char16_t* text;
        uint32_t code;
        const char16_t* name;
    };
    for (const Row& row : std::vector<Row>{
             {u"g(Year: y) = y; g(3)", 0x3009, u"Year"},
             {u"h(a, b) = b; h(a: 1)", 0x3009, u"b"},
             // Of several missing labels, the parameter map's order (by
             // label, in a map this small) decides which is reported.
             {u"h(b, a) = b; h(c: 1)", 0x3009, u"a"},
             {u"f(x) = x; f(1, 2)", 0x3007, u""},
             // The body's scope was cloned before f was defined.
             {u"f(x) = f(x); f(1)", 0x3001, u"f"},
             {u"f(x) = (t = x); f(1); t", 0x3001, u"t"},
         }) {
        const auto map = NewMap();
        const AccFailure f = Inspect(Run(row.text, map.Get()).rc.Get());
        EXPECT_TRUE(f.acc) << Narrow(row.text);
        EXPECT_EQ(f.code, row.code) << Narrow(row.text);
        EXPECT_EQ(f.name, row.name) << Narrow(row.text);
    }
    const auto map = NewMap();
    EXPECT_EQ(RcText(Run(u"g(Year: y) = y; g(3)", map.Get()).rc.Get()), u"Unexpected function call argument (Year)");
}

TEST_F(AcProcedurePointerTest, DefinitionsYieldTheProcedureOrRefuseTheParameterList)
{
    const ZorTraceCapture traces;  // the refused parameter lists are traced
    auto r = Run(u"f(x) = 1");
    ASSERT_FALSE(r.rc);
    EXPECT_TRUE(CZorPtr<IZorAcProcedurePointer>::Query(r.value));
    EXPECT_TRUE(ZorComparable::IsSame(LookUp(map_.Get(), u"f").Get(), r.value.Get()));
    EXPECT_TRUE(FailsWith(Run(u"f(y) = 2").rc.Get(), 0x3018, 0x7d2676152b7a8ab2, 1, 5, u"f"));

    struct Row {
        const char16_t* text;
        uint64_t column;
        const char16_t* name;
    };
    for (const Row& row : std::vector<Row>{{u"f(x, x) = x", 8, u"f"},
                                           {u"f(a: x, a: y) = x", 14, u"f"},
                                           {u"f(1) = 1", 5, u"f"},
                                           {u"f(a: 1) = 1", 8, u"f"},
                                           {u"f(a: b.c) = 1", 10, u"f"},
                                           {u"a.b(x) = 1", 7, u""}}) {
        const auto map = NewMap();
        EXPECT_TRUE(FailsWith(Run(row.text, map.Get()).rc.Get(), 0x3004, 0x31e23e094473833e, 1, row.column, row.name))
            << Narrow(row.text);
    }
}

TEST_F(AcProcedurePointerTest, TheBodySeesLaterDefinitionsOfEnclosingScopesOnly)
{
    // Defines y in the outermost map while the block below is being resolved.
    IZorAcResolutionMap* const outer = map_.Get();
    const auto defineLater = ZorNew<CTestProcedure>([outer](IZorObjectMap*, CZorPtr<IZorAcOperator>&) {
        DefineIn(outer, u"y", ZorAcMakeRealConstant(7).Get());
        return CZorPtr<IZorRc>();
    });
    DefineIn(map_.Get(), u"defineLater", static_cast<IZorAcProcedurePointer*>(defineLater.Get()));

    EXPECT_TRUE(FailsWith(Run(u"{ f(x) = y; y = 1; f(0) }").rc.Get(), 0x3001, 0x7e3e346f7e1da55f, 1, 9, u"y"));
    const auto r = Run(u"{ f(x) = y; defineLater(); f(0) }");
    EXPECT_FALSE(r.rc);
    EXPECT_TRUE(IsConst(r.value.Get(), 7));
}

// A procedure defined in a block and stored in an enclosing scope keeps that
// scope's later names visible, and the scope is freed with its last holder
// (each row checks the live objects after dropping its map).
TEST_F(AcProcedurePointerTest, AProcedureEscapingItsBlockLeavesWithItsMap)
{
    struct Row {
        const char16_t* text;
        double value;
    };
    for (const Row& row : std::vector<Row>{
             {u"g = { f(x) = y; f }; y = 3; g(1)", 3},
             // Through two blocks, with a sibling procedure in the clone.
             {u"g = { { h(x) = y; f(x) = h(x); f } }; y = 2; g(1)", 2},
             // Through the call scope of another procedure.
             {u"wrap(F) = { w(x) = F(x); w }; g = wrap({ f(x) = x + y; f }); y = 4; g(1)", 5},
             {u"g = { f(x) = y; f }; h = g; y = 6; h(1)", 6},
         }) {
        const int64_t before = ZorLiveObjectCount();
        {
            const auto map = NewMap();
            const auto r = Run(row.text, map.Get());
            EXPECT_FALSE(r.rc) << Narrow(row.text) << ": " << Narrow(RcText(r.rc.Get()));
            EXPECT_TRUE(IsConst(r.value.Get(), row.value)) << Narrow(row.text);
        }
        EXPECT_EQ(ZorLiveObjectCount(), before) << Narrow(row.text);
    }
}

// Held past its map, such a procedure no longer reaches the map's names.
TEST_F(AcProcedurePointerTest, AnEscapedProcedureOutlivingItsMapFindsNoNameOfIt)
{
    CZorPtr<IZorAcProcedurePointer> g;
    {
        const auto map = NewMap();
        const auto r = Run(u"g = { f(x) = y; f }; y = 3; g", map.Get());
        ASSERT_FALSE(r.rc) << Narrow(RcText(r.rc.Get()));
        g.QueryFrom(r.value);
        ASSERT_TRUE(g);
    }
    const auto arguments = ZorNew<CZorObjectMapV>(1);
    arguments->Set(nullptr, ZorAcMakeRealConstant(1).Get());
    CZorPtr<IZorAcOperator> out;
    const auto rc = g->Call(arguments.Get(), out);
    EXPECT_EQ(RcText(rc.Get()), u"Unknown name (y)");
    EXPECT_FALSE(out);
}

TEST_F(AcProcedurePointerTest, AFailureInTheBodyKeepsItsPlaceOnlyWhenTheItemHasASource)
{
    auto r = Run(u"f(x) = zz; f(1)");
    EXPECT_TRUE(FailsWith(r.rc.Get(), 0x3001, 0x7e3e346f7e1da55f, 1, 7, u"zz"));
    EXPECT_TRUE(SourceIs(r.rc.Get(), source_.Get()));

    const auto map = NewMap();
    r = Resolve(map.Get(), u"f(x) = zz; f(1)", nullptr);
    EXPECT_TRUE(FailsWith(r.rc.Get(), 0x3001, 0x7e3e346f7e1da55f, 1, 11, u"zz"));
}

TEST_F(AcProcedurePointerTest, RecursionThroughArgumentsStopsWithOverflow)
{
    auto r = Run(u"w(g) = g(g); w(w)");
    AccFailure f = Inspect(r.rc.Get());
    EXPECT_TRUE(f.acc);
    EXPECT_EQ(f.code, ZorAccErrorCode::kOverflow);
    EXPECT_EQ(RcText(r.rc.Get()), u"Overflow (w)");
    // Raised inside the body, at its innermost call.
    EXPECT_EQ(f.column, 7u);
    EXPECT_TRUE(SourceIs(r.rc.Get(), source_.Get()));

    const auto map = NewMap();
    r = Resolve(map.Get(), u"w(g) = g(g); w(w)", nullptr);
    f = Inspect(r.rc.Get());
    EXPECT_EQ(f.code, ZorAccErrorCode::kOverflow);
    EXPECT_EQ(f.column, 13u);
}

TEST_F(AcProcedurePointerTest, CallsNestAtMostSixtyFourDeep)
{
    // c1(x) = x; c2(x) = c1(x); ... so that a call of cN nests N calls.
    const auto name = [](int n) {
        std::u16string text = u"c";
        for (const char digit : std::to_string(n))
            text.push_back(static_cast<char16_t>(digit));
        return text;
    };
    std::u16string text = u"c1(x) = x";
    for (int n = 2; n <= static_cast<int>(kZorAcMaxProcedureCallDepth) + 1; ++n)
        text += u"; " + name(n) + u"(x) = " + name(n - 1) + u"(x)";
    ASSERT_FALSE(Run(text).rc);

    const auto r = Run(u"c65(1)");
    const AccFailure f = Inspect(r.rc.Get());
    EXPECT_EQ(f.code, ZorAccErrorCode::kOverflow);
    EXPECT_EQ(f.name, u"c1");
    // The depth is given back on the way out.
    EXPECT_TRUE(IsConst(Run(u"c64(1)").value.Get(), 1));
}

TEST_F(AcProcedurePointerTest, ProceduresCompareByNameBodyAndParameters)
{
    const auto define = [this](const char16_t* text) {
        const auto map = NewMap();
        return Run(text, map.Get()).value;
    };
    const auto f = define(u"f(x) = x");
    const auto same = define(u"f(x) = x");
    ASSERT_TRUE(f && same);
    EXPECT_FALSE(ZorComparable::IsSame(f.Get(), same.Get()));
    EXPECT_EQ(ZorComparable::Compare(f.Get(), same.Get()), 0);
    EXPECT_EQ(ZorComparable::Hash(f.Get()), ZorComparable::Hash(same.Get()));

    for (const char16_t* other : {u"g(x) = x", u"f(x) = 1", u"f(y) = x", u"f(a: x) = x", u"f(x, y) = x"}) {
        const auto o = define(other);
        const int64_t order = ZorComparable::Compare(f.Get(), o.Get());
        EXPECT_NE(order, 0) << Narrow(other);
        EXPECT_EQ(order > 0, ZorComparable::Compare(o.Get(), f.Get()) < 0) << Narrow(other);
    }
}

TEST_F(AcProcedurePointerTest, MadeDirectlyAProcedureChecksItsArgumentMap)
{
    const ZorTraceCapture traces;  // the refused argument maps are traced
    CZorPtr<IZorRc> rc;
    EXPECT_FALSE(ZorAcMakeProcedure(Parse(u"f(x)", rc).Get(), map_.Get()));

    CZorPtr<IZorString> name;
    const auto k = ZorAcMakeProcedure(Parse(u"k() = 1", rc).Get(), map_.Get(), &name);
    ASSERT_TRUE(k);
    EXPECT_EQ(XZorString::View(name), u"k");
    const auto empty = ZorNew<CZorObjectMapV>(1);
    CZorPtr<IZorAcOperator> out;
    EXPECT_FALSE(k->Call(empty.Get(), out));
    EXPECT_TRUE(IsConst(out.Get(), 1));
    EXPECT_TRUE(FailsWith(k->Call(nullptr, out).Get(), 0x300D, 0xb03025fad9349a94, 0, 0));

    // A plain name on the left: no parameter list, so no argument map at all.
    const auto p = ZorAcMakeProcedure(Parse(u"p = 2", rc).Get(), map_.Get(), &name);
    ASSERT_TRUE(p);
    EXPECT_EQ(XZorString::View(name), u"p");
    EXPECT_TRUE(FailsWith(p->Call(empty.Get(), out).Get(), 0x300C, 0x7f78d5ec425f4239, 0, 0));
    EXPECT_FALSE(p->Call(nullptr, out));
    EXPECT_TRUE(IsConst(out.Get(), 2));
}

} // namespace
