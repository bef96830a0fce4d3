/*
 * Tests a scoped name table that binds names to objects and hands back operators. Lookups fall
 * through from an inner scope to its parent, while definitions are checked only against the
 * scope's own entries. A clone copies a scope's own entries and shares its parent. Operator
 * resolution either delegates to a bound handler or ends in a failure result code. Small helpers
 * wrap Define and Lookup so each test reads as bindings and expected finds, and failures are
 * examined through Inspect, which reports the link flag, site, code, name and line.
 */
#include "math/ac/Resolution/ResolutionMap/AcStdResolutionMap.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"
#include "testing/AccParseTestSupport.h"
#include "testing/LeakCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using zor_ac_test::AccFailure;
using zor_ac_test::Inspect;

class AcStdResolutionMapTest : public ZorLeakCheckTest {
protected:
    // A null parent makes an outermost scope.
    static CZorPtr<IZorAcResolutionMap> NewMap(IZorAcResolutionMap* parent = nullptr)
    {
        return ZorNew<CZorAcStdResolutionMap>(parent);
    }
    static bool Define(IZorAcResolutionMap* map, std::u16string_view name, IZorBase* object)
    {
        return map->Define(XZorString::Of(name).Get(), object);
    }
    // The object found, or null; found tells a miss from a null binding.
    static CZorPtr<IZorAcOperator> Find(IZorAcResolutionMap* map, std::u16string_view name, bool& found)
    {
        CZorPtr<IZorAcOperator> out;
        // A null result code means the name was found, so found is its negation, while out can
        // still be null.
        const auto rc = map->Lookup(XZorString::Of(name).Get(), out);
        found = !rc;
        return out;
    }
    static bool Finds(IZorAcResolutionMap* map, std::u16string_view name, IZorBase* expected)
    {
        bool found = false;
        const auto got = Find(map, name, found);
        // Both a hit and identity are required, so a found null binding never counts as finding
        // expected.
        return found && ZorComparable::IsSame(got.Get(), expected);
    }

    // Three distinct constants give bindings whose identity can be told apart in every test.
    const CZorPtr<IZorAcrValue> one_ = ZorAcMakeRealConstant(1);
    const CZorPtr<IZorAcrValue> two_ = ZorAcMakeRealConstant(2);
    const CZorPtr<IZorAcrValue> three_ = ZorAcMakeRealConstant(3);
};

TEST_F(AcStdResolutionMapTest, InnerScopesHideOuterOnesAndMissesAreLinkCodes)
{
    const auto outer = NewMap();
    ASSERT_TRUE(Define(outer.Get(), u"x", one_.Get()));
    ASSERT_TRUE(Define(outer.Get(), u"y", two_.Get()));
    CZorPtr<IZorAcResolutionMap> inner;
    // NewScope makes a child of outer, so names defined in inner never reach outer.
    outer->NewScope(inner);
    EXPECT_TRUE(Finds(inner.Get(), u"y", two_.Get()));
    // Defining x in inner succeeds although outer already has x, because Define looks only at the
    // scope's own entries.
    EXPECT_TRUE(Define(inner.Get(), u"x", three_.Get()));
    EXPECT_TRUE(Finds(inner.Get(), u"x", three_.Get()));
    // Outer still sees its own binding, so shadowing did not overwrite it.
    EXPECT_TRUE(Finds(outer.Get(), u"x", one_.Get()));
    EXPECT_TRUE(Finds(inner.Get(), u"y", two_.Get()));

    // out starts non-null so the test can show that a miss clears it.
    CZorPtr<IZorAcOperator> out = CZorPtr<IZorAcOperator>::Query(one_);
    const auto rc = inner->Lookup(XZorString::Of(u"z").Get(), out);
    EXPECT_FALSE(out);
    const AccFailure f = Inspect(rc.Get());
    EXPECT_TRUE(f.link);
    EXPECT_EQ(f.site, 0x8b7600d3a74fe01fu);
    EXPECT_EQ(f.name, u"z");
    // A miss is a link failure that carries the missing name.
    EXPECT_EQ(rc->GetErrorId(), ZorErrAccLink);
}

