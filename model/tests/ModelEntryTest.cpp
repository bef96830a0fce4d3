/*
 * Tests of the model entry point. QmcxAddSystemSource appends the system item to a source
 * collection, and QmcxCreateInterface reports compile errors. The generic-variable assignment is
 * settled by repeated passes through QmcxSettleAssignment and compared with QmcxSameAssignment.
 * Assignment builds frozen id-to-index maps. CFailingSources injects a cursor failure with a known
 * site. ScriptedPasses stands in for the compile passes: it returns scripted assignments and
 * records the start of each pass, so tests can count passes and check cycle and limit handling.
 * CCountingSources counts cursors, which equals the number of passes a real creation runs.
 */
#include "model/Interface/ModelEntry.h"

#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ErrorIds.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Sets/Map/ObjectMap.h"
#include "core/common/Values/Integers.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "model/Interface/AssignmentPasses.h"
#include "model/Interface/ModelErrors.h"
#include "model/Optimization/DiscreteVariable.h"
#include "model/tests/ModelTestSupport.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace qm_model_test;

// Id to index, from pairs.
CZorPtr<IZorObjectMap> Assignment(std::initializer_list<std::pair<const char16_t*, int64_t>> entries)
{
    // Entries go into a builder and are frozen at the end. The tests compare the resulting map
    // with mutable maps by content.
    XZorObjectMap::Builder b;
    XZorObjectMap::New(b);
    for (const auto& [id, index] : entries)
        b->Set(XZorString::Of(id).Get(), ZorNew<CZorInteger>(index)->AsBase());
    CZorPtr<IZorObjectMap> out;
    XZorObjectMap::Freeze(b, out);
    return out;
}

// A cursor that fails after its first item.
class CFailingCursor final : public CZorBaseImpl<CZorObject, IZorAcSourceCursor> {
public:
    CZorPtr<IZorRc> Next(bool& more, CZorPtr<IZorBase>& source, CZorPtr<IZorString>& text) override
    {
        // The post-increment lets only the first call succeed. Every later call returns site
        // 0x5e1f, which tests expect to come back unchanged.
        if (calls_++ > 0)
            return ZorRcNew(0x5e1f, ZorErrBadData);
        more = true;
        source = XZorString::Of(u"first");
        text = XZorString::Of(u"x = 1;");
        return nullptr;
    }

private:
    ~CFailingCursor() override = default;
    int calls_ = 0;
};

class CFailingSources final : public CZorBaseImpl<CZorObject, IZorAcSourceFactory> {
public:
    // Each request gets a new cursor, so every pass starts again with one good item and then
    // fails.
    void GetCursor(CZorPtr<IZorAcSourceCursor>& out) override { out = ZorNew<CFailingCursor>(); }

private:
    ~CFailingSources() override = default;
};

using ModelEntryTest = ModelTest;

