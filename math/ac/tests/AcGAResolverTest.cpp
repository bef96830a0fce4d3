/*
 * Tests the resolver's basic forms: names, number and string literals, signs, members,
 * definitions, blocks, statement sequences and calls, plus the static helpers ResolveOperation,
 * OperandType and ResolveOperands called directly. Run resolves text in the fixture's map with
 * "item" as its source, and FailsWith checks a code, site, line, column and optional name.
 * CFailingMap is a map whose lookups give a chosen code, used to check when a code is given the
 * name's location. AcGAResolverCallTest adds a procedure p that counts calls and keeps its
 * argument map; CTestSet is a bare set used for operand kinds.
 */
#include "math/ac/Resolution/GAResolver/AcGAResolver.h"

#include "core/common/Object/Comparable.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Compiler/GenericOperations/AccOperationsParser.h"
#include "math/ac/Compiler/LinearInput/AccLocation.h"
#include "math/ac/Functions/Atomic/Bool/AcbConstant.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrProduct/AcrProduct.h"
#include "math/ac/Functions/Atomic/Real/AcrProxy.h"
#include "math/ac/Functions/Structures/Date/DatePrimitives/DateConstant/AcDateConstant.h"
#include "testing/AcCompileTestSupport.h"
#include "math/ac/tests/AcTestSupport.h"
#include "testing/LeakCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

namespace Err = ZorAccErrorCode;

using namespace zor_ac_test;

// Each test gets a fresh map and source through gtest's one fixture per test.
class AcGAResolverTest : public ZorLeakCheckTest {
protected:
    // Every Run in a test shares map_, so earlier definitions stay visible.
    Resolved Run(std::u16string_view text) { return Resolve(map_.Get(), text, source_.Get()); }

    const CZorPtr<IZorAcResolutionMap> map_ = NewMap();
    // The item's source object: a code that names it has been located.
    const CZorPtr<IZorString> source_ = XZorString::Of(u"item");
};

TEST_F(AcGAResolverTest, NamesGiveTheMapsObjectAndUnknownNamesFailAtTheName)
{
    const auto x = ZorAcMakeStdRealProxy(1);
    DefineIn(map_.Get(), u"x", x.Get());
    auto r = Run(u"x");
    ASSERT_FALSE(r.rc);
    // A name resolves to the very object the map holds, not a copy.
    EXPECT_TRUE(ZorComparable::IsSame(r.value.Get(), x.Get()));

    r = Run(u"y");
    EXPECT_TRUE(FailsWith(r.rc.Get(), Err::kUnknownName, 0x7e3e346f7e1da55f, 1, 0, u"y"));
    EXPECT_EQ(RcText(r.rc.Get()), u"Unknown name (y)");
    EXPECT_EQ(r.rc->GetErrorId(), ZorErrAccCompile);
    // The code carries the item's source, so the user can find the item.
    EXPECT_TRUE(SourceIs(r.rc.Get(), source_.Get()));
    EXPECT_FALSE(r.value);

    EXPECT_TRUE(FailsWith(Run(u"x;\n  zz").rc.Get(), Err::kUnknownName, 0x7e3e346f7e1da55f, 2, 2, u"zz"));
}

// A map whose lookups fail with a code the test gives.
class CFailingMap final : public CZorBaseImpl<CZorObject, IZorAcResolutionMap> {
public:
    explicit CFailingMap(IZorRc* rc) : rc_(rc) {}

    // Both lookup paths give the same code and a null result, so any name in the text fails with
    // rc_.
    CZorPtr<IZorRc> Lookup(IZorString*, CZorPtr<IZorAcOperator>& out) override
    {
        out.Reset();
        return rc_;
    }
    CZorPtr<IZorRc> ResolveOperator(IZorArray*, CZorPtr<IZorAcOperator>& out) override
    {
        out.Reset();
        return rc_;
    }
    // No scope or clone is available, and Define always refuses.
    void NewScope(CZorPtr<IZorAcResolutionMap>& out) override { out.Reset(); }
    bool Define(IZorString*, IZorBase*) override { return false; }
    void Clone(CZorPtr<IZorAcResolutionMap>& out) override { out.Reset(); }

private:
    // The destructor is private, so instances cannot live on the stack and are made with ZorNew.
    ~CFailingMap() override = default;

