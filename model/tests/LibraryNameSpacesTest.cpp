/*
 * Tests for the six library name spaces that every model's name space holds. Each space is looked
 * up by name and checked for its class id, which doubles as its hash, its class text, and the
 * rejection of a lower-case member name. Spaces of one class compare equal across sessions. The
 * Optimization space is tested further: it builds a new procedure pointer on every lookup, and the
 * copies compare equal. Member names must match exactly.
 */
#include "model/Resolution/LibraryNameSpaces.h"

#include "math/ac/Compiler/Error/AccErrors.h"
#include "model/Optimization/DiscreteVariableProcedure.h"
#include "model/Optimization/RealVariableProcedure.h"
#include "model/tests/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using namespace qm_model_test;

using LibraryNameSpacesTest = ModelTest;

// Returns 0 for an object without an IZorClassId face, so a failed lookup shows up as a class-id
// mismatch in the test rather than a crash.
uint64_t ClassIdOf(IZorBase* object)
{
    const auto id = CZorPtr<IZorClassId>::Query(object);
    return id ? id->GetClassId() : 0;
}

// The code is written on every call, and the returned pointer stays null when the lookup fails.
// Callers check both.
CZorPtr<IZorAcOperator> Member(IZorAcClass* space, std::u16string_view name, uint32_t& code)
{
    CZorPtr<IZorAcOperator> out;
    code = space->GetMember(XZorString::Of(name).Get(), out);
    return out;
}

TEST_F(LibraryNameSpacesTest, TheSixSpacesStandInTheModelsNameSpace)
{
    const auto model = Create(u"x = 1;");
    // Each row gives the space name, the class id that both ClassIdOf and Hash must return, the
    // class text, and a member name that must be unknown.
    struct Row {
        const char16_t* name;
        uint64_t classId;
        const char16_t* text;
        const char16_t* aName;  // some name of the space that is no member of it
    } rows[] = {
        {u"Optimization", 0x114d3f7453dbe363, u"Class.Optimization", u"variable"},
        {u"Orthonormals", 0x7f15e74e1d54c4ab, u"Class.Orthonormals", u"polynomialBasis"},
        {u"Database", 0x4b3a1c47c5efa81b, u"Class.Database", u"csv"},
        {u"Graph", 0xfd00fcc334af05e5, u"Class.Graph", u"lineTo"},
        {u"UsMarket", 0x86220b2c8eb9566e, u"Class.UsMarket", u"yahoo"},
        {u"Stocks", 0xfb74306105b173f1, u"Class.Stocks", u"stock"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(zor_ac_test::Narrow(row.name));
        const auto space = CZorPtr<IZorAcClass>::Query(LookUp(model.Get(), row.name));
        ASSERT_TRUE(space);
        EXPECT_EQ(ClassIdOf(space.Get()), row.classId);
        // The space's hash is expected to equal its class id, so equal spaces from different
        // sessions hash alike.
        EXPECT_EQ(ZorComparable::Hash(space.Get()), row.classId);
        CZorPtr<IZorString> text;
        space->GetClassText(text);
        EXPECT_EQ(XZorString::View(text), row.text);
        uint32_t code = 0;
        // Each name in the rows is a lower-case form of a real member, so this also checks that
        // lookup is case-sensitive.
        EXPECT_FALSE(Member(space.Get(), row.aName, code));
        EXPECT_EQ(code, ZorAccErrorCode::kUnknownMember);
    }
    // Spaces of one class are one space to formulas, whichever session they serve.
    const auto other = Create(u"x = 2;");
    EXPECT_EQ(ZorComparable::Compare(LookUp(model.Get(), u"Graph").Get(), LookUp(other.Get(), u"Graph").Get()), 0);
    EXPECT_NE(ZorComparable::Compare(LookUp(model.Get(), u"Graph").Get(), LookUp(model.Get(), u"Stocks").Get()), 0);
}

TEST_F(LibraryNameSpacesTest, OptimizationMembersAreExactNamesAndNewAtEveryLookup)
{
    const auto model = Create(u"x = 1;");
    const auto space = CZorPtr<IZorAcClass>::Query(LookUp(model.Get(), u"Optimization"));
    // Starting code at 1 proves that the successful lookup below sets it to 0, rather than leaving
    // it untouched.
    uint32_t code = 1;
    const auto first = Member(space.Get(), u"Variable", code);
    EXPECT_EQ(code, 0u);
    const auto second = Member(space.Get(), u"Variable", code);
    EXPECT_EQ(ClassIdOf(first.Get()), CQmcxProcedureRealVariable::kClassId);
    EXPECT_TRUE(CZorPtr<IZorAcProcedurePointer>::Query(first));
    // Two lookups give distinct objects that still compare equal and hash to the procedure's class
    // id. Neither identity nor pointer comparison can be relied on.
    EXPECT_FALSE(ZorComparable::IsSame(first.Get(), second.Get()));
    EXPECT_EQ(ZorComparable::Compare(first.Get(), second.Get()), 0);
    EXPECT_EQ(ZorComparable::Hash(first.Get()), CQmcxProcedureRealVariable::kClassId);
    EXPECT_EQ(ClassIdOf(Member(space.Get(), u"GenericVariable", code).Get()), CQmcxProcedureDiscreteVariable::kClassId);
    EXPECT_EQ(code, 0u);

    // The rejected names are a wrong case, a plural, a truncation, the empty name and a trailing
    // space. Each fails with kUnknownMember and a null member.
    for (const char16_t* name : {u"variable", u"Variables", u"Variabl", u"", u"GenericVariable "}) {
        EXPECT_FALSE(Member(space.Get(), name, code));
        EXPECT_EQ(code, ZorAccErrorCode::kUnknownMember);
    }
    // In a formula the compiler reports the member.
    CZorPtr<IZorRc> rc;
    // Through the compiler, the same case error fails creation with the unknown-member code
    // instead of binding a member.
    EXPECT_FALSE(Create(Sources(u"v = Optimization.variable( Id: \"a\" );").Get(), 0, rc));
    EXPECT_EQ(Inspect(rc.Get()).code, ZorAccErrorCode::kUnknownMember);
}

} // namespace
