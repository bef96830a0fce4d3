/*
 * Tests for the strategy node: how its constructor treats arguments that are out of range or of
 * the wrong kind, how its record survives a write and read through the class registry, how a
 * hand-built settings bag loads with its own defaults or is rejected, how results are swapped, and
 * which site a failed write reports. A node's record is a base part (label, node id, next sibling,
 * first child) followed by one bag of keyed values. The helpers below either pick that bag out of
 * a serialized node or build one by hand, so each key can be set, left out or given an object of
 * the wrong kind.
 */
#include "desktop/Nodes/Modelling/ModellingNode.h"
#include "desktop/tests/NodeRecords.h"
#include "desktop/tests/StrategyRecords.h"

#include "core/common/Values/CompatibleParams/CompatibleParamsBuilder.h"
#include "testing/FakeDataStream.h"
#include "project/storage/Key/KeyPointer.h"
#include "testing/LeakCheck.h"
#include "testing/RcCheck.h"
#include "testing/Strings.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace qmde_test;
using zor_binstd_test::ByteVector;
using zor_binstd_test::Bytes;

namespace {

class StrategyNodeTest : public ZorLeakCheckTest {};

// Returns null when the tree node lacks the strategy interface, which is how the tests tell a node
// of this class from any other read result.
CZorPtr<IQmdeNodeModelling> Strategy(const CZorPtr<IZorUiExpTreeNode>& node)
{
    return CZorPtr<IQmdeNodeModelling>::Query(node);
}

// An empty vector means no parameters are held, so a missing set compares unequal to the defaults.
// Otherwise the order is exposure, max margin, max short, max borrow, and every expected vector in
// this file follows that order.
std::vector<double> ParamsOf(IQmdeNodeModelling* node)
{
    CZorPtr<IQmrtPortParams> params;
    node->GetPortParams(params);
    if (!params)
        return {};
    return {params->GetExposure(), params->GetMaxMargin(), params->GetMaxShort(), params->GetMaxBorrow()};
}

// What a node built with no parameter object holds, in ParamsOf order.
const std::vector<double> kDefaultParams = {0.2, 2.0, 1.0, 1.0};

// The bag of a node's record, read back on its own.
CZorPtr<IZorCompatibleParams> BagOf(IZorUiExpTreeNode* node, IZorIntegerMap* registry)
{
    // The node is written whole and then read back object by object. The loop's four reads step
    // over the base part, and each read must succeed, or the object returned below would not be
    // the bag.
    zor_binstd_test::Writer writer;
    EXPECT_FALSE(CZorPtr<IZorDataStreamable>::Query(node)->Serialize(writer.Out()));
    const auto reader = zor_binstd_test::ReaderOver(writer.Bytes());
    CZorPtr<IZorBase> object;
    for (int field = 0; field < 4; ++field) // label, node id, next sibling, first child
        EXPECT_FALSE(reader->ReadObject(registry, object));
    // The fifth object is the bag; the query yields null if an object of another kind sits there.
    EXPECT_FALSE(reader->ReadObject(registry, object));
    return CZorPtr<IZorCompatibleParams>::Query(object);
}

// Freezes a hand-built bag and returns its record, to serve as the fifth element of a
// hand-assembled node record.
ByteVector BagRecord(XZorCompatibleParams& bag)
{
    CZorPtr<IZorCompatibleParams> built;
    bag.Build(built);
    return RecordOf(built.Get());
}

} // namespace

