/*
 * Tests the stored form of the model node and of its iteration configuration. The configuration
 * writes its count into a compatible-params bag and loads it back. Configurations compare and hash
 * by count. A model input writes its elements in a fixed order. A new model stores a fixed set of
 * bag keys, and bags with missing, empty or wrongly typed entries either load with fallbacks or
 * fail at a site of their own. Every read goes through one registry of the two model classes and
 * the runtime's run-result classes. The node's images and its results swap are also checked.
 */
#include "client/runtime/Input/AtomicModel/AtomicData.h"
#include "client/runtime/Input/RuntimeClasses.h"
#include "core/common/Object/Comparable.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Sets/Map/ObjectMap.h"
#include "core/common/Values/CompatibleParams/CompatibleParamsBuilder.h"
#include "core/common/Values/Integers.h"
#include "desktop/Nodes/Model/AtomicConfig.h"
#include "desktop/Nodes/Model/AtomicInput.h"
#include "desktop/Nodes/Model/ModelNode.h"
#include "desktop/tests/StrategyRecords.h"
#include "math/ac/Interface/SourceFactory/StdSourceFactory/AcStdSourceFactory.h"

#include "testing/LeakCheck.h"
#include "testing/RcCheck.h"
#include "testing/Strings.h"
#include "testing/TraceCapture.h"
#include "testing/runtime/InputRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

using namespace qmde_test;
using zor_binstd_test::ByteVector;
using zor_binstd_test::Bytes;

namespace {

class ModelRecordsTest : public ZorLeakCheckTest {};

// The bag key the configuration stores its count under, as the first test reads it back.
constexpr uint64_t kIterationsKey = 0x9095023074062c94;

// The model's two stored classes with the runtime's run results.
CZorPtr<IZorIntegerMap> ModelRegistry()
{
    return RunRecordRegistry<CQmdeNodeModel, CQmdeAtomicConfig>();
}

// Reads one object from the bytes through the registry and hands it back as a bag. The result is
// null when the object read is not a bag, and a failed read is flagged as a test failure.
CZorPtr<IZorCompatibleParams> BagOf(const ByteVector& bytes, IZorIntegerMap* registry)
{
    CZorPtr<IZorBase> object;
    EXPECT_FALSE(zor_binstd_test::ReaderOver(bytes)->ReadObject(registry, object));
    return CZorPtr<IZorCompatibleParams>::Query(object);
}

// Fills a bag, writes it and returns its bytes, for use as a record body or as the bag element of
// a model record.
ByteVector BagBytes(const std::function<void(XZorCompatibleParams&)>& fill)
{
    XZorCompatibleParams bag;
    fill(bag);
    zor_binstd_test::Writer writer;
    EXPECT_FALSE(bag.Write(writer.Out()));
    return writer.Bytes();
}

// Whether the key of the kind is present with an empty entry.
bool HasEmptyEntry(IZorCompatibleParams* bag, CZorCompatibleParams::Map kind, uint64_t key)
{
    // A null map means the bag holds no key of that kind at all.
    IZorIntegerMap* map = CZorCompatibleParams::FromObject(bag)->GetMap(kind);
    if (!map)
        return false;
    CZorPtr<IZorBase> value;
    bool found = false;
    // found separates an absent key from one present with an empty value; only the latter counts.
    // The first test expects a count of 0 to be written this way.
    map->Get(value, key, &found);
    return found && !value;
}

CZorPtr<IQmrtAtomicConfig> Config(uint64_t iterations)
{
    return CZorPtr<IQmrtAtomicConfig>(ZorNew<CQmdeAtomicConfig>(iterations).Get());
}

// A model with only a label: no id, results, maps or configuration, volatility 0.2 and the show
// flag on. Its count still reads as 100, as the last test shows.
CZorPtr<IQmdeNodeModel> NewModel(const char16_t* label)
{
    const auto node = ZorNew<CQmdeNodeModel>(nullptr, XZorString::Of(label).Get(), nullptr, 0.2, nullptr, nullptr,
                                             nullptr, nullptr, nullptr, true, nullptr, 0);
    return CZorPtr<IQmdeNodeModel>(node.Get());
}

// All ones stands for "no configuration", so a model without one fails any count check below
// except one expecting that value.
uint64_t Iterations(IQmdeNodeModel* model)
{
    CZorPtr<IQmrtAtomicConfig> config;
    model->GetConfig(config);
    return config ? config->GetMaxDiscreteIterations() : ~uint64_t{0};
}

// Results of a model "M" in a project of two solutions, as a run starts them.
CZorPtr<CQmrtAtomicData> StoredResults()
{
    // The key, identity and source factory are fixed, so the node that keeps these results can be
    // compared with the one read back.
    QmrtTestAtomicFields model;
    model.modelKey.QueryFrom(IdBlock({1, 2, 3, 4, 5, 6, 7, 8}));
    model.sourceIdentity.QueryFrom(IdBlock({9, 9, 9, 9, 9, 9, 9, 9}));
    model.sources.QueryFrom(ZorNew<CZorAcStdSourceFactory>(u"M")->AsBase());
    XZorArray::Builder b;
    XZorArray::New(b);
    XZorArray::Append(b, ZorNew<CQmrtTestAtomicInput>(std::move(model))->AsBase());
    QmrtTestProjectFields project;
    XZorArray::Freeze(b, project.atomicInputs);
    project.config.QueryFrom(ZorNew<CQmrtProjectConfig>(2, nullptr, 1)->AsBase());
    const auto input = ZorNew<CQmrtTestProjectInput>(std::move(project));
    // Made as a run starts it: no solution has points or is completed.
    return ZorNew<CQmrtAtomicData>(static_cast<IQmrtProjectInput*>(input.Get()), 0);
}

} // namespace

