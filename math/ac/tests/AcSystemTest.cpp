/*
 * Exercises the system resolution map from CreateSystemResolutionMap: its nine root names, the
 * Math, System, Timestamp, Date and Time name-space objects, and the ToString and CompareFormulas
 * procedures. Each test resolves formula text with the fixture's Run, which uses a map built
 * without a server and the string "item" as source. It then reads the result with helpers such as
 * IsConst and IsBoolConst, or the failure with Inspect for code, site, column and name.
 * Comparisons go through ZorComparable, which keeps identity (IsSame) apart from equality as
 * formulas (Compare).
 */
#include "math/ac/Resolution/System/AcSystem.h"

#include "core/common/Object/Comparable.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Functions/Atomic/Bool/AcbConstant.h"
#include "math/ac/Functions/EvaluationContext.h"
#include "math/ac/Resolution/System/Math/AcExtremaClassProcedure.h"
#include "math/ac/Resolution/System/Math/AcMathProcedure.h"
#include "testing/AcCompileTestSupport.h"
#include "math/ac/tests/AcFakeResolutionServer.h"
#include "math/ac/tests/AcTestSupport.h"
#include "testing/LeakCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace zor_ac_test;
namespace code = ZorAccErrorCode;

// Holds one map and one source string per test, so every Run in a test shares them.
class AcSystemTest : public ZorLeakCheckTest {
protected:
    // Every call resolves in the same map, so a declaration such as "real x" made by one Run stays
    // visible to later lookups in that map.
    Resolved Run(std::u16string_view text) { return Resolve(map_.Get(), text, source_.Get()); }

    // Built with no server, so anything that needs one, such as Timestamp.Now, fails in this map.
    const CZorPtr<IZorAcResolutionMap> map_ = CreateSystemResolutionMap(nullptr);
    // Passed as the source of every resolution; failure tests use SourceIs to check that a return
    // code carries this very object.
    const CZorPtr<IZorString> source_ = XZorString::Of(u"item");
};

// Leaves the text unset when the object is no IZorAcClass, and returns whatever Str makes of that
// unset pointer.
std::u16string ClassText(IZorBase* object)
{
    const auto cls = CZorPtr<IZorAcClass>::Query(object);
    CZorPtr<IZorString> text;
    if (cls)
        cls->GetClassText(text);
    return Str(text);
}

// Returns 0 for an object that exposes no IZorClassId.
uint64_t ClassIdOf(IZorBase* object)
{
    const auto id = CZorPtr<IZorClassId>::Query(object);
    return id ? id->GetClassId() : 0;
}

// False both for a value that is no bool constant and for one with the other value, so a wrong
// kind fails the check just as a wrong value does.
bool IsBoolConst(IZorBase* value, bool expected)
{
    const auto constant = CZorPtr<IZorAcbConstant>::Query(value);
    return constant && constant->Value() == expected;
}

// Covers all nine root names: two bool constants, two procedures told apart by class id, and five
// name-space objects told apart by class text.
TEST_F(AcSystemTest, TheMapHoldsTheNineNames)
{
    EXPECT_TRUE(IsBoolConst(LookUp(map_.Get(), u"true").Get(), true));
    EXPECT_TRUE(IsBoolConst(LookUp(map_.Get(), u"false").Get(), false));
    EXPECT_EQ(ClassIdOf(LookUp(map_.Get(), u"ToString").Get()), CZorAcSysToString::kClassId);
    EXPECT_EQ(ClassIdOf(LookUp(map_.Get(), u"CompareFormulas").Get()), CZorAcSysCompareTo::kClassId);

    const std::vector<std::pair<std::u16string, std::u16string>> classes = {
        {u"Timestamp", u"Class.Timestamp"}, {u"Date", u"Class.Date"},     {u"Time", u"Class.Time"},
        {u"Math", u"Class.Math"},           {u"System", u"Class.System"},
    };
    for (const auto& [name, text] : classes)
        EXPECT_EQ(ClassText(LookUp(map_.Get(), name).Get()), text) << Narrow(name);

    // Names are exact, and the map is a root: nothing else is in it.
    EXPECT_FALSE(LookUp(map_.Get(), u"True"));
    // Sqrt resolves only as a member of Math, as Math.Sqrt(4) below shows, and not as a root name.
    EXPECT_FALSE(LookUp(map_.Get(), u"Sqrt"));
}