TEST_F(AcStdResolutionMapTest, DefineKeepsTheFirstObjectOfAScope)
{
    const auto map = NewMap();
    EXPECT_TRUE(Define(map.Get(), u"x", one_.Get()));
    // A second Define of the same name in one scope returns false and keeps the first binding.
    EXPECT_FALSE(Define(map.Get(), u"x", two_.Get()));
    EXPECT_TRUE(Finds(map.Get(), u"x", one_.Get()));
    // Case matters.
    EXPECT_TRUE(Define(map.Get(), u"X", two_.Get()));
    EXPECT_TRUE(Finds(map.Get(), u"X", two_.Get()));
    EXPECT_TRUE(Finds(map.Get(), u"x", one_.Get()));
    bool found = true;
    // A longer name that starts with x is a separate key and is not found.
    Find(map.Get(), u"xX", found);
    EXPECT_FALSE(found);
}

TEST_F(AcStdResolutionMapTest, NullAndNonOperatorBindingsAreFoundAsNull)
{
    const ZorTraceCapture traces;  // a binding that is no operator is traced
    const auto map = NewMap();
    // A null binding still takes the name, so the next Define of that name is refused.
    EXPECT_TRUE(Define(map.Get(), u"nothing", nullptr));
    EXPECT_FALSE(Define(map.Get(), u"nothing", one_.Get()));
    EXPECT_TRUE(Define(map.Get(), u"text", XZorString::Of(u"not an operator").Get()));
    for (const std::u16string_view name : {u"nothing", u"text"}) {
        bool found = false;
        // Both names are found but give a null operator: one is bound to nothing, and the other to
        // a string that is not an operator.
        EXPECT_FALSE(Find(map.Get(), name, found));
        EXPECT_TRUE(found);
    }
}

TEST_F(AcStdResolutionMapTest, ACloneSharesTheParentButNotTheClonedScope)
{
    const auto parent = NewMap();
    CZorPtr<IZorAcResolutionMap> scope;
    parent->NewScope(scope);
    ASSERT_TRUE(Define(scope.Get(), u"a", one_.Get()));
    CZorPtr<IZorAcResolutionMap> clone;
    // The clone starts with the entry a of scope and shares scope's parent.
    scope->Clone(clone);
    EXPECT_TRUE(Finds(clone.Get(), u"a", one_.Get()));

    ASSERT_TRUE(Define(parent.Get(), u"p", two_.Get()));
    ASSERT_TRUE(Define(scope.Get(), u"s", two_.Get()));
    ASSERT_TRUE(Define(clone.Get(), u"c", three_.Get()));
    // p was defined in the shared parent after the clone was made, and the clone still sees it.
    EXPECT_TRUE(Finds(clone.Get(), u"p", two_.Get()));
    bool found = true;
    // Entries added to scope after cloning do not reach the clone, and entries added to the clone
    // do not reach scope.
    Find(clone.Get(), u"s", found);
    EXPECT_FALSE(found);
    Find(scope.Get(), u"c", found);
    EXPECT_FALSE(found);
    // The copied entry is the clone's own: redefining it there is refused.
    EXPECT_FALSE(Define(clone.Get(), u"a", three_.Get()));
}

// A stand-in for an object that resolves operator forms itself.
class CTestHandler final : public CZorBaseImpl<CZorObject, IZorAcOperatorHandler> {
public:
    uint64_t GetClassId() override { return 0x7e57; }
    // Records the map and the operand count it was given, hands back result, and returns a null
    // code for success.
    CZorPtr<IZorRc> ResolveOperator(IZorArray* operands, IZorAcResolutionMap* map,
                                    CZorPtr<IZorAcOperator>& out) override
    {
        seenMap = map;
        seenCount = operands->GetCount();
        out = result;
        return nullptr;
    }

    // Set by the test before resolution; whatever is held here is passed back as the answer.
    CZorPtr<IZorAcOperator> result;
    IZorAcResolutionMap* seenMap = nullptr;
    uint64_t seenCount = 0;
};