TEST_F(ModelRecordsTest, ConfigurationKeepsItsCountInOneBagEntry)
{
    const auto registry = ModelRegistry();
    // Zero, a middle value and the largest count, so the empty-entry case and the top of the range
    // are both covered.
    for (const uint64_t iterations : {uint64_t{0}, uint64_t{100}, ~uint64_t{0}}) {
        SCOPED_TRACE(iterations);
        zor_binstd_test::Writer writer;
        ASSERT_FALSE(CZorPtr<IZorDataStreamable>::Query(Config(iterations))->Serialize(writer.Out()));
        const auto bag = BagOf(writer.Bytes(), registry.Get());
        ASSERT_TRUE(bag);
        // Starts at 1, so a lookup that leaves the value untouched cannot pass for a stored 0.
        uint64_t stored = 1;
        EXPECT_TRUE(bag->GetUnsigned(kIterationsKey, &stored));
        EXPECT_EQ(stored, iterations);
        EXPECT_EQ(HasEmptyEntry(bag.Get(), CZorCompatibleParams::kUnsigned, kIterationsKey), iterations == 0);

        CZorPtr<IZorBase> back;
        // The full record, class id included, must also read back through the registry to the same
        // count.
        ASSERT_FALSE(zor_binstd_test::ReaderOver(RecordOf(Config(iterations).Get()))->ReadObject(registry.Get(), back));
        EXPECT_EQ(CZorPtr<IQmrtAtomicConfig>::Query(back)->GetMaxDiscreteIterations(), iterations);
    }
}