TEST_F(StrategyNodeTest, ConstructionAppliesDefaultsAndTheFloorOfFour)
{
    // optimizationTime is the constructor argument and held is what the node reports: 0 and 1
    // become 4, while 2 and 9 are kept as given.
    struct Case {
        uint64_t optimizationTime;
        uint64_t held;
    };
    for (const Case c : {Case{0, 4}, Case{1, 4}, Case{2, 2}, Case{9, 9}}) {
        // Arguments in order are node id, label, selected tab, parameters, optimization time,
        // results, show-index flag and seed, as the other calls in this file use them.
        const auto node = ZorNew<CQmdeNodeModelling>(nullptr, nullptr, 0, nullptr, c.optimizationTime, nullptr,
                                                     true, 0);
        EXPECT_EQ(node->GetOptimizationTime(), c.held) << c.optimizationTime;
    }
    // Objects of the wrong kind stand for none: default parameters, no results.
    const auto text = XZorString::Of(u"x");
    // The same string goes in as both parameters and results. Neither is of the expected kind, so
    // the node keeps the default parameters and holds no results, while tab 3, flag false and seed
    // 11 are taken as given.
    const auto node = ZorNew<CQmdeNodeModelling>(nullptr, nullptr, 3, text.Get(), 4, text.Get(), false, 11);
    // A null label falls back to the node's default label.
    EXPECT_EQ(LabelOfNode(node.Get()), u"Strategy");
    EXPECT_EQ(ParamsOf(node.Get()), kDefaultParams);
    CZorPtr<IQmrtProjectResults> results;
    node->GetProjectResults(results);
    EXPECT_FALSE(results);
    EXPECT_EQ(node->GetSelectedTab(), 3u);
    EXPECT_FALSE(node->GetShowIndexPerformance());
    EXPECT_EQ(node->GetSeed(), 11u);
    // A null id argument makes the node generate its own id, eight entries long like the ids
    // IdBlock builds below.
    EXPECT_EQ(IdOf(node.Get()).size(), 8u) << "a fresh node id";
    // The images for indices 0 and 2 are pinned to fixed values.
    EXPECT_EQ(node->GetImage(0), 0xce34bfef593664eau);
    EXPECT_EQ(node->GetImage(2), 0xf4319db260505a32u);
}

TEST_F(StrategyNodeTest, RecordsKeepEveryStoredValue)
{
    const auto registry = StrategyRegistry();
    const auto results = ZorNew<CQmrtProjectData>(2, true, IdBlock({5, 6}).Get(), XZorString::Of(u"S").Get());
    const auto params = ZorNew<CQmrtPortParams>(3.0, 0.5, 0.7, 0.25);
    // Every stored field differs from its default: tab 77, time 9, seed 123, flag false,
    // non-default parameters, and results with identity 5, 6 and run flag set.
    const auto full = ZorNew<CQmdeNodeModelling>(IdBlock({1, 2, 3, 4, 5, 6, 7, 8}).Get(),
                                                 XZorString::Of(u"Mine").Get(), 77, params->AsBase(), 9,
                                                 results->AsBase(), false, 123);
    // The fresh node has a generated id, time 0 (held as 4) and no results, so the loop also
    // covers a record with no results key.
    const auto fresh = ZorNew<CQmdeNodeModelling>(nullptr, nullptr, 0, nullptr, 0, nullptr, true, 0);
    for (const auto& original : {full, fresh}) {
        CZorPtr<IZorUiExpTreeNode> read;
        // The read node must match the original getter by getter, since the record is the only
        // path between them.
        ASSERT_FALSE(ReadNode(RecordOf(static_cast<IZorUiExpTreeNode*>(original.Get())), registry.Get(), read));
        const auto node = Strategy(read);
        ASSERT_TRUE(node);
        EXPECT_EQ(LabelOfNode(read.Get()), LabelOfNode(original.Get()));
        EXPECT_EQ(IdOf(read.Get()), IdOf(original.Get()));
        EXPECT_EQ(node->GetOptimizationTime(), original->GetOptimizationTime());
        EXPECT_EQ(node->GetSeed(), original->GetSeed());
        EXPECT_EQ(node->GetSelectedTab(), original->GetSelectedTab());
        EXPECT_EQ(node->GetShowIndexPerformance(), original->GetShowIndexPerformance());
        EXPECT_EQ(ParamsOf(node.Get()), ParamsOf(original.Get()));
        CZorPtr<IQmrtProjectResults> before;
        original->GetProjectResults(before);
        CZorPtr<IQmrtProjectResults> after;
        node->GetProjectResults(after);
        // Results must keep their presence or absence. The read object is newly made, so its
        // identity and run flag are checked instead of its pointer.
        ASSERT_EQ(after.IsNull(), before.IsNull());
        if (after) {
            CZorPtr<IZorBlockInteger> identity;
            after->GetIdentity(identity);
            EXPECT_EQ(Words(identity.Get()), (std::vector<uint64_t>{5, 6}));
            EXPECT_TRUE(after->GetRunFlag());
        }
    }
    // The fresh node's time of 0 was raised to 4 at construction, so the round trip above compared
    // 4 with 4.
    EXPECT_EQ(fresh->GetOptimizationTime(), 4u);
}