// Parses text and returns the root node's operands, the form ResolveOperator takes; the parse code
// is not checked, so every text passed here is expected to parse.
CZorPtr<IZorArray> ParsedOperandsOf(std::u16string_view text)
{
    CZorPtr<IZorRc> rc;
    const auto root = zor_ac_test::Parse(text, rc);
    CZorPtr<IZorArray> operands;
    root->GetOperands(operands);
    return operands;
}

TEST_F(AcStdResolutionMapTest, ResolveOperatorEndsInAFailureUnlessAHandlerAnswers)
{
    const ZorTraceCapture traces;  // the unanswered and refused resolutions are traced
    const auto outer = NewMap();
    ASSERT_TRUE(Define(outer.Get(), u"f", one_.Get()));
    CZorPtr<IZorAcResolutionMap> inner;
    outer->NewScope(inner);

    // Each row pairs a source text with its expected failure: link flag, site, error code and
    // line.
    struct Row {
        std::u16string_view text;
        bool link;
        uint64_t site;
        uint32_t code;
        uint64_t line;
    };
    // f is bound to a constant, not to an operator or handler, and g is unbound. The rows put f
    // first, call f, use an unknown name, put f second, and use f in a unary form.
    const Row rows[] = {
        {u"f + 1", false, 0xea854dbfcfa911c3, ZorAccErrorCode::kNotOperator, 0},
        {u"f(x) + 1", false, 0xea854dbfcfa911c3, ZorAccErrorCode::kNotOperator, 0},
        {u"g + 1", true, 0x5e5690557f084f42, 0, 0},
        {u"1 + f", false, 0xf05a4a982682c253, ZorAccErrorCode::kUnknownOperation, 1},
        {u"-f", false, 0x2387c3b561df955, ZorAccErrorCode::kInternal, 0},
    };
    for (const Row& row : rows) {
        CZorPtr<IZorAcOperator> out;
        // inner has no bindings of its own, so every name is looked up through outer.
        const auto rc = inner->ResolveOperator(ParsedOperandsOf(row.text).Get(), out);
        EXPECT_FALSE(out);
        const AccFailure f = Inspect(rc.Get());
        EXPECT_EQ(f.link, row.link) << zor_ac_test::Narrow(row.text);
        EXPECT_EQ(f.site, row.site) << zor_ac_test::Narrow(row.text);
        EXPECT_EQ(f.code, row.code) << zor_ac_test::Narrow(row.text);
        EXPECT_EQ(f.line, row.line) << zor_ac_test::Narrow(row.text);
    }

    // An operand array of plain constants rather than parsed nodes is refused at its own site.
    XZorArray::Builder b;
    XZorArray::New(b);
    XZorArray::Append(b, one_.Get());
    XZorArray::Append(b, two_.Get());
    CZorPtr<IZorArray> notNodes;
    XZorArray::Freeze(b, notNodes);
    CZorPtr<IZorAcOperator> out;
    EXPECT_EQ(Inspect(inner->ResolveOperator(notNodes.Get(), out).Get()).site, 0xa3a277557fe1f5bbu);

    const auto handler = ZorNew<CTestHandler>();
    handler->result = CZorPtr<IZorAcOperator>::Query(three_);
    // The cast selects the handler interface for the binding, and binding in outer makes inner
    // find it through its parent.
    ASSERT_TRUE(Define(outer.Get(), u"h", static_cast<IZorAcOperatorHandler*>(handler.Get())));
    // A null code means success, and the handler's answer comes back as out.
    EXPECT_FALSE(inner->ResolveOperator(ParsedOperandsOf(u"h(a) * b").Get(), out));
    EXPECT_TRUE(ZorComparable::IsSame(out.Get(), three_.Get()));
    // The handler receives outer, the scope that holds the binding of h, not inner where
    // resolution began.
    EXPECT_TRUE(ZorComparable::IsSame(handler->seenMap, outer.Get()));
    // The root of h(a) * b has two operands, h(a) and b, and the whole operand array is handed to
    // the handler.
    EXPECT_EQ(handler->seenCount, 2u);
}

} // namespace