    // Returned unchanged, so tests can check that the resolver passes the same object on.
    CZorPtr<IZorRc> rc_;
};

TEST_F(AcGAResolverTest, AFormulaCodeFromTheMapIsKeptOnceItHasASource)
{
    // The site is not interpreted here; it is only passed through and checked.
    const uint64_t site = 0x1234;
    // Without a location it takes the name's.
    const auto unplaced = ZorAccRcNew(site, Err::kInvalidArgumentValue);
    const auto first = ZorNew<CFailingMap>(unplaced.Get());
    // The leading spaces put q at column 2, which is where the unplaced code ends up.
    auto r = Resolve(first.Get(), u"  q", source_.Get());
    // The same code object comes back, now with a location added.
    EXPECT_TRUE(ZorComparable::IsSame(r.rc.Get(), unplaced.Get()));
    EXPECT_TRUE(FailsWith(r.rc.Get(), Err::kInvalidArgumentValue, site, 1, 2));
    EXPECT_TRUE(SourceIs(r.rc.Get(), source_.Get()));

    // One that names a source already stays where it is.
    const auto elsewhere = ZorNew<CZorAccLocation>(XZorString::Of(u"other").Get(), 40, 5, 6);
    const auto placed = ZorAccRcAt(site, Err::kInvalidArgumentValue, elsewhere.Get());
    const auto second = ZorNew<CFailingMap>(placed.Get());
    r = Resolve(second.Get(), u"q", source_.Get());
    EXPECT_TRUE(ZorComparable::IsSame(r.rc.Get(), placed.Get()));
    EXPECT_TRUE(FailsWith(r.rc.Get(), Err::kInvalidArgumentValue, site, 5, 6));

    // An item without source object cannot give it one: "Unknown name".
    const auto third = ZorNew<CFailingMap>(ZorAccRcNew(site, Err::kInvalidArgumentValue).Get());
    // With a null source the map's code is not used: the name fails as unknown at column 0.
    EXPECT_TRUE(FailsWith(Resolve(third.Get(), u"q", nullptr).rc.Get(), Err::kUnknownName, 0x7e3e346f7e1da55f, 1, 0, u"q"));
}

// Each text is read as far as it forms a number: "1e" and "1e+" read as 1, "2." as 2 and "007" as
// 7.
TEST_F(AcGAResolverTest, NumbersBecomeRealConstantsReadFromTheirLongestNumericPrefix)
{
    struct Row {
        const char16_t* text;
        double value;
    };
    for (const Row& row : std::vector<Row>{{u"2.5", 2.5},
                                           {u"2", 2},
                                           {u"007", 7},
                                           {u"2.", 2},
                                           {u"1.5e3", 1500},
                                           {u"1E-2", 0.01},
                                           {u"1e", 1},
                                           {u"1e+", 1},
                                           {u"4.9e-324", 4.9e-324},
                                           {u"1e-999", 0}}) {
        const auto r = Run(row.text);
        EXPECT_FALSE(r.rc) << Narrow(row.text);
        EXPECT_TRUE(IsConst(r.value.Get(), row.value)) << Narrow(row.text);
    }
    // The text form shows whole values without a decimal point.
    EXPECT_EQ(TextOf(CZorPtr<IZorAcFunction>::Query(Run(u"2.5").value).Get()), u"Const[2.5]");
    EXPECT_EQ(TextOf(CZorPtr<IZorAcFunction>::Query(Run(u"2").value).Get()), u"Const[2]");

    // Too large for a double: an infinite constant would poison every
    // formula that uses it.
    EXPECT_TRUE(FailsWith(Run(u"1e999").rc.Get(), Err::kConstantSyntax, 0xe39b447c24a993e6, 1, 0));
    // The failing number is located where it starts: column 7, after "a = 1; ".
    EXPECT_TRUE(FailsWith(Run(u"a = 1; 99e400").rc.Get(), Err::kConstantSyntax, 0xe39b447c24a993e6, 1, 7));
}

TEST_F(AcGAResolverTest, StringLiteralsBecomeStringConstants)
{
    EXPECT_TRUE(IsStringConst(Run(u"\"a b\"").value.Get(), u"a b"));
    EXPECT_TRUE(IsStringConst(Run(u"\"\"").value.Get(), u""));
}