TEST_F(ModelEntryTest, TheSystemSourceComesLastUnderTheCollectionsName)
{
    // A standard collection named "Model A". Its second item has no source object, which the
    // listing below shows as "-".
    const auto sources = ZorNew<CZorAcStdSourceFactory>(u"Model A");
    sources->Add(XZorString::Of(u"one").Get(), XZorString::Of(u"a = 1;").Get());
    sources->Add(nullptr, XZorString::Of(u"b = 2;").Get());
    CZorPtr<IZorAcSourceFactory> extended;
    ASSERT_FALSE(QmcxAddSystemSource(sources.Get(), extended));

    CZorPtr<IZorString> name;
    CZorPtr<IZorAcStdSourceFactory>::Query(extended)->GetName(name);
    EXPECT_EQ(XZorString::View(name), u"Model A");
    CZorPtr<IZorAcSourceCursor> cursor;
    extended->GetCursor(cursor);
    std::vector<std::u16string> items;
    // The cursor is drained until more is false. Each item is recorded as source|text so that
    // order and naming are checked together.
    for (;;) {
        bool more = false;
        CZorPtr<IZorBase> source;
        CZorPtr<IZorString> text;
        ASSERT_FALSE(cursor->Next(more, source, text));
        if (!more)
            break;
        const auto sourceText = CZorPtr<IZorString>::Query(source);
        items.push_back((sourceText ? std::u16string(XZorString::View(sourceText)) : u"-") + u"|" +
                        std::u16string(XZorString::View(text)));
    }
    // The system item comes last, with the source name __System1 and a __Volatility procedure
    // built from Stocks.Stock.
    EXPECT_EQ(items, (std::vector<std::u16string>{
                         u"one|a = 1;",
                         u"-|b = 2;",
                         u"__System1|__Volatility( Symbol ) =\r\n{\r\n\tz = Stocks.Stock(Symbol).CurrentVolatility( "
                         u"Interval: Time.Interval( Months: 1 ) );\r\n\tz;\r\n};\r\n",
                     }));

    // A collection that is no standard one gives the empty name.
    ASSERT_FALSE(QmcxAddSystemSource(ZorNew<CCountingSources>(sources.Get()).Get(), extended));
    // Wrapping the sources in CCountingSources hides the standard collection, so the extended
    // collection's name comes back empty.
    CZorPtr<IZorAcStdSourceFactory>::Query(extended)->GetName(name);
    EXPECT_EQ(XZorString::View(name), u"");

    // A failing cursor's code comes back as it is.
    const auto rc = QmcxAddSystemSource(ZorNew<CFailingSources>().Get(), extended);
    // The cursor's site id passes through, and no extended collection is produced.
    EXPECT_EQ(CZorPtr<IZorRcEx>::Query(rc)->GetSiteId(), 0x5e1fu);
    EXPECT_FALSE(extended);
}

TEST_F(ModelEntryTest, TheSystemSourceDefinesTheDefaultVolatility)
{
    CZorPtr<IZorRc> lookup;
    // __Volatility resolves only when QmcxRunSystemSource is set. Without it the lookup fails with
    // a link error.
    EXPECT_TRUE(LookUp(Create(u"x = 1;", QmcxRunSystemSource).Get(), u"__Volatility", &lookup));
    EXPECT_FALSE(lookup);
    EXPECT_FALSE(LookUp(Create(u"x = 1;").Get(), u"__Volatility", &lookup));
    EXPECT_TRUE(Inspect(lookup.Get()).link);

    // A failing collection fails the entry with the cursor's code.
    CZorPtr<IZorRc> rc;
    EXPECT_FALSE(Create(ZorNew<CFailingSources>().Get(), QmcxRunSystemSource, rc));
    EXPECT_EQ(CZorPtr<IZorRcEx>::Query(rc)->GetSiteId(), 0x5e1fu);
}

TEST_F(ModelEntryTest, ACompileErrorComesBackUnchanged)
{
    // Whatever the out slot held goes first.
    CZorPtr<IQmcxInterface> model = Create(u"x = 1;");
    QmcxCreateParams params;
    params.environment.Assign(environment_.Get());
    params.sources = Sources(u"x = 1;\ny = ;");
    params.runFlags = QmcxRunSystemSource | QmcxRunConfiguration;
    // The out slot already held a working model. After the failure it must be null.
    CZorPtr<IZorRc> rc = QmcxCreateInterface(params, model);
    EXPECT_FALSE(model);
    const auto f = Inspect(rc.Get());
    EXPECT_TRUE(f.acc);
    EXPECT_EQ(f.line, 2u);

    // An undefined name also comes back as a compile error id.
    EXPECT_FALSE(Create(Sources(u"x = undefinedName;").Get(), 0, rc));
    EXPECT_EQ(rc->GetErrorId(), ZorErrAccCompile);
}