TEST_F(StrategyNodeTest, DefaultValuesAreWrittenAsPresentKeysWithoutValue)
{
    const auto registry = StrategyRegistry();
    // Seed 0, tab 0, flag false, time 4 and no results: every unsigned value here is zero except
    // the time.
    const auto node = ZorNew<CQmdeNodeModelling>(nullptr, nullptr, 0, nullptr, 4, nullptr, false, 0);
    const auto bag = BagOf(node.Get(), registry.Get());
    ASSERT_TRUE(bag);
    bool flag = true;
    // False is stored as a present key, so GetBool returns true and overwrites the preset true.
    EXPECT_TRUE(bag->GetBool(kQmdeModellingShowIndexKey, &flag));
    EXPECT_FALSE(flag);
    for (const uint64_t key : {kQmdeModellingSeedKey, kQmdeModellingSelectedTabKey}) {
        // The value starts at 1 so that a read which left it untouched would fail the zero check.
        uint64_t value = 1;
        EXPECT_TRUE(bag->GetUnsigned(key, &value));
        EXPECT_EQ(value, 0u);
        CZorPtr<IZorBase> entry;
        bool found = false;
        // Looking into the unsigned map directly shows the key is present with a null entry, which
        // GetUnsigned above reads as 0.
        CZorCompatibleParams::FromObject(bag.Get())->GetMap(CZorCompatibleParams::kUnsigned)->Get(entry, key, &found);
        EXPECT_TRUE(found);
        EXPECT_FALSE(entry) << "an empty entry, no boxed zero";
    }
    uint64_t time = 0;
    EXPECT_TRUE(bag->GetUnsigned(kQmdeModellingOptimizationTimeKey, &time));
    EXPECT_EQ(time, 4u);
    // Default parameters are still written as an object, but absent results leave their key out
    // altogether.
    EXPECT_TRUE(bag->GetObject(kQmdeModellingPortParamsKey, nullptr));
    EXPECT_FALSE(bag->GetObject(kQmdeModellingResultsKey, nullptr)) << "no results, no key";
}