// A string under a sign fails at the sign, and a missing operand is an arity failure.
TEST_F(AcGAResolverTest, SignsApplyToRealsOnly)
{
    const auto x = ZorAcMakeStdRealProxy(1);
    DefineIn(map_.Get(), u"x", x.Get());
    DefineIn(map_.Get(), u"s", MakeStringConstant(u"t").Get());

    // Negation is built as a product with -1, checked by class id and by content against a product
    // built directly.
    auto r = Run(u"-x");
    ASSERT_FALSE(r.rc);
    CZorPtr<IZorAcrValue> expected;
    MakeProduct(x.Get(), ZorAcMakeRealConstant(-1).Get(), expected);
    EXPECT_EQ(CZorPtr<IZorClassId>::Query(r.value)->GetClassId(), CZorAcrProduct::kClassId);
    EXPECT_EQ(ZorComparable::Compare(r.value.Get(), expected.Get()), 0);
    // A plus sign returns the operand object itself.
    EXPECT_TRUE(ZorComparable::IsSame(Run(u"+x").value.Get(), x.Get()));
    // A sign on a number folds into a negative constant.
    EXPECT_TRUE(IsConst(Run(u"-2").value.Get(), -2));

    EXPECT_TRUE(FailsWith(Run(u"-s").rc.Get(), Err::kArgumentType, 0xbd97277759101df1, 1, 0));
    // Column 6 is the + right after the semicolon.
    EXPECT_TRUE(FailsWith(Run(u"a = 0;+s").rc.Get(), Err::kArgumentType, 0xbd97277759101df1, 1, 6));
    // A sign before an empty group has no operand at all.
    EXPECT_TRUE(FailsWith(Run(u"-()").rc.Get(), Err::kArgumentsNumber, 0x30ba7b0ed9f327fe, 1, 0));

    // An operand that yields nothing is zero, and so is its negation.
    r = Run(u"-{}");
    EXPECT_FALSE(r.rc);
    EXPECT_TRUE(IsConst(r.value.Get(), 0));
    // Unlike minus, a plus sign on nothing leaves nothing.
    r = Run(u"+{}");
    EXPECT_FALSE(r.rc);
    EXPECT_FALSE(r.value);
}

TEST_F(AcGAResolverTest, MembersAreAskedOfClassesByName)
{
    const ZorTraceCapture traces;  // a member that is no name is traced where it is folded and resolved
    const auto four = ZorAcMakeRealConstant(4);
    // M holds Value and a nested class Inner holding Deep, so member access can be chained two
    // levels.
    const auto inner = ZorNew<CTestClass>();
    inner->Add(u"Deep", ZorAcMakeRealConstant(5).Get());
    const auto m = ZorNew<CTestClass>();
    m->Add(u"Value", four.Get());
    m->Add(u"Inner", static_cast<IZorAcClass*>(inner.Get()));
    DefineIn(map_.Get(), u"M", static_cast<IZorAcClass*>(m.Get()));
    DefineIn(map_.Get(), u"x", ZorAcMakeRealConstant(1).Get());

    // A member gives the object stored under it, not a copy.
    EXPECT_TRUE(ZorComparable::IsSame(Run(u"M.Value").value.Get(), four.Get()));
    EXPECT_TRUE(IsConst(Run(u"M.Inner.Deep").value.Get(), 5));

    const auto r = Run(u"M.Nothing");
    // An unknown member fails at the member name, column 2.
    EXPECT_TRUE(FailsWith(r.rc.Get(), Err::kUnknownMember, 0xefb41b74c93b2543, 1, 2));
    EXPECT_EQ(RcText(r.rc.Get()), u"Unknown member of a structure");
    // Member names are case-sensitive: value does not find Value.
    EXPECT_TRUE(FailsWith(Run(u"M.value").rc.Get(), Err::kUnknownMember, 0xefb41b74c93b2543, 1, 2));
    // X is a real constant, so a member of it fails at the dot, column 1.
    EXPECT_TRUE(FailsWith(Run(u"x.y").rc.Get(), Err::kNotStructure, 0x97491b687b971a05, 1, 1));
    // Only a plain name can follow the dot: a string fails on type and a bracketed group on arity.
    EXPECT_TRUE(FailsWith(Run(u"M.\"Value\"").rc.Get(), Err::kArgumentType, 0xed056c1328fbf1a1, 1, 1));
    EXPECT_TRUE(FailsWith(Run(u"M.(Value)").rc.Get(), Err::kArgumentsNumber, 0xa5d385e1a540a232, 1, 1));
    EXPECT_TRUE(FailsWith(Run(u"N.Value").rc.Get(), Err::kUnknownName, 0x7e3e346f7e1da55f, 1, 0, u"N"));
}

