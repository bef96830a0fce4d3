/*
 * Tests CompileSources, which compiles a collection of text items one after another into one
 * shared compile context. The fixture gives item i a fresh source string, kept in sources_, so a
 * failure's source can be matched to the item it came from. The context's map wraps a standard map
 * and counts definitions, so a test can prove that nothing was defined. One break flag is shared
 * by every compile, and it stays set once set. The tests check empty items, definitions carried
 * between items, cancellation between items, and how failures from each stage arrive.
 */
#include "math/ac/Interface/AcInterface.h"

#include "core/common/Object/Comparable.h"
#include "core/common/ReturnCode/ErrorIds.h"
#include "core/common/System/Synchronization/BreakFlag.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Interface/SourceFactory/StdSourceFactory/AcStdSourceFactory.h"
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

using namespace zor_ac_test;

// A scope that counts the names defined in it, over a standard one.
class CCountingMap final : public CZorBaseImpl<CZorObject, IZorAcResolutionMap> {
public:
    // Every member but Define forwards to inner_ unchanged, so lookups behave as in a standard
    // map; NewScope and Clone hand out the inner map's scopes, so definitions made through those
    // are not counted.
    CZorPtr<IZorRc> Lookup(IZorString* name, CZorPtr<IZorAcOperator>& out) override
    {
        return inner_->Lookup(name, out);
    }
    CZorPtr<IZorRc> ResolveOperator(IZorArray* operands, CZorPtr<IZorAcOperator>& out) override
    {
        return inner_->ResolveOperator(operands, out);
    }
    void NewScope(CZorPtr<IZorAcResolutionMap>& out) override { inner_->NewScope(out); }
    bool Define(IZorString* name, IZorBase* object) override
    {
        // Counted before forwarding, so a definition the inner map refuses still counts.
        ++defines_;
        return inner_->Define(name, object);
    }
    void Clone(CZorPtr<IZorAcResolutionMap>& out) override { inner_->Clone(out); }

    int Defines() const noexcept { return defines_; }

private:
    ~CCountingMap() override = default;

    const CZorPtr<IZorAcResolutionMap> inner_ = NewMap();
    int defines_ = 0;
};

class AcInterfaceTest : public ZorLeakCheckTest {
protected:
    // Every Compile uses this one context, so definitions and the result carry over from one call
    // to the next.
    AcInterfaceTest()
    {
        context_.map = map_;
        context_.breakFlag = flag_;
    }

    // A collection of the texts, item i with sources_[i] as source object.
    CZorPtr<IZorAcStdSourceFactory> Collection(std::initializer_list<const char16_t*> texts)
    {
        // Names come from the running count, so the first text of an empty sources_ is named "item
        // 1".
        const auto collection = ZorNew<CZorAcStdSourceFactory>(u"model");
        for (const char16_t* text : texts) {
            sources_.push_back(XZorString::Of(u"item " + std::u16string(1, char16_t(u'1' + sources_.size()))));
            // OfOrNull lets a null text through as an item without text, which the
            // empty-collection test relies on.
            collection->Add(sources_.back().Get(), XZorString::OfOrNull(text).Get());
        }
        return collection;
    }
    CZorPtr<IZorRc> Compile(std::initializer_list<const char16_t*> texts)
    {
        // Cleared first, so sources_[i] always belongs to item i of the latest collection.
        sources_.clear();
        return CompileSources(context_, Collection(texts).Get());
    }
    bool Defined(std::u16string_view name) { return static_cast<bool>(LookUp(map_.Get(), name)); }

    const CZorPtr<CCountingMap> map_ = ZorNew<CCountingMap>();
    const CZorPtr<IZorBreakFlag> flag_ = ZorNew<CZorBreakFlag1>();
    std::vector<CZorPtr<IZorString>> sources_;
    ZorAcCompileContext context_;
};

TEST_F(AcInterfaceTest, CollectionsWithoutTokensCompileNothing)
{
    const ZorTraceCapture traces;  // the missing item and collection are traced
    const auto marker = ZorAcMakeRealConstant(42);
    // A known result, so the test can tell whether any compile overwrote it.
    context_.result = marker;
    EXPECT_FALSE(Compile({}));
    EXPECT_FALSE(Compile({u"// a comment", u"  /* a block\n comment */\n", u""}));
    // An item without text reads as the empty text.
    EXPECT_FALSE(Compile({nullptr}));
    EXPECT_FALSE(CompileSources(context_, nullptr));
    EXPECT_TRUE(ZorComparable::IsSame(context_.result.Get(), marker.Get()));
    // Zero definitions shows that no item, not even an empty one, reached Define.
    EXPECT_EQ(map_->Defines(), 0);
}