TEST_F(ModelRecordsTest, ConfigurationLoadTakesANullBagAsZeroAndRefusesOtherObjects)
{
    const auto registry = ModelRegistry();
    struct Row {
        const char* what;
        ByteVector body;
        bool loads;
        uint64_t iterations = 0;
    };
    // A null bag and a bag without the key both load as a count of 0. A bag with 7 loads 7. A bare
    // integer in the bag's place is refused.
    const Row rows[] = {
        {"null bag", Bytes().Null().bytes, true},
        {"bag without the key", BagBytes([](XZorCompatibleParams&) {}), true},
        {"bag with 7", BagBytes([](XZorCompatibleParams& b) { b.SetUnsigned(kIterationsKey, 7); }), true, 7},
        {"integer", Bytes().Integer(7).bytes, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ZorTraceCapture traces;
        // The class id comes first so the registry hands the body to the configuration's reader.
        ByteVector bytes = Bytes().U64(kQmdeAtomicConfigClassId).bytes;
        bytes.insert(bytes.end(), row.body.begin(), row.body.end());
        CZorPtr<IZorBase> back;
        const auto rc = zor_binstd_test::ReaderOver(bytes)->ReadObject(registry.Get(), back);
        if (!row.loads) {
            // Refused at the reader's own site as bad data, with no object handed out and exactly
            // one trace.
            EXPECT_TRUE(FailedWith(rc, 0x688814cc76e838c1, ZorErrBadData, 0)) << ZorRcTextUtf8(rc);
            EXPECT_FALSE(back);
            EXPECT_EQ(traces.Count(), 1u);
            continue;
        }
        ASSERT_FALSE(rc) << ZorRcTextUtf8(rc);
        EXPECT_EQ(CZorPtr<IQmrtAtomicConfig>::Query(back)->GetMaxDiscreteIterations(), row.iterations);
    }
}

TEST_F(ModelRecordsTest, ConfigurationsCompareByCountAndOtherClassesByClassId)
{
    const auto hundred = Config(100);
    EXPECT_EQ(ZorComparable::Compare(hundred.Get(), Config(100).Get()), 0);
    EXPECT_EQ(ZorComparable::Compare(Config(99).Get(), hundred.Get()), -1);
    EXPECT_EQ(ZorComparable::Compare(hundred.Get(), Config(99).Get()), 1);
    // Counts compare as unsigned: 0 orders before all ones.
    EXPECT_EQ(ZorComparable::Compare(Config(0).Get(), Config(~uint64_t{0}).Get()), -1);

    // Asked directly, a configuration orders an object of another class as
    // the class ids do, and says so in the trace.
    ZorTraceCapture traces;
    const auto integer = ZorNew<CZorInteger>(100);
    auto comparable = CZorPtr<IZorComparable>::Query(hundred);
    // Asked directly with an object of another class, the configuration orders it by class id, as
    // an unsigned comparison of the two ids.
    const int64_t order = comparable->Compare(CZorPtr<IZorClassId>::Query(integer).Get());
    EXPECT_EQ(order, ZorComparable::CompareUnsigned(kQmdeAtomicConfigClassId, CZorInteger::kClassId));
    EXPECT_EQ(traces.Count(), 1u);

    // The hash is the class id plus the count. With all ones as the count, the unsigned sum wraps
    // to one below the class id.
    EXPECT_EQ(ZorComparable::Hash(hundred.Get()), kQmdeAtomicConfigClassId + 100);
    EXPECT_EQ(ZorComparable::Hash(Config(~uint64_t{0}).Get()), kQmdeAtomicConfigClassId - 1);
}

TEST_F(ModelRecordsTest, ModelInputIsWrittenInSevenStepsWithoutPreviousResultsAsNull)
{
    const auto registry = ModelRegistry();
    const auto key = IdBlock({1, 2, 3, 4, 5, 6, 7, 8});
    const auto identity = IdBlock({9, 9, 9, 9, 9, 9, 9, 9});
    const auto sources = ZorNew<CZorAcStdSourceFactory>(u"Model1");
    const auto config = Config(100);
    // Both modes write the same elements; only the mode byte differs.
    for (const uint8_t mode : {uint8_t{0}, uint8_t{1}}) {
        SCOPED_TRACE(mode);
        const auto input = ZorNew<CQmdeAtomicInput>(key.Get(), config.Get(),
                                                    static_cast<IZorAcStdSourceFactory*>(sources.Get()), nullptr,
                                                    identity.Get(), mode);
        zor_binstd_test::Writer writer;
        ASSERT_FALSE(input->Serialize(writer.Out()));
        const auto in = zor_binstd_test::ReaderOver(writer.Bytes());
        CZorPtr<IZorBase> object;
        ASSERT_FALSE(in->ReadObject(registry.Get(), object));
        // The order read back is the key, the configuration, the source factory, a bare null class
        // id for the absent previous results, the identity, the mode and then the bag.
        EXPECT_EQ(ZorComparable::Compare(object.Get(), key.Get()), 0);
        ASSERT_FALSE(in->ReadObject(registry.Get(), object));
        EXPECT_EQ(ZorComparable::Compare(object.Get(), config.Get()), 0);
        ASSERT_FALSE(in->ReadObject(registry.Get(), object));
        EXPECT_TRUE(CZorPtr<IZorAcStdSourceFactory>::Query(object));
        uint64_t previous = 0;
        // Absent previous results leave no object, only the null class id, so it is read as a
        // plain integer.
        ASSERT_FALSE(in->ReadUInteger(previous));
        EXPECT_EQ(previous, ZorClassIdNull);
        ASSERT_FALSE(in->ReadObject(registry.Get(), object));
        EXPECT_EQ(ZorComparable::Compare(object.Get(), identity.Get()), 0);
        uint64_t modeByte = 0;
        // This reads a whole word, so only its low byte is the mode; the bytes after it belong to
        // the next element.
        ASSERT_FALSE(in->ReadUInteger(modeByte));
        // The mode's bool byte is followed by the bag's class id.
        EXPECT_EQ(modeByte & 0xff, mode ? 0xB5u : 0x5Au);

        // The input's getters hand back what it was built with: the same key words, no previous
        // results and the mode as its run flag.
        CZorPtr<IZorBlockInteger> block;
        input->GetModelKey(block);
        EXPECT_EQ(Words(block.Get()), Words(CZorPtr<IZorBlockInteger>::Query(key).Get()));
        CZorPtr<IQmrtAtomicResults> results;
        input->GetPreviousResults(results);
        EXPECT_FALSE(results);
        EXPECT_EQ(input->GetRunFlag(), mode);
    }
}

TEST_F(ModelRecordsTest, NewModelStoresAllElevenKeysAndReadsBackItsValues)
{
    const auto registry = ModelRegistry();
    const auto model = NewModel(u"Model1");
    const ByteVector bytes = RecordOf(model.Get());

    // The bag is the last element of the record, after the base's four.
    const auto in = zor_binstd_test::ReaderOver(bytes);
    uint64_t classId = 0;
    ASSERT_FALSE(in->ReadUInteger(classId));
    EXPECT_EQ(classId, kQmdeNodeModelClassId);
    CZorPtr<IZorBase> object;
    // The first four elements belong to the base; the fifth read leaves the bag in object.
    for (int element = 0; element < 5; ++element)
        ASSERT_FALSE(in->ReadObject(registry.Get(), object));
    const auto bag = CZorPtr<IZorCompatibleParams>::Query(object);
    ASSERT_TRUE(bag);
    // Each kind of key comes as a block of words. Sorting makes the checks independent of the
    // order the bag keeps them in. The counts are two bools, one unsigned, one real, one string
    // and six objects: eleven keys.
    CZorPtr<IZorBlockInteger> bools, integers, unsignedKeys, reals, strings, objects;
    bag->GetKeys(&bools, &integers, &unsignedKeys, &reals, &strings, &objects);
    const auto sorted = [](IZorBlockInteger* block) {
        std::vector<uint64_t> words = Words(block);
        std::sort(words.begin(), words.end());
        return words;
    };
    EXPECT_EQ(sorted(bools.Get()), (std::vector<uint64_t>{0x1aaf3dbc9af083dc, 0x452f62fe10926f31}));
    EXPECT_TRUE(sorted(integers.Get()).empty());
    EXPECT_EQ(sorted(unsignedKeys.Get()), (std::vector<uint64_t>{0x16baa5ea47c46c83}));
    EXPECT_EQ(sorted(reals.Get()), (std::vector<uint64_t>{0xe88a2a132cc0eb7d}));
    EXPECT_EQ(sorted(strings.Get()), (std::vector<uint64_t>{0x568ca34adc1920f9}));
    EXPECT_EQ(sorted(objects.Get()), (std::vector<uint64_t>{0x22c2e1f0ea27ed97, 0x32ed91099cb765a5,
                                                            0x3809273ffa0d706d, 0x4427c617df4dc748,
                                                            0x4a6d291775ee5920, 0xddbe63a986ffb6d1}));
    // The general flag is stored inverted: a new model writes an empty bool.
    EXPECT_TRUE(HasEmptyEntry(bag.Get(), CZorCompatibleParams::kBools, 0x1aaf3dbc9af083dc));

    // Read back, the new model's values survive. The inverted flag loads as on, volatility stays
    // 0.2, the count without a configuration is 100, the symbol is an empty string rather than
    // null, and the id matches the one the original carries.
    CZorPtr<IZorUiExpTreeNode> node;
    ASSERT_FALSE(ReadNode(bytes, registry.Get(), node));
    const auto back = CZorPtr<IQmdeNodeModel>::Query(node);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->GetGeneralFlag());
    EXPECT_TRUE(back->GetShowIndexPerformance());
    EXPECT_EQ(back->GetSelfTestVolatility(), 0.2);
    EXPECT_EQ(Iterations(back.Get()), 100u);
    CZorPtr<IZorString> symbol;
    back->GetGraphSymbol(symbol);
    ASSERT_TRUE(symbol);
    EXPECT_EQ(ZorTestText(symbol), u"");
    CZorPtr<IZorString> label;
    node->GetText(label);
    EXPECT_EQ(ZorTestText(label), u"Model1");
    EXPECT_EQ(IdOf(node.Get()), IdOf(CZorPtr<IZorUiExpTreeNode>::Query(model).Get()));
}