// The resolver recurses once per level of the tree; the deepest tree the
// parser gives must resolve (and be released) within the stack.
TEST_F(AcGAResolverTest, TheDeepestTreeTheParserGivesResolves)
{
    // M is its own member, so a chain of any length keeps resolving to m.
    const auto m = ZorNew<CTestClass>();
    m->Add(u"M", static_cast<IZorAcClass*>(m.Get()));
    DefineIn(map_.Get(), u"M", static_cast<IZorAcClass*>(m.Get()));
    std::u16string members = u"M";
    std::u16string sum = u"1";
    // Builds kZorAccMaxOperationDepth names and as many ones; with a depth of 3 this would give
    // "M.M.M" and "1 + 1 + 1".
    for (uint32_t i = 1; i < kZorAccMaxOperationDepth; ++i) {
        members += u".M";
        sum += u" + 1";
    }
    auto r = Run(members);
    EXPECT_FALSE(r.rc);
    EXPECT_TRUE(ZorComparable::IsSame(r.value.Get(), static_cast<IZorAcClass*>(m.Get())));
    r = Run(sum);
    EXPECT_FALSE(r.rc);
    // Each 1 adds one, so the sum equals the depth.
    EXPECT_TRUE(IsConst(r.value.Get(), kZorAccMaxOperationDepth));
    m->Add(u"M", nullptr);  // the class held itself
}

TEST_F(AcGAResolverTest, FormsWithoutAStepFailAtTheirNode)
{
    struct Row {
        const char16_t* text;
        uint64_t column;
    };
    // These forms parse but the resolver has no step for them, so each fails with one site at its
    // operator node: the ! is column 2 and the colon in "a: 1" column 1.
    for (const Row& row : std::vector<Row>{{u"a[1]", 0},
                                           {u"a ! b", 2},
                                           {u"a := 1", 2},
                                           {u"(1, 2)", 2},
                                           {u"i <: S", 2},
                                           {u"a: 1", 1}})
        EXPECT_TRUE(FailsWith(Run(row.text).rc.Get(), Err::kUnknownOperation, 0xf6fea63acfaca7d8, 1, row.column))
            << Narrow(row.text);
}

TEST_F(AcGAResolverTest, DefinitionsBindNamesInTheCurrentScope)
{
    auto r = Run(u"v = 3");
    ASSERT_FALSE(r.rc);
    // The definition yields the bound value and the map holds that same object.
    EXPECT_TRUE(IsConst(r.value.Get(), 3));
    EXPECT_TRUE(ZorComparable::IsSame(LookUp(map_.Get(), u"v").Get(), r.value.Get()));

    r = Run(u"a = 1; a = 2");
    // The second definition fails at its =, column 9, and the first binding stays.
    EXPECT_TRUE(FailsWith(r.rc.Get(), Err::kSymbolRedefinition, 0x22e523d1c8753903, 1, 9, u"a"));
    EXPECT_EQ(RcText(r.rc.Get()), u"Symbol redefinition (a)");
    EXPECT_TRUE(IsConst(LookUp(map_.Get(), u"a").Get(), 1));

    // Only a plain name may be defined; each failure is at the =, and in "x = y = z" that is the
    // second one, column 6.
    for (const auto& [text, column] : std::vector<std::pair<const char16_t*, uint64_t>>{
             {u"1 = 2", 2}, {u"p.q = 1", 4}, {u"x = y = z", 6}, {u"f[1] = 1", 5}})
        EXPECT_TRUE(FailsWith(Run(text).rc.Get(), Err::kNotLeftHandSide, 0xb55187e69ac56100, 1, column)) << Narrow(text);
}