TEST_F(AcInterfaceTest, LaterItemsSeeEarlierDefinitionsAndTheResultIsTheLastValue)
{
    // The result is the last value, the 2 of "b; 2", not the value of b.
    ASSERT_FALSE(Compile({u"a = 1", u"b = a; b; 2", u"// nothing more"}));
    EXPECT_TRUE(IsConst(context_.result.Get(), 2));
    EXPECT_TRUE(IsConst(LookUp(map_.Get(), u"b").Get(), 1));

    // A failure in a later item keeps what the earlier ones defined.
    const auto rc = Compile({u"c = 3", u"d = c;\nzz; e = 1"});
    EXPECT_TRUE(FailsWith(rc.Get(), 0x3001, 0x7e3e346f7e1da55f, 2, 0, u"zz"));
    EXPECT_TRUE(SourceIs(rc.Get(), sources_[1].Get()));
    EXPECT_TRUE(Defined(u"c"));
    EXPECT_TRUE(Defined(u"d"));
    // e comes after the failing statement in the same item, so it is never defined, while d before
    // it is.
    EXPECT_FALSE(Defined(u"e"));
}

TEST_F(AcInterfaceTest, ABreakFlagStopsTheCompileBeforeTheNextItem)
{
    // Sets the shared flag while the first item is being compiled, and reports no failure of its
    // own.
    const auto stop = ZorNew<CTestProcedure>([this](IZorObjectMap*, CZorPtr<IZorAcOperator>&) {
        flag_->Set();
        return CZorPtr<IZorRc>();
    });
    DefineIn(map_.Get(), u"stop", static_cast<IZorAcProcedurePointer*>(stop.Get()));

    // The item that sets the flag is finished; the next one never starts.
    auto rc = Compile({u"stop(); a = 1", u"b = 2"});
    // A return code arrives even though no text was wrong; its only content is the cancellation.
    ASSERT_TRUE(rc);
    const RcFields fields = FieldsOf(rc.Get());
    EXPECT_EQ(fields.site, 0xc30e9606f09b4f77u);
    EXPECT_EQ(fields.errorId, ZorErrCancelled);
    EXPECT_EQ(fields.extCode, 0u);
    EXPECT_TRUE(Defined(u"a"));
    EXPECT_FALSE(Defined(u"b"));

    // Once set, nothing compiles, not even an empty collection.
    rc = Compile({u"c = 1"});
    EXPECT_EQ(FieldsOf(rc.Get()).errorId, ZorErrCancelled);
    EXPECT_FALSE(Defined(u"c"));
    EXPECT_EQ(FieldsOf(Compile({}).Get()).errorId, ZorErrCancelled);
}

TEST_F(AcInterfaceTest, LexerAndParserFailuresArriveAsTheStageMadeThem)
{
    struct Row {
        const char16_t* text;
        uint32_t code;
        uint64_t site;
        uint64_t column;
    };
    for (const Row& row : std::vector<Row>{{u"a & b", 0x1001, 0x3be6a01884e73332, 2},
                                           {u"/* x", 0x1004, 0xd40ecc6144a44f4d, 0},
                                           {u"1.2.3", 0x1003, 0xd1f7054ea96c8c88, 0},
                                           {u"( a", 0x2001, 0xc2c15a2615aee84b, 0}}) {
        const auto rc = Compile({u"1", row.text});
        EXPECT_TRUE(FailsWith(rc.Get(), row.code, row.site, 1, row.column)) << Narrow(row.text);
        EXPECT_TRUE(SourceIs(rc.Get(), sources_[1].Get())) << Narrow(row.text);
    }
}

TEST_F(AcInterfaceTest, AnItemThatParsesToNothingIsAnInvalidCall)
{
    const ZorTraceCapture traces;  // the item that parses to nothing is traced
    // "()" has tokens but yields no statement, so the result is an invalid-call error, not a
    // formula code.
    const RcFields fields = FieldsOf(Compile({u"()"}).Get());
    EXPECT_EQ(fields.site, 0x3a90e0a94d8d628au);
    EXPECT_EQ(fields.errorId, ZorErrInvalidCall);
}

} // namespace