TEST_F(AcSystemTest, AnObjectThatIsNoServerCountsAsNone)
{
    const ZorTraceCapture traces;  // now without a server is traced
    // A string is no server: Timestamp.Now fails as it does without one.
    const auto map = CreateSystemResolutionMap(XZorString::Of(u"not a server").Get());
    const auto r = Resolve(map.Get(), u"Timestamp.Now()", source_.Get());
    // kUnexpected is the code the serverless map gives for Timestamp.Now, so a non-server object
    // is treated exactly like a null one.
    EXPECT_EQ(Inspect(r.rc.Get()).code, code::kUnexpected);
}

// Two independently built maps hand out distinct objects for each name, yet these compare equal
// and hash to their class id, so equality depends on the class alone.
TEST_F(AcSystemTest, NameSpaceObjectsCompareByClassAlone)
{
    // A second map, so that each name has an instance from elsewhere to compare against.
    const auto other = CreateSystemResolutionMap(nullptr);
    const char16_t* names[] = {u"Math", u"System", u"Time", u"Timestamp", u"Date", u"ToString", u"CompareFormulas"};
    for (const char16_t* name : names) {
        const auto mine = LookUp(map_.Get(), name);
        const auto theirs = LookUp(other.Get(), name);
        ASSERT_TRUE(mine && theirs) << Narrow(name);
        EXPECT_FALSE(ZorComparable::IsSame(mine.Get(), theirs.Get()));
        EXPECT_EQ(ZorComparable::Compare(mine.Get(), theirs.Get()), 0) << Narrow(name);
        // Hash equal to the class id keeps equal objects from different maps hashing alike.
        EXPECT_EQ(ZorComparable::Hash(mine.Get()), ClassIdOf(mine.Get()));
    }
    const auto math = LookUp(map_.Get(), u"Math");
    const auto system = LookUp(map_.Get(), u"System");
    // The System class id is the smaller one.
    EXPECT_GT(ZorComparable::Compare(math.Get(), system.Get()), 0);
    EXPECT_LT(ZorComparable::Compare(system.Get(), math.Get()), 0);

    // Both sides are Math, equal by class, so the comparison folds at resolve time into the bool
    // constant true.
    const auto r = Run(u"Math === Math");
    ASSERT_FALSE(r.rc) << Narrow(RcText(r.rc.Get()));
    EXPECT_TRUE(IsBoolConst(r.value.Get(), true));
}

TEST_F(AcSystemTest, MathConstants)
{
    auto r = Run(u"Math.pi");
    ASSERT_FALSE(r.rc);
    // The function text and IsConst check the same double, once as text and once as a number.
    EXPECT_EQ(TextOf(CZorPtr<IZorAcFunction>::Query(r.value).Get()), u"Const[3.141592653589793]");
    EXPECT_TRUE(IsConst(r.value.Get(), 3.141592653589793));

    r = Run(u"Math.e");
    ASSERT_FALSE(r.rc);
    EXPECT_TRUE(IsConst(r.value.Get(), 2.718281828459045));

    // Every lookup makes a new constant; they are equal formulas.
    const auto math = CZorPtr<IZorAcClass>::Query(LookUp(map_.Get(), u"Math"));
    CZorPtr<IZorAcOperator> first;
    CZorPtr<IZorAcOperator> second;
    // GetMember returns 0 on success and fills its out pointer.
    ASSERT_EQ(math->GetMember(XZorString::Of(u"e").Get(), first), 0u);
    ASSERT_EQ(math->GetMember(XZorString::Of(u"e").Get(), second), 0u);
    EXPECT_FALSE(ZorComparable::IsSame(first.Get(), second.Get()));
    EXPECT_EQ(ZorComparable::Compare(first.Get(), second.Get()), 0);
}

// Each Math member comes back as a procedure pointer, and its class id shows which procedure class
// serves it: Integral and the Min/Max pair have classes of their own, while Exp, ATan2 and Erf
// share CZorAcMathProcedure.
TEST_F(AcSystemTest, MathHandsOutItsProcedures)
{
    struct Case {
        const char16_t* member;
        uint64_t classId;
    };
    const Case cases[] = {
        {u"Integral", CZorAcMathIntProcedure::kClassId}, {u"Exp", CZorAcMathProcedure::kClassId},
        {u"ATan2", CZorAcMathProcedure::kClassId},       {u"Erf", CZorAcMathProcedure::kClassId},
        {u"Min", CZorAcExtremaClassProcedure::kClassId}, {u"Max", CZorAcExtremaClassProcedure::kClassId},
    };
    const auto math = CZorPtr<IZorAcClass>::Query(LookUp(map_.Get(), u"Math"));
    for (const Case& c : cases) {
        CZorPtr<IZorAcOperator> member;
        EXPECT_EQ(math->GetMember(XZorString::Of(c.member).Get(), member), 0u) << Narrow(c.member);
        EXPECT_TRUE(CZorPtr<IZorAcProcedurePointer>::Query(member)) << Narrow(c.member);
        EXPECT_EQ(ClassIdOf(member.Get()), c.classId) << Narrow(c.member);
    }
    // Sqrt is not in the table above, but resolving Math.Sqrt(4) folds to the constant 2.
    const auto r = Run(u"Math.Sqrt(4)");
    ASSERT_FALSE(r.rc) << Narrow(RcText(r.rc.Get()));
    EXPECT_TRUE(IsConst(r.value.Get(), 2));
}