TEST_F(AcGAResolverTest, BlocksResolveInAChildScopeThatIsDroppedAfterwards)
{
    // The block's a = 2 binds only in its child scope, so the outer a is still 1 afterwards.
    EXPECT_TRUE(IsConst(Run(u"a = 1; { a = 2 }; a").value.Get(), 1));
    EXPECT_TRUE(IsConst(Run(u"{ b = 2; b }").value.Get(), 2));
    // B was bound in a block scope that is gone, so it is unknown here.
    EXPECT_TRUE(FailsWith(Run(u"b").rc.Get(), Err::kUnknownName, 0x7e3e346f7e1da55f, 1, 0, u"b"));

    // The right side still sees the outer meaning of the name it defines.
    EXPECT_TRUE(IsConst(Run(u"c = 2; { c = -c; c }").value.Get(), -2));
    // The block bound c to -2, but the outer c is still 2.
    EXPECT_TRUE(IsConst(LookUp(map_.Get(), u"c").Get(), 2));

    // An empty block yields no value and no code.
    const auto r = Run(u"{}");
    EXPECT_FALSE(r.rc);
    EXPECT_FALSE(r.value);
}

TEST_F(AcGAResolverTest, StatementsYieldTheValueOfTheLastOne)
{
    const auto a = ZorAcMakeRealConstant(1);
    const auto b = ZorAcMakeRealConstant(2);
    DefineIn(map_.Get(), u"a", a.Get());
    DefineIn(map_.Get(), u"b", b.Get());

    // One trailing semicolon keeps a's value, and empty statements between others are skipped.
    EXPECT_TRUE(ZorComparable::IsSame(Run(u"a;").value.Get(), a.Get()));
    EXPECT_TRUE(ZorComparable::IsSame(Run(u"a;;b").value.Get(), b.Get()));
    EXPECT_TRUE(ZorComparable::IsSame(Run(u";a").value.Get(), a.Get()));
    // Two trailing semicolons leave no value, though no code either.
    auto r = Run(u"a;;");
    EXPECT_FALSE(r.rc);
    EXPECT_FALSE(r.value);

    // What the statements before a failure defined stays.
    r = Run(u"d = 4; zz; e = 5");
    // Zz at column 7 stops the sequence, so d stays and e is never defined.
    EXPECT_TRUE(FailsWith(r.rc.Get(), Err::kUnknownName, 0x7e3e346f7e1da55f, 1, 7, u"zz"));
    EXPECT_TRUE(IsConst(LookUp(map_.Get(), u"d").Get(), 4));
    EXPECT_FALSE(LookUp(map_.Get(), u"e"));
}

// P always returns the constant 9, counts its calls and keeps the argument map it was given.
class AcGAResolverCallTest : public AcGAResolverTest {
protected:
    AcGAResolverCallTest()
    {
        const auto p = ZorNew<CTestProcedure>([this](IZorObjectMap* arguments, CZorPtr<IZorAcOperator>& out) {
            ++calls_;
            // Keeping the map lets tests inspect the arguments after the call returns.
            arguments_.Assign(arguments);
            out = ZorAcMakeRealConstant(9);
            return CZorPtr<IZorRc>();
        });
        DefineIn(map_.Get(), u"p", static_cast<IZorAcProcedurePointer*>(p.Get()));
    }

    // Found is reset first so a true from an earlier lookup cannot carry over.
    CZorPtr<IZorBase> Argument(IZorBase* label, bool& found)
    {
        CZorPtr<IZorBase> value;
        found = false;
        arguments_->Get(value, label, &found);
        return value;
    }

    int calls_ = 0;
    CZorPtr<IZorObjectMap> arguments_;
};