TEST_F(StrategyNodeTest, StoredBagsLoadWithTheirOwnFloorsOrFail)
{
    const auto registry = StrategyRegistry();
    const ByteVector id = RecordOf(IdBlock({1, 2, 3, 4, 5, 6, 7, 8}).Get());
    const ByteVector label = RecordOf(XZorString::Of(u"S").Get());
    const ByteVector null = Bytes().Null().bytes;
    const auto params = ZorNew<CQmrtPortParams>(3.0, 0.5, 0.7, 0.25);
    const auto text = XZorString::Of(u"x");
    // kNoTime leaves the optimization-time key out; the other three write 0, 1 or 5.
    enum Time { kNoTime, kTime0, kTime1, kTime5 };
    struct Case {
        const char* what;
        Time time;
        IZorBase* portParams; // the key is written only when this is set
        IZorBase* results;
        bool withShowIndex;
        // A non-zero failSite is the expected error site; the loading cases instead give the time
        // and parameters they must yield.
        uint64_t failSite; // 0: loads
        uint64_t loadedTime = 0;
        std::vector<double> loadedParams = {};
    };
    // A time that is absent, 0 or 1 loads as 2, unlike construction, which gives 4; 5 is kept.
    // ParamsOf lists exposure first, so the stored 3.0, 0.5, 0.7, 0.25 read back as 0.7, 3.0, 0.5,
    // 0.25. A bag with no parameters loads with none rather than the defaults. A wrong-kind object
    // under either object key fails with bad data.
    const Case cases[] = {
        {"no optimization time", kNoTime, params->AsBase(), nullptr, false, 0, 2, {0.7, 3.0, 0.5, 0.25}},
        {"optimization time 0", kTime0, params->AsBase(), nullptr, true, 0, 2, {0.7, 3.0, 0.5, 0.25}},
        {"optimization time 1", kTime1, params->AsBase(), nullptr, true, 0, 2, {0.7, 3.0, 0.5, 0.25}},
        {"no parameters", kTime5, nullptr, nullptr, true, 0, 5, {}},
        {"parameters of another kind", kTime5, text.Get(), nullptr, true, 0x6144f7231044cbb4},
        {"results of another kind", kTime5, params->AsBase(), text.Get(), true, 0xbed159f147221be2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XZorCompatibleParams bag;
        if (c.time != kNoTime)
            bag.SetUnsigned(kQmdeModellingOptimizationTimeKey, c.time == kTime0 ? 0 : c.time == kTime1 ? 1 : 5);
        if (c.portParams)
            bag.Objects()->Set(kQmdeModellingPortParamsKey, c.portParams);
        if (c.results)
            bag.Objects()->Set(kQmdeModellingResultsKey, c.results);
        if (c.withShowIndex)
            bag.SetBool(kQmdeModellingShowIndexKey, false);
        ZorTraceCapture traces;
        CZorPtr<IZorUiExpTreeNode> node;
        // The record has label, id, two null links and the bag, the same five elements BagOf steps
        // through.
        const auto rc = ReadElements(CQmdeNodeModelling::kClassId, {label, id, null, null, BagRecord(bag)},
                                     registry.Get(), node);
        if (c.failSite != 0) {
            EXPECT_TRUE(FailedWith(rc, c.failSite, ZorErrBadData, 0)) << ZorRcTextUtf8(rc);
            EXPECT_FALSE(node);
            continue;
        }
        ASSERT_FALSE(rc) << ZorRcTextUtf8(rc);
        const auto strategy = Strategy(node);
        ASSERT_TRUE(strategy);
        EXPECT_EQ(strategy->GetOptimizationTime(), c.loadedTime);
        EXPECT_EQ(ParamsOf(strategy.Get()), c.loadedParams);
        // The bag only ever writes the flag as false, so a present key means false and an absent
        // one means true.
        EXPECT_EQ(strategy->GetShowIndexPerformance(), !c.withShowIndex) << "absent flag reads true";
        // No seed key is written in any case, so the seed reads 0.
        EXPECT_EQ(strategy->GetSeed(), 0u);
    }
}

TEST_F(StrategyNodeTest, RecordsWithoutBagOrWithAnotherObjectThere)
{
    const auto registry = StrategyRegistry();
    const ByteVector id = RecordOf(IdBlock({1, 2, 3, 4, 5, 6, 7, 8}).Get());
    const ByteVector label = RecordOf(XZorString::Of(u"S").Get());
    const ByteVector null = Bytes().Null().bytes;

    CZorPtr<IZorUiExpTreeNode> node;
    // A null fifth element means no bag at all. That record loads and keeps every constructor
    // default, unlike a bag that merely lacks keys.
    ASSERT_FALSE(ReadElements(CQmdeNodeModelling::kClassId, {label, id, null, null, null}, registry.Get(), node));
    const auto strategy = Strategy(node);
    EXPECT_EQ(strategy->GetOptimizationTime(), 4u) << "no bag keeps the defaults";
    EXPECT_EQ(ParamsOf(strategy.Get()), kDefaultParams);
    EXPECT_TRUE(strategy->GetShowIndexPerformance());

    struct Case {
        const char* what;
        std::vector<ByteVector> elements;
        uint64_t site;
        uint64_t errorId;
        bool firstHand;
    };
    // A string where the bag belongs is rejected by the node itself, so both site and error id are
    // checked. The unreadable bag and the damaged base fail further down, so only the outermost
    // site in rc is checked.
    const Case cases[] = {
        {"a string for the bag", {label, id, null, null, RecordOf(XZorString::Of(u"x").Get())}, 0xdb334489ad8cb670,
         ZorErrBadData, true},
        {"an unreadable bag", {label, id, null, null, Bytes().U64(0x0123456789abcdef).bytes}, 0x27ce85b8080c568f, 0,
         false},
        {"a damaged base record", {Bytes().Integer(5).bytes}, 0xabea1e5d1031a9d1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZorTraceCapture traces;
        CZorPtr<IZorUiExpTreeNode> failed;
        const auto rc = ReadElements(CQmdeNodeModelling::kClassId, c.elements, registry.Get(), failed);
        if (c.firstHand)
            EXPECT_TRUE(FailedWith(rc, c.site, c.errorId, 0)) << ZorRcTextUtf8(rc);
        else
            EXPECT_EQ(ZorRcOuterSite(rc), c.site) << ZorRcTextUtf8(rc);
        EXPECT_FALSE(failed);
    }
}

TEST_F(StrategyNodeTest, SwappingResultsHandsOutThePreviousOnes)
{
    const auto node = ZorNew<CQmdeNodeModelling>(nullptr, nullptr, 0, nullptr, 4, nullptr, true, 0);
    const auto first = ZorNew<CQmrtProjectData>(1, false, nullptr, nullptr);
    CZorPtr<IQmrtProjectResults> previous;
    // The first swap into an empty node hands back null, and afterwards the node holds exactly the
    // object passed.
    node->SwapProjectResults(first->AsBase(), &previous);
    EXPECT_FALSE(previous);
    CZorPtr<IQmrtProjectResults> held;
    node->GetProjectResults(held);
    EXPECT_EQ(held.Get(), static_cast<IQmrtProjectResults*>(first.Get()));

    // A string is not results, so it clears the node; the previous results still come back.
    node->SwapProjectResults(XZorString::Of(u"no results").Get(), &previous);
    EXPECT_EQ(previous.Get(), static_cast<IQmrtProjectResults*>(first.Get()));
    node->GetProjectResults(held);
    EXPECT_FALSE(held);

    // A null out pointer is accepted, so results can be set or cleared without taking the old
    // ones.
    node->SwapProjectResults(first->AsBase(), nullptr);
    node->SwapProjectResults(nullptr, nullptr);
    node->GetProjectResults(held);
    EXPECT_FALSE(held);
}

TEST_F(StrategyNodeTest, KeyPointerFindsOnlyStrategies)
{
    CZorPtr<IZorStnStorage> storage;
    ZorStnCreateStorage(storage);
    CZorPtr<IZorStnKey> key;
    ASSERT_FALSE(storage->NewKey(key));
    CZorPtr<IQmdeNodeModelling> found;
    const auto node = ZorNew<CQmdeNodeModelling>(nullptr, nullptr, 0, nullptr, 4, nullptr, true, 0);
    // A key holding the strategy node yields it through the typed key pointer.
    ASSERT_FALSE(key->SetObject(static_cast<IZorUiExpTreeNode*>(node.Get())));
    CZorStxKeyPointer<IQmdeNodeModelling>::Get(key.Get(), found);
    EXPECT_EQ(found.Get(), static_cast<IQmdeNodeModelling*>(node.Get()));

    ZorTraceCapture traces;
    // A key holding another kind of object yields null and leaves at least one trace. A null key
    // also clears the out pointer, which is preset to the node to show it gets overwritten.
    ASSERT_FALSE(key->SetObject(XZorString::Of(u"x").Get()));
    CZorStxKeyPointer<IQmdeNodeModelling>::Get(key.Get(), found);
    EXPECT_FALSE(found);
    found = node;
    CZorStxKeyPointer<IQmdeNodeModelling>::Get(nullptr, found);
    EXPECT_FALSE(found);
    EXPECT_GE(traces.Count(), 1u);
    // Clearing the storage releases the node its key holds before the leak-checked fixture ends.
    storage->Clear();
}

TEST_F(StrategyNodeTest, AFailingWriteNamesTheBaseRecordOrTheBag)
{
    const auto results = ZorNew<CQmrtProjectData>(1, false, IdBlock({1, 2}).Get(), XZorString::Of(u"S").Get());
    const auto node = ZorNew<CQmdeNodeModelling>(nullptr, nullptr, 0, nullptr, 4, results->AsBase(), true, 0);
    const auto base = ZorNew<CZorFakeDataStream>();
    // Writing the base part alone counts how many values it emits. A failure starting below that
    // count must report the base-record site, and one at or after it the bag site.
    ASSERT_FALSE(node->WriteBase(*base));
    const size_t baseWrites = base->Values().size();
    const auto whole = ZorNew<CZorFakeDataStream>();
    ASSERT_FALSE(node->Serialize(*whole));
    // Each pass fails the stream from one later value onward, so every write in the record fails
    // once, and each must report file I/O as its error.
    for (size_t from = 0; from < whole->Values().size(); ++from) {
        SCOPED_TRACE(from);
        const auto stream = ZorNew<CZorFakeDataStream>();
        stream->FailWritesFrom(from);
        const auto rc = node->Serialize(*stream);
        EXPECT_TRUE(FailedAt(rc, from < baseWrites ? 0x86daa6df516d8fe3 : 0x8aef133b2e372fcd, ZorErrFileIo))
            << ZorRcTextUtf8(rc);
    }
}