TEST_F(ModelEntryTest, AnInitialAssignmentTheModelDoesNotConfirmCostsOnePass)
{
    // Each row gives an initial value and the expected number of passes, counted as cursors. A
    // non-map initial counts as none. An id the model never declares cannot be confirmed, so one
    // more pass follows.
    struct Row {
        const char* name;
        CZorPtr<IZorBase> initial;
        int passes;
    } rows[] = {
        {"none", nullptr, 1},
        {"empty", Assignment({}), 1},
        {"no map", XZorString::Of(u"a"), 1},
        {"an Id never declared", Assignment({{u"ghost", 3}}), 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto sources = ZorNew<CCountingSources>(Sources(u"x = 1;").Get());
        CZorPtr<IZorRc> rc;
        const auto model = Create(sources.Get(), QmcxRunConfiguration, rc, row.initial.Get());
        EXPECT_FALSE(rc);
        EXPECT_TRUE(model);
        EXPECT_EQ(sources->Cursors(), row.passes);
    }
}

// Passes whose assignments a test writes down: pass n gives outputs[n] (the
// last one again once they run out) and records what it started from.
class ScriptedPasses {
public:
    explicit ScriptedPasses(std::vector<CZorPtr<IZorObjectMap>> outputs) : outputs_(std::move(outputs)) {}

    QmcxAssignmentPass Pass()
    {
        // The pass captures this, so the ScriptedPasses object must outlive every call to the
        // returned pass.
        return [this](IZorObjectMap* previous, CZorPtr<IZorObjectMap>& next) -> CZorPtr<IZorRc> {
            starts_.emplace_back(previous);
            // failAt_ starts at SIZE_MAX, which no pass index reaches. Unless FailAt is called,
            // every pass succeeds.
            if (failAt_ == starts_.size() - 1)
                return ZorRcNew(0xfa11, ZorErrBadData);
            // Pass n returns outputs[min(n, size-1)]. With outputs {a}, every pass returns a.
            next = outputs_[std::min(starts_.size() - 1, outputs_.size() - 1)];
            return nullptr;
        };
    }
    size_t Passes() const noexcept { return starts_.size(); }
    IZorObjectMap* StartOf(size_t pass) const { return starts_[pass].Get(); }
    void FailAt(size_t pass) { failAt_ = pass; }

private:
    std::vector<CZorPtr<IZorObjectMap>> outputs_;
    std::vector<CZorPtr<IZorObjectMap>> starts_;
    size_t failAt_ = SIZE_MAX;
};

TEST_F(ModelEntryTest, PassesRunUntilTheAssignmentRepeatsItself)
{
    const auto a = Assignment({{u"g", 1}});
    const auto b = Assignment({{u"g", 2}});

    // From null, pass 0 yields a and pass 1, starting from a, yields a again. The repeat ends the
    // run after 2 passes.
    ScriptedPasses settles({a, a});
    EXPECT_FALSE(QmcxSettleAssignment(nullptr, settles.Pass()));
    EXPECT_EQ(settles.Passes(), 2u);
    EXPECT_EQ(settles.StartOf(0), nullptr);
    EXPECT_EQ(settles.StartOf(1), a.Get());

    ScriptedPasses confirmed({a});
    // A separately built map with the same content as the first output settles in one pass, so the
    // comparison is by content.
    EXPECT_FALSE(QmcxSettleAssignment(Assignment({{u"g", 1}}).Get(), confirmed.Pass()));
    EXPECT_EQ(confirmed.Passes(), 1u);

    // Reaching the initial assignment again is no cycle.
    ScriptedPasses back({b, a, a});
    // Starting from a, the passes go a→b, b→a and a→a, giving 3 passes. Meeting the initial a
    // again is not treated as a cycle.
    EXPECT_FALSE(QmcxSettleAssignment(a.Get(), back.Pass()));
    EXPECT_EQ(back.Passes(), 3u);

    // A pass's failure ends the run unchanged, however many passes succeeded.
    ScriptedPasses failing({a, b, a});
    // Pass index 2 fails after two good passes. Its site 0xfa11 is returned, and the third start
    // is still recorded.
    failing.FailAt(2);
    const auto rc = QmcxSettleAssignment(nullptr, failing.Pass());
    EXPECT_EQ(CZorPtr<IZorRcEx>::Query(rc)->GetSiteId(), 0xfa11u);
    EXPECT_EQ(failing.Passes(), 3u);
}

TEST_F(ModelEntryTest, AssignmentsThatCycleOrNeverSettleFail)
{
    const auto a = Assignment({{u"g", 1}});
    const auto b = Assignment({{u"g", 2}});
    // From null, the passes go null→a, a→b and b→a. Reaching a pass output a second time counts as
    // a cycle after 3 passes, with ext code 0.
    ScriptedPasses alternating({a, b, a, b});
    auto rc = QmcxSettleAssignment(nullptr, alternating.Pass());
    ASSERT_TRUE(rc);
    EXPECT_EQ(rc->GetErrorId(), QmcxErrModel);
    EXPECT_EQ(CZorPtr<IZorRcEx>::Query(rc)->GetSiteId(), 0x9143ac37604c885u);
    EXPECT_EQ(CZorPtr<IZorRcEx>::Query(rc)->GetExtCode(), 0u);
    EXPECT_EQ(alternating.Passes(), 3u);

    // Every pass a new assignment: 1001 passes, a trace at pass 100 and at the end.
    int64_t counter = 0;
    // Each call hands back a new index, so no assignment ever repeats and the run stops only at
    // its pass limit.
    QmcxAssignmentPass growing = [&counter](IZorObjectMap*, CZorPtr<IZorObjectMap>& next) {
        next = Assignment({{u"g", counter++}});
        return CZorPtr<IZorRc>();
    };
    ZorTraceCapture traces;
    rc = QmcxSettleAssignment(nullptr, growing);
    EXPECT_EQ(counter, 1001);
    ASSERT_TRUE(rc);
    EXPECT_EQ(rc->GetErrorId(), QmcxErrModel);
    EXPECT_EQ(CZorPtr<IZorRcEx>::Query(rc)->GetSiteId(), 0xe2193086277ea542u);
    // The two traces fire after 101 passes and at the final 1001.
    EXPECT_EQ(traces.Lines(), (std::vector<std::u16string>{
                                  u"QmcxCreateInterface: generic assignment still changing after 101 passes",
                                  u"QmcxCreateInterface: generic assignment did not settle in 1001 passes",
                              }));
}

TEST_F(ModelEntryTest, AssignmentsCompareByIdsAndIndices)
{
    // A mutable map and a frozen map with the same id and index compare equal. A different index,
    // a different id or an extra entry makes them differ.
    const auto settable = ZorNew<CZorObjectMapV>();
    settable->Set(XZorString::Of(u"g").Get(), ZorNew<CZorIntegerV>(1)->AsBase());
    EXPECT_TRUE(QmcxSameAssignment(settable.Get(), Assignment({{u"g", 1}}).Get()));
    EXPECT_FALSE(QmcxSameAssignment(settable.Get(), Assignment({{u"g", 2}}).Get()));
    EXPECT_FALSE(QmcxSameAssignment(settable.Get(), Assignment({{u"h", 1}}).Get()));
    EXPECT_FALSE(QmcxSameAssignment(settable.Get(), Assignment({{u"g", 1}, {u"h", 1}}).Get()));
    // A null assignment equals an empty map but not a map with entries.
    EXPECT_TRUE(QmcxSameAssignment(nullptr, Assignment({}).Get()));
    EXPECT_FALSE(QmcxSameAssignment(nullptr, settable.Get()));
}

// Two generic variables with their own draws; "p" is pinned to index 1.
constexpr const char16_t* kGenericModel =
    u"g = Optimization.GenericVariable( Id: \"g\", Values: set { 1, 2, 3, 4 } );"
    u"h = Optimization.GenericVariable( Id: \"h\", Values: set { 5, 6 } );"
    u"p = Optimization.GenericVariable( Id: \"p\", Values: set { 7, 8, 9 }, IndexMean: 2.5, IndexDeviation: 0.01 );";

TEST_F(ModelEntryTest, DrawnChoicesSettleInTheSecondPassAndReproduceThemselves)
{
    // With no initial assignment, the first pass draws the choices and the second confirms them,
    // giving 2 cursors.
    const auto sources = ZorNew<CCountingSources>(Sources(kGenericModel).Get());
    CZorPtr<IZorRc> rc;
    const auto model = Create(sources.Get(), 0, rc);
    ASSERT_FALSE(rc);
    EXPECT_EQ(sources->Cursors(), 2);
    CZorPtr<IZorObjectMap> settled;
    model->GetGenericAssignment(settled);
    ASSERT_EQ(settled->GetCount(), 3u);

    const auto again = ZorNew<CCountingSources>(Sources(kGenericModel).Get());
    // Feeding the settled assignment back as the initial one reproduces it in a single pass.
    const auto reproduced = Create(again.Get(), 0, rc, settled.Get());
    ASSERT_FALSE(rc);
    EXPECT_EQ(again->Cursors(), 1);
    CZorPtr<IZorObjectMap> assignment;
    reproduced->GetGenericAssignment(assignment);
    EXPECT_TRUE(QmcxSameAssignment(assignment.Get(), settled.Get()));
}

TEST_F(ModelEntryTest, AnInitialAssignmentFixesTheChoices)
{
    // An initial assignment that gives every declared id a valid index is confirmed by the first
    // pass.
    const auto initial = Assignment({{u"g", 2}, {u"h", 0}, {u"p", 1}});
    const auto sources = ZorNew<CCountingSources>(Sources(kGenericModel).Get());
    CZorPtr<IZorRc> rc;
    const auto model = Create(sources.Get(), 0, rc, initial.Get());
    ASSERT_FALSE(rc);
    EXPECT_EQ(sources->Cursors(), 1);
    CZorPtr<IZorObjectMap> assignment;
    model->GetGenericAssignment(assignment);
    EXPECT_TRUE(QmcxSameAssignment(assignment.Get(), initial.Get()));

    struct Row {
        const char16_t* id;
        uint64_t count;
        double mean, deviation;
        uint64_t index;
    } rows[] = {{u"g", 4, 1.5, 2, 2}, {u"h", 2, 0.5, 1, 0}, {u"p", 3, 1.5, 0.01, 1}};
    CZorPtr<IZorArray> variables;
    model->GetGenericVariables(variables);
    ASSERT_EQ(variables->GetCount(), 3u);
    for (uint64_t i = 0; i < 3; ++i) {
        const auto& row = rows[i];
        const auto variable = ZorArrayGetAs<IQmcxDiscreteVariable>(variables.Get(), i);
        CZorPtr<IZorString> id;
        variable->GetId(id);
        EXPECT_EQ(XZorString::View(id), row.id);
        EXPECT_EQ(variable->GetCount(), row.count);
        EXPECT_EQ(variable->GetIndexMean(), row.mean);
        EXPECT_EQ(variable->GetIndexDeviation(), row.deviation);
        EXPECT_EQ(variable->GetIndex(), row.index);
    }
}

TEST_F(ModelEntryTest, AnInitialIndexBeyondTheValuesTakesTheLastOne)
{
    const auto sources = ZorNew<CCountingSources>(Sources(kGenericModel).Get());
    CZorPtr<IZorRc> rc;
    ZorTraceCapture traces;
    // g has 4 values, indices 0 to 3, so index 4 is cut to 3 with one trace. The changed
    // assignment costs a second pass.
    const auto model = Create(sources.Get(), 0, rc, Assignment({{u"g", 4}, {u"h", 1}, {u"p", 1}}).Get());
    ASSERT_FALSE(rc);
    EXPECT_EQ(traces.Count(), 1u);
    // The cut choice differs from the initial one: one more pass confirms it.
    EXPECT_EQ(sources->Cursors(), 2);
    CZorPtr<IZorObjectMap> assignment;
    model->GetGenericAssignment(assignment);
    EXPECT_TRUE(QmcxSameAssignment(assignment.Get(), Assignment({{u"g", 3}, {u"h", 1}, {u"p", 1}}).Get()));
}

TEST_F(ModelEntryTest, RealVariablesAreListedInDeclarationOrder)
{
    // The fourth declaration reuses Id z. The expected list holds z once, in its first position,
    // followed by a and m.
    const auto model = Create(u"z = Optimization.Variable( Id: \"z\" ); a = Optimization.Variable( Id: \"a\" );"
                              u"m = Optimization.Variable( Id: \"m\" ); again = Optimization.Variable( Id: \"z\" );");
    CZorPtr<IZorArray> variables;
    model->GetRealVariables(variables);
    std::vector<std::u16string> ids;
    for (uint64_t i = 0; i < variables->GetCount(); ++i) {
        CZorPtr<IZorString> id;
        ZorArrayGetAs<IQmcxRealVariable>(variables.Get(), i)->GetId(id);
        ids.emplace_back(XZorString::View(id));
    }
    EXPECT_EQ(ids, (std::vector<std::u16string>{u"z", u"a", u"m"}));
}

} // namespace