TEST_F(AcGAResolverCallTest, ArgumentsAreKeyedByLabelAndTheUnlabelledOneByNull)
{
    // The unlabelled 1 is keyed by null and the labelled string by the label b.
    auto r = Run(u"p(1, b: \"s\")");
    ASSERT_FALSE(r.rc);
    EXPECT_TRUE(IsConst(r.value.Get(), 9));
    ASSERT_TRUE(arguments_);
    EXPECT_EQ(arguments_->GetCount(), 2u);
    bool found = false;
    EXPECT_TRUE(IsConst(Argument(nullptr, found).Get(), 1));
    EXPECT_TRUE(found);
    // A new string "b" finds the argument, so the label is matched by its text, not by object
    // identity.
    EXPECT_TRUE(IsStringConst(Argument(XZorString::Of(u"b").Get(), found).Get(), u"s"));

    // A call without arguments still passes a map.
    ASSERT_FALSE(Run(u"p()").rc);
    ASSERT_TRUE(arguments_);
    EXPECT_EQ(arguments_->GetCount(), 0u);
    EXPECT_EQ(calls_, 2);
}

TEST_F(AcGAResolverCallTest, ArgumentFailuresStopTheCallBeforeTheProcedureRuns)
{
    // Each value is resolved, in the caller's scope, before its key is checked.
    EXPECT_TRUE(FailsWith(Run(u"p(1, zz)").rc.Get(), Err::kUnknownName, 0x7e3e346f7e1da55f, 1, 5, u"zz"));
    // Two unlabelled arguments collide on the null key; the later one, column 5, is reported.
    EXPECT_TRUE(FailsWith(Run(u"p(1, 2)").rc.Get(), Err::kDuplicateArgumentLabel, 0x64776eb44a7e7cde, 1, 5));
    // The repeated label fails at the later duplicate, column 11.
    EXPECT_TRUE(FailsWith(Run(u"p(a: 1, a: 2)").rc.Get(), Err::kDuplicateArgumentLabel, 0x64776eb44a7e7cde, 1, 11));
    // A number cannot be a label; the failure is at the 1, column 2.
    EXPECT_TRUE(FailsWith(Run(u"p(1: 2)").rc.Get(), Err::kUnknownArgumentLabel, 0xae70062c518a80e3, 1, 2));
    // None of the failing calls reached p.
    EXPECT_EQ(calls_, 0);
    // One labelled and one unlabelled argument do not collide, whatever their order.
    EXPECT_FALSE(Run(u"p(a: 1, 2)").rc);
}

TEST_F(AcGAResolverCallTest, OnlyProceduresCanBeCalled)
{
    // X holds a constant, so calling it fails at x, column 7.
    EXPECT_TRUE(FailsWith(Run(u"x = 1; x(2)").rc.Get(), Err::kNotFunction, 0xcdafb244de879030, 1, 7));
    // P(1) yields the constant 9, which cannot be called in turn.
    EXPECT_TRUE(FailsWith(Run(u"p(1)(2)").rc.Get(), Err::kNotFunction, 0xcdafb244de879030, 1, 0));
    EXPECT_TRUE(FailsWith(Run(u"q(1)").rc.Get(), Err::kUnknownName, 0x7e3e346f7e1da55f, 1, 0, u"q"));
}

TEST_F(AcGAResolverCallTest, AProceduresFailureWithoutSourceIsPlacedAtTheCall)
{
    // Captured by reference, so each assignment below sets what f returns on the next Run.
    CZorPtr<IZorRc> failure;
    const auto f = ZorNew<CTestProcedure>([&failure](IZorObjectMap*, CZorPtr<IZorAcOperator>&) { return failure; });
    DefineIn(map_.Get(), u"f", static_cast<IZorAcProcedurePointer*>(f.Get()));

    failure = ZorAccRcNew(0x77, Err::kInvalidArgumentValue, u"arg");
    auto r = Run(u"t = f(1)");
    EXPECT_TRUE(ZorComparable::IsSame(r.rc.Get(), failure.Get()));
    // The unplaced code takes the call's location, column 4 in "t = f(1)".
    EXPECT_TRUE(FailsWith(r.rc.Get(), Err::kInvalidArgumentValue, 0x77, 1, 4, u"arg"));
    EXPECT_TRUE(SourceIs(r.rc.Get(), source_.Get()));

    const auto elsewhere = ZorNew<CZorAccLocation>(XZorString::Of(u"other").Get(), 0, 7, 3);
    failure = ZorAccRcAt(0x78, Err::kInvalidArgumentValue, elsewhere.Get());
    EXPECT_TRUE(FailsWith(Run(u"f(1)").rc.Get(), Err::kInvalidArgumentValue, 0x78, 7, 3));

    // A code that is not a compile failure is passed on as the same object.
    failure = ZorRcNew(0x79, ZorErrAcEvaluation, 0x4005);
    r = Run(u"f(1)");
    EXPECT_TRUE(ZorComparable::IsSame(r.rc.Get(), failure.Get()));
    failure.Reset();
}