TEST_F(AcSystemTest, MembersAreMatchedExactly)
{
    // The resolver locates a refused member at the member's name; the code
    // itself names nothing.
    struct Case {
        const char16_t* text;
        uint32_t code;
        uint64_t column;
        const char16_t* name;
    };
    // Columns count from 0 to the first letter of the refused name: in "Timestamp.Interval" nine
    // letters and the dot put Interval at 10, and "math.pi" fails at 0 on math itself. Case
    // matters in every member, and "Math.pi " with a trailing space succeeds.
    const Case cases[] = {
        {u"Math.E", code::kUnknownMember, 5, u""},
        {u"Math.PI", code::kUnknownMember, 5, u""},
        {u"Math.Integral2", code::kUnknownMember, 5, u""},
        {u"Math.pi ", 0, 0, nullptr},
        {u"System.error", code::kUnknownMember, 7, u""},
        {u"System.Unknown", code::kUnknownMember, 7, u""},
        {u"Time.Now", code::kUnknownMember, 5, u""},
        {u"Timestamp.Interval", code::kUnknownMember, 10, u""},
        {u"Date.StandardInterval", code::kUnknownMember, 5, u""},
        // The resolver fails first: no such name in the map.
        {u"math.pi", code::kUnknownName, 0, u"math"},
    };
    for (const Case& c : cases) {
        const auto r = Run(c.text);
        const AccFailure f = Inspect(r.rc.Get());
        EXPECT_EQ(f.code, c.code) << Narrow(c.text);
        // A null name marks a case that must succeed; only its code, 0, is checked.
        if (!c.name)
            continue;
        EXPECT_EQ(f.line, 1u) << Narrow(c.text);
        EXPECT_EQ(f.column, c.column) << Narrow(c.text);
        EXPECT_EQ(f.name, c.name) << Narrow(c.text);
        // A refused member leaves no value in the result.
        EXPECT_FALSE(r.value);
    }
}

// Every argument shape, whether a number, none, a labelled argument or a string, resolves to the
// empty string constant, and comparing that result with "" folds to true.
TEST_F(AcSystemTest, ToStringIsAlwaysTheEmptyString)
{
    const ZorTraceCapture traces;  // each conversion is traced
    for (const char16_t* text : {u"ToString(42)", u"ToString()", u"ToString(Value: 1)", u"ToString(\"abc\")"}) {
        const auto r = Run(text);
        ASSERT_FALSE(r.rc) << Narrow(text);
        EXPECT_TRUE(IsStringConst(r.value.Get(), u"")) << Narrow(text);
    }
    const auto r = Run(u"ToString(42) === \"\"");
    ASSERT_FALSE(r.rc);
    EXPECT_TRUE(IsBoolConst(r.value.Get(), true));
}

// The sign of the result orders Formula1 against Formula2, and arguments are matched by label
// rather than by position.
TEST_F(AcSystemTest, CompareFormulasOrdersAnyTwoFormulas)
{
    auto r = Run(u"CompareFormulas(Formula1: 2, Formula2: 2)");
    ASSERT_FALSE(r.rc);
    EXPECT_TRUE(IsConst(r.value.Get(), 0));

    r = Run(u"CompareFormulas(Formula1: 1, Formula2: 2) < 0");
    ASSERT_FALSE(r.rc);
    EXPECT_TRUE(IsBoolConst(r.value.Get(), true));

    // The labels come in reverse order here, but Formula1 is still 2 and Formula2 is 1, so the
    // result is positive.
    r = Run(u"CompareFormulas(Formula2: 1, Formula1: 2) > 0");
    ASSERT_FALSE(r.rc);
    EXPECT_TRUE(IsBoolConst(r.value.Get(), true));

    // Structure, not value: two variables are different formulas, one
    // variable is equal to itself, and formulas of other kinds compare too.
    r = Run(u"real x; real y; CompareFormulas(Formula1: x + 1, Formula2: 1 + x)");
    ASSERT_FALSE(r.rc);
    EXPECT_TRUE(IsConst(r.value.Get(), 0));
    r = Run(u"real u; real v; CompareFormulas(Formula1: u, Formula2: v) === 0");
    ASSERT_FALSE(r.rc);
    EXPECT_TRUE(IsBoolConst(r.value.Get(), false));
    r = Run(u"CompareFormulas(Formula1: \"a\", Formula2: 1) === 0");
    ASSERT_FALSE(r.rc);
    EXPECT_TRUE(IsBoolConst(r.value.Get(), false));
}