TEST_F(ModelRecordsTest, EveryFieldSurvivesTheRoundTrip)
{
    const auto registry = ModelRegistry();
    XZorObjectMap::Builder b;
    XZorObjectMap::New(b);
    b->Set(XZorString::Of(u"n").Get(), ZorNew<CZorInteger>(3)->AsBase());
    CZorPtr<IZorObjectMap> map;
    XZorObjectMap::Freeze(b, map);
    const auto results = StoredResults();
    // Every field is set away from what NewModel gives, so each one read back proves it was
    // written. The same map stands in for all four value maps.
    const auto model = ZorNew<CQmdeNodeModel>(IdBlock({1, 2, 3, 4, 5, 6, 7, 8}).Get(), XZorString::Of(u"M").Get(),
                                              static_cast<IQmrtAtomicResults*>(results.Get()), 0.35, map.Get(),
                                              map.Get(), map.Get(), map.Get(), Config(250).Get(), false,
                                              XZorString::Of(u"IBM").Get(), 5);
    CZorPtr<IZorUiExpTreeNode> node;
    const auto rc = ReadNode(RecordOf(static_cast<IQmdeNodeModel*>(model.Get())), registry.Get(), node);
    ASSERT_FALSE(rc) << ZorRcTextUtf8(rc);
    const auto back = CZorPtr<IQmdeNodeModel>::Query(node);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetSelfTestVolatility(), 0.35);
    EXPECT_FALSE(back->GetShowIndexPerformance());
    EXPECT_EQ(back->GetSelectedTab(), 5u);
    EXPECT_EQ(Iterations(back.Get()), 250u);
    CZorPtr<IZorString> symbol;
    back->GetGraphSymbol(symbol);
    EXPECT_EQ(ZorTestText(symbol), u"IBM");
    CZorPtr<IZorObjectMap> maps[4];
    back->GetSelfTestValues(maps[0], maps[1]);
    back->GetGraphValues(maps[2], maps[3]);
    for (const auto& each : maps)
        EXPECT_EQ(ZorComparable::Compare(each.Get(), map.Get()), 0);
    CZorPtr<IQmrtAtomicResults> held;
    // GetResults returns a failure code, so false means success; the results must also be held.
    EXPECT_FALSE(back->GetResults(held));
    EXPECT_TRUE(held);
    EXPECT_EQ(IdOf(node.Get()), (std::vector<uint64_t>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(ModelRecordsTest, StoredBagsLoadByTheirKeysRules)
{
    const auto registry = ModelRegistry();
    const ByteVector label = RecordOf(XZorString::Of(u"M").Get());
    const ByteVector id = RecordOf(IdBlock({1, 2, 3, 4, 5, 6, 7, 8}).Get());
    const ByteVector null = Bytes().Null().bytes;
    const auto text = XZorString::Of(u"x");
    using Fill = std::function<void(XZorCompatibleParams&)>;
    // Puts a string under an object key where the reader expects another kind of object.
    const auto objectUnder = [&](uint64_t key) -> Fill {
        return [key, text](XZorCompatibleParams& b) { b.Objects()->Set(key, text.Get()); };
    };

    struct Row {
        const char* what;
        ByteVector bag;
        // 0: loads; else the site of the first-hand failure.
        uint64_t failureSite = 0;
        bool general = true;
        bool showIndex = true;
        double volatility = 0.0;
        uint64_t iterations = 100;
    };
    // An empty bag loads with volatility 0.0, while a null bag object loads it as 0.2, as a new
    // model has it. The stored general bool is inverted: true loads as off. An empty configuration
    // entry falls back to 100. Each wrongly typed object entry, and an integer in place of the
    // bag, fails at its own site.
    const Row rows[] = {
        {"empty bag", BagBytes([](XZorCompatibleParams&) {})},
        {"null bag object", null, 0, true, true, 0.2},
        {"show index stored false", BagBytes([](XZorCompatibleParams& b) { b.SetBool(0x452f62fe10926f31, false); }),
         0, true, false},
        {"general flag stored off",
         BagBytes([](XZorCompatibleParams& b) { b.SetBool(0x1aaf3dbc9af083dc, true); }), 0, false},
        {"volatility stored 0", BagBytes([](XZorCompatibleParams& b) { b.SetReal(0xe88a2a132cc0eb7d, 0.0); })},
        {"empty configuration entry",
         BagBytes([](XZorCompatibleParams& b) { b.Objects()->Set(0x22c2e1f0ea27ed97, nullptr); })},
        {"configuration of 3",
         BagBytes([](XZorCompatibleParams& b) { b.Objects()->Set(0x22c2e1f0ea27ed97, Config(3).Get()); }), 0, true,
         true, 0.0, 3},
        {"no bag", Bytes().Integer(1).bytes, 0xea158731b06c14cf},
        {"self-test discrete values not a map", BagBytes(objectUnder(0x32ed91099cb765a5)), 0x80402aabf94410a7},
        {"self-test real values not a map", BagBytes(objectUnder(0x3809273ffa0d706d)), 0x6c80059cd23e268b},
        {"graph discrete values not a map", BagBytes(objectUnder(0x4a6d291775ee5920)), 0x85a57fa32076b40},
        {"graph real values not a map", BagBytes(objectUnder(0xddbe63a986ffb6d1)), 0x23c940595b111606},
        {"configuration of another kind", BagBytes(objectUnder(0x22c2e1f0ea27ed97)), 0xe601c86534bfaf48},
        {"results of another kind", BagBytes(objectUnder(0x4427c617df4dc748)), 0xbaf5351b519af2b4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ZorTraceCapture traces;
        CZorPtr<IZorUiExpTreeNode> node;
        // The elements are the label, the id, two nulls and then the bag under test, matching the
        // five that follow the class id in a model record.
        const auto rc = ReadElements(kQmdeNodeModelClassId, {label, id, null, null, row.bag}, registry.Get(), node);
        if (row.failureSite != 0) {
            EXPECT_TRUE(FailedWith(rc, row.failureSite, ZorErrBadData, 0)) << ZorRcTextUtf8(rc);
            EXPECT_FALSE(node);
            continue;
        }
        ASSERT_FALSE(rc) << ZorRcTextUtf8(rc);
        const auto model = CZorPtr<IQmdeNodeModel>::Query(node);
        ASSERT_TRUE(model);
        EXPECT_EQ(model->GetGeneralFlag(), row.general);
        EXPECT_EQ(model->GetShowIndexPerformance(), row.showIndex);
        EXPECT_EQ(model->GetSelfTestVolatility(), row.volatility);
        EXPECT_EQ(Iterations(model.Get()), row.iterations);
        CZorPtr<IZorString> symbol;
        model->GetGraphSymbol(symbol);
        // Without a string entry the symbol stays null, unlike a new model's empty string.
        EXPECT_FALSE(symbol);
    }
}

TEST_F(ModelRecordsTest, ImagesAndResultsSwap)
{
    const auto model = NewModel(u"M");
    const auto item = CZorPtr<IZorUiExpTreeNode>::Query(model);
    // States 2 and 3 share one image and states 0 and 1 share another.
    EXPECT_EQ(item->GetImage(2), 0x4043600de078d7b7u);
    EXPECT_EQ(item->GetImage(3), 0x4043600de078d7b7u);
    EXPECT_EQ(item->GetImage(0), 0x34fa2fef1bb86b22u);
    EXPECT_EQ(item->GetImage(1), 0x34fa2fef1bb86b22u);
    EXPECT_EQ(Iterations(model.Get()), 100u);

    const auto first = ZorNew<CQmrtAtomicData>();
    // The first results are held first, so the next swap has something to hand back.
    model->SwapResults(static_cast<IQmrtAtomicResults*>(first.Get()), nullptr);
    CZorPtr<IQmrtAtomicResults> previous;
    // Anything that is no results empties the field and still hands out
    // what was held.
    model->SwapResults(XZorString::Of(u"x").Get(), &previous);
    EXPECT_TRUE(ZorComparable::IsSame(previous.Get(), static_cast<IQmrtAtomicResults*>(first.Get())));
    CZorPtr<IQmrtAtomicResults> held;
    EXPECT_FALSE(model->GetResults(held));
    EXPECT_FALSE(held);
}