TEST_F(AcGAResolverCallTest, MalformedTreesFailWithTheirOwnSites)
{
    const ZorTraceCapture traces;  // trees no parse makes are traced
    const auto location = ZorNew<CZorAccLocation>(source_.Get(), 0, 3, 4);
    CZorPtr<IZorRc> rc;
    // Real parsed subtrees serve as operands; the parse codes in rc are not checked.
    const auto p = Parse(u"p", rc);
    const auto one = Parse(u"1", rc);
    // Builds an operation node directly, so operand counts and nulls can be ones no parse
    // produces.
    const auto node = [&](int32_t code, std::initializer_list<IZorBase*> operands) {
        XZorArray::Builder b;
        XZorArray::New(b);
        for (IZorBase* operand : operands)
            XZorArray::Append(b, operand);
        CZorPtr<IZorArray> array;
        XZorArray::Freeze(b, array);
        return CZorAccGOperation::Make(code, array.Get(), location.Get());
    };
    namespace Op = ZorAccOpCode;
    struct Row {
        CZorPtr<IZorAccGOperation> tree;
        uint32_t code;
        uint64_t site;
    };
    const std::vector<Row> rows{
        {node(Op::kCall, {p.Get()}), 0x2004, 0x20b586d820b2cd84},
        {node(Op::kCall, {nullptr, nullptr}), Err::kNotFunction, 0x3645b1cac52d1d98},
        {node(Op::kCall, {p.Get(), node(Op::kList, {one.Get(), nullptr}).Get()}), Err::kArgumentsNumber, 0x20e4335397b719d7},
        {node(Op::kCall, {p.Get(), node(Op::kLabel, {nullptr, one.Get()}).Get()}), Err::kMissingArgument, 0x6cc5a8ccc3425eb2},
        {node(Op::kCall, {p.Get(), node(Op::kLabel, {p.Get()}).Get()}), Err::kArgumentsNumber, 0x3768aa4072d0385a},
        {node(Op::kDefine, {p.Get()}), Err::kArgumentsNumber, 0x31f33e11cbaadcec},
        {node(Op::kDefine, {p.Get(), one.Get(), one.Get()}), Err::kArgumentsNumber, 0x31f33e11cbaadcec},
        {node(Op::kDefine, {nullptr, one.Get()}), Err::kNotLeftHandSide, 0xb55187e69ac56100},
        {node(Op::kNegate, {one.Get(), one.Get()}), Err::kArgumentsNumber, 0x30ba7b0ed9f327fe},
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        CZorPtr<IZorAcOperator> out;
        // Called directly because the parser never gives these trees.
        const auto failure = CZorAcGAResolver::ResolveOperation(rows[i].tree.Get(), map_.Get(), out);
        EXPECT_TRUE(FailsWith(failure.Get(), rows[i].code, rows[i].site, 3, 4)) << "row " << i;
    }
    // Even the row with a valid callee fails before p runs.
    EXPECT_EQ(calls_, 0);
}

// A set and nothing more, for the operand kinds.
class CTestSet final : public CZorAcFunction<IZorAcSet> {
public:
    static constexpr uint64_t kClassId = 0x5a1c3e0f2b7d4c93;

    // The structure is declared with this class id; there are no elements and no members.
    CTestSet() { SetStructure(kClassId, 1); }

    uint64_t GetClassId() override { return kClassId; }
    // Elements gives null and Contains is always false: the set is only there for its kind.
    void Elements(CZorPtr<IZorArray>& out) override { out.Reset(); }
    bool Contains(IZorBase*) override { return false; }

protected:
    // All instances compare equal, as no test orders them.
    int64_t CompareSameClass(CZorObject&) override { return 0; }

private:
    ~CTestSet() override = default;
};