// A missing argument is reported under the name Object1 or Object2 rather than Formula1 or
// Formula2, with Object1 checked first, so an empty call reports Object1. An unlabelled argument
// is reported with an empty name, and a wrong label under its own text.
TEST_F(AcSystemTest, CompareFormulasFailures)
{
    struct Case {
        const char16_t* text;
        uint32_t code;
        uint64_t site;
        const char16_t* name;
    };
    const Case cases[] = {
        {u"CompareFormulas(Formula1: 1)", code::kArgumentsNumber, 0x5adde64eb9835a24, u"Object2"},
        {u"CompareFormulas(Formula2: 1)", code::kArgumentsNumber, 0x4adde64ea9835a23, u"Object1"},
        {u"CompareFormulas()", code::kArgumentsNumber, 0x4adde64ea9835a23, u"Object1"},
        {u"CompareFormulas(1)", code::kUnknownArgumentLabel, 0xd13a6c2d31b5ba42, u""},
        {u"CompareFormulas(Formula1: 1, Formula2: 2, 3)", code::kUnknownArgumentLabel, 0xd13a6c2d31b5ba42, u""},
        {u"CompareFormulas(Object1: 1, Formula2: 2)", code::kUnknownArgumentLabel, 0x7acde6fe69832a81,
         u"Object1"},
    };
    for (const Case& c : cases) {
        const auto r = Run(c.text);
        const AccFailure f = Inspect(r.rc.Get());
        EXPECT_EQ(f.code, c.code) << Narrow(c.text);
        EXPECT_EQ(f.site, c.site) << Narrow(c.text);
        EXPECT_EQ(f.name, c.name) << Narrow(c.text);
        EXPECT_TRUE(SourceIs(r.rc.Get(), source_.Get())) << Narrow(c.text);
    }
    // Called directly without a map: the first formula is missing.
    CZorPtr<IZorAcOperator> out;
    // Passing null arguments fails the same way as CompareFormulas(), and out stays empty.
    const auto rc = ZorNew<CZorAcSysCompareTo>()->Call(nullptr, out);
    EXPECT_EQ(Inspect(rc.Get()).name, u"Object1");
    EXPECT_FALSE(out);
}

// System.Error fails the resolution with kErrorDirective whether or not it is given a message; the
// code carries no site and no name, and its text leaves the message out.
TEST_F(AcSystemTest, SystemErrorAlwaysStopsTheCompile)
{
    const ZorTraceCapture traces;  // the printed error is traced
    for (const char16_t* text : {u"System.Error(\"stop\")", u"System.Error()"}) {
        const auto r = Run(text);
        ASSERT_TRUE(r.rc) << Narrow(text);
        const AccFailure f = Inspect(r.rc.Get());
        EXPECT_EQ(f.code, code::kErrorDirective);
        EXPECT_EQ(f.site, 0u);
        EXPECT_EQ(f.name, u"");
        EXPECT_EQ(RcText(r.rc.Get()), u"Error Directive ()");
        EXPECT_TRUE(SourceIs(r.rc.Get(), source_.Get()));
        EXPECT_FALSE(r.value);
    }
}

// System.UnknownReal resolves and combines with a variable without error. The failure appears only
// at evaluation, where Evaluate returns 0.0 and the context records an unknown-value error.
TEST_F(AcSystemTest, UnknownRealFailsEveryEvaluation)
{
    const auto r = Run(u"real x; x + System.UnknownReal");
    ASSERT_FALSE(r.rc);
    const auto real = CZorPtr<IZorAcrValue>::Query(r.value);
    ASSERT_TRUE(real);
    ZorAcEvaluationContext context;
    EXPECT_EQ(real->Evaluate(context), 0.0);
    ASSERT_TRUE(context.Failed());
    // The note reads "System.Unknown", not the full member name, and the extended code is
    // kUnknownValue under the evaluation error id.
    EXPECT_TRUE(ZorAcIsUnknownValueRc(context.Error()));
    const RcFields fields = FieldsOf(context.Error());
    EXPECT_EQ(fields.errorId, ZorErrAcEvaluation);
    EXPECT_EQ(fields.extCode, code::kUnknownValue);
    EXPECT_EQ(fields.note, u"System.Unknown");
}

} // namespace