// Null operands and classes leave the kind unset; a set makes it kSet, but once two kinds clash
// the result is kMismatch and later operands, even a set or a non-formula, do not change it.
TEST_F(AcGAResolverTest, OperandTypeFindsTheCommonKindOfResolvedOperands)
{
    const ZorTraceCapture traces;  // an operand that is no formula is traced
    const auto real = ZorAcMakeRealConstant(1);
    const auto text = MakeStringConstant(u"s");
    const auto yes = MakeBoolConstant(true);
    const auto date = ZorNew<CZorAcDateConstant>(nullptr);
    const auto set = ZorNew<CTestSet>();
    const auto structure = ZorNew<CTestClass>();
    const auto notFormula = XZorString::Of(u"plain");
    IZorBase* const r = real.Get();
    IZorBase* const s = text.Get();
    IZorBase* const S = static_cast<IZorAcSet*>(set.Get());
    IZorBase* const c = static_cast<IZorAcClass*>(structure.Get());

    // Builds an operand array; a null element stands for an operand that resolved to nothing.
    const auto arrayOf = [](std::initializer_list<IZorBase*> elements) { return XZorArray::Of(elements); };
    namespace T = ZorAcValueType;
    struct Row {
        CZorPtr<IZorArray> operands;
        uint64_t type;
    };
    const std::vector<Row> rows{
        {nullptr, T::kNone},
        {arrayOf({}), T::kNone},
        {arrayOf({nullptr, c}), T::kNone},
        {arrayOf({r, nullptr, r}), T::kReal},
        {arrayOf({c, s}), T::kString},
        {arrayOf({yes.Get()}), T::kBool},
        {arrayOf({static_cast<IZorAcDateConstant*>(date.Get())}), T::kDate},
        {arrayOf({r, s}), ZorAcOperandType::kMismatch},
        {arrayOf({r, s, S}), ZorAcOperandType::kMismatch},
        {arrayOf({r, S, s}), T::kSet},
        {arrayOf({notFormula.Get(), r}), ZorAcOperandType::kNotFormula},
        {arrayOf({r, s, notFormula.Get()}), ZorAcOperandType::kMismatch},
    };
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(CZorAcGAResolver::OperandType(rows[i].operands.Get()), rows[i].type) << "row " << i;
}

TEST_F(AcGAResolverTest, ResolveOperandsKeepsPlacesAndStopsAtTheFirstFailure)
{
    const auto a = ZorAcMakeRealConstant(1);
    DefineIn(map_.Get(), u"a", a.Get());
    CZorPtr<IZorRc> rc;
    // Three nodes: a name, a string and an empty block, which resolves to nothing.
    const auto list = Parse(u"a, \"s\", {}", rc);
    CZorPtr<IZorArray> nodes;
    list->GetOperands(nodes);

    CZorPtr<IZorArray> out;
    // A null code means success; out keeps one slot per node in order.
    ASSERT_FALSE(CZorAcGAResolver::ResolveOperands(nodes.Get(), map_.Get(), out));
    ASSERT_TRUE(out);
    ASSERT_EQ(out->GetCount(), 3u);
    EXPECT_TRUE(ZorComparable::IsSame(ZorArrayGetAs<IZorBase>(out.Get(), 0).Get(), a.Get()));
    EXPECT_TRUE(IsStringConst(ZorArrayGetAs<IZorBase>(out.Get(), 1).Get(), u"s"));
    // The empty block leaves null in its slot rather than dropping it, so positions still match
    // the nodes.
    EXPECT_FALSE(ZorArrayGetAs<IZorBase>(out.Get(), 2));

    const auto failing = Parse(u"a, zz, \"s\"", rc);
    failing->GetOperands(nodes);
    // Zz at column 3 stops the pass, and out is reset instead of holding a partial array.
    EXPECT_TRUE(FailsWith(CZorAcGAResolver::ResolveOperands(nodes.Get(), map_.Get(), out).Get(), Err::kUnknownName,
                          0x7e3e346f7e1da55f, 1, 3, u"zz"));
    EXPECT_FALSE(out);

    // A null node array is not a failure and gives a null out.
    EXPECT_FALSE(CZorAcGAResolver::ResolveOperands(nullptr, map_.Get(), out));
    EXPECT_FALSE(out);
}

} // namespace
