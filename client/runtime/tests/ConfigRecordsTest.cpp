/*
 * Round-trips the project configuration, its portfolio parameters and the trading configuration
 * through the record streams. It pins down the bytes each record writes, the site that each failed
 * write or read reports, and the order and hash the comparison helpers give each record. Records
 * are written with the support helpers and read back through registry_, which maps the class ids
 * found in the stream to record classes. Streams assembled field by field show how the reader
 * treats objects of the wrong kind and null objects.
 */
#include "client/runtime/Input/Config/PortParams.h"
#include "client/runtime/Input/Config/ProjectConfig.h"
#include "client/runtime/Input/Config/TradingConfig.h"
#include "client/runtime/Input/Config/TransactionCost.h"
#include "client/runtime/Port/SymbolPortItem.h"
#include "client/runtime/tests/RecordSupport.h"
#include "core/common/Object/Comparable.h"
#include "core/common/ReturnCode/ErrorIds.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Values/Blocks/BlockInterfaces.h"
#include "core/common/Values/CompatibleParams/CompatibleParamsBuilder.h"
#include "testing/LeakCheck.h"
#include "testing/RcCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using namespace qmrt_record_test;

class ConfigRecordsTest : public ZorLeakCheckTest {
protected:
    // The readers in this fixture look up class ids in this map, so it lists the two record
    // classes whose objects appear in the written streams.
    CZorPtr<IZorIntegerMap> registry_ = Registry<CQmrtPortParams, CQmrtProjectConfig>();

    // The helper takes the seed last, while the constructor takes solutions, params, seed. Params
    // defaults to null, so a config can be built with no parameters object.
    static CZorPtr<CQmrtProjectConfig> Config(uint64_t solutions, uint64_t seed, IZorBase* params = nullptr)
    {
        return ZorNew<CQmrtProjectConfig>(solutions, params, seed);
    }

    // Checks three things: the record survives a write and read, the read object compares equal to
    // the original (Compare gives 0), and both hash alike. These are EXPECTs, so a failed round
    // trip still reaches the query. Callers ASSERT the returned pointer before using it.
    template <class I>
    CZorPtr<I> RoundTrip(IZorBase* record)
    {
        CZorPtr<IZorBase> read;
        EXPECT_TRUE(RoundTrips(record, registry_.Get(), read));
        EXPECT_EQ(ZorComparable::Compare(read.Get(), record), 0);
        EXPECT_EQ(ZorComparable::Hash(read.Get()), ZorComparable::Hash(record));
        return CZorPtr<I>::Query(read);
    }
};

TEST_F(ConfigRecordsTest, ProjectConfigRoundTripsWithItsParameters)
{
    const auto params = ZorNew<CQmrtPortParams>(1.5, 0.5, 0.3, 0.25);
    const auto config = Config(9, 77, params->AsBase());
    const auto read = RoundTrip<IQmrtProjectConfig>(config->AsBase());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetSolutionsPerModel(), 9u);
    EXPECT_EQ(read->GetSeed(), 77u);
    CZorPtr<IQmrtPortParams> readParams;
    read->GetPortParams(readParams);
    ASSERT_TRUE(readParams);
    EXPECT_EQ(readParams->GetMaxMargin(), 1.5);
    EXPECT_EQ(readParams->GetMaxShort(), 0.5);
    EXPECT_EQ(readParams->GetExposure(), 0.3);
    EXPECT_EQ(readParams->GetMaxBorrow(), 0.25);
    // A config with no parameters object and seed 1 must also round-trip and compare equal.
    EXPECT_TRUE(RoundTrip<IQmrtProjectConfig>(Config(3, 1)->AsBase()));
}

TEST_F(ConfigRecordsTest, SeedZeroIsStoredAsAKeyWithoutValue)
{
    // The layout read here is class id, solutions count, parameters object, then a
    // compatible-parameters bag. Each read returns a null code on success, hence ASSERT_FALSE.
    // With no parameters passed, the third element reads as a null object.
    const auto in = ReaderOver(Written(Config(3, 0)->AsBase()));
    uint64_t value = 0;
    ASSERT_FALSE(in->ReadUInteger(value));
    EXPECT_EQ(value, CQmrtProjectConfig::kClassId);
    ASSERT_FALSE(in->ReadUInteger(value));
    EXPECT_EQ(value, 3u);
    CZorPtr<IZorBase> object;
    ASSERT_FALSE(in->ReadObject(registry_.Get(), object));
    EXPECT_FALSE(object);
    ASSERT_FALSE(in->ReadObject(registry_.Get(), object));
    const auto* bag = CZorCompatibleParams::FromObject(object.Get());
    ASSERT_TRUE(bag);
    ASSERT_TRUE(bag->GetMap(CZorCompatibleParams::kUnsigned));
    bool found = false;
    CZorPtr<IZorBase> seed;
    // The seed sits in the bag's unsigned map under this key. For seed 0 the key is present (found
    // is true) but holds no object, and the round trip below turns that back into 0.
    bag->GetMap(CZorCompatibleParams::kUnsigned)->Get(seed, 0x85750d2affcb68f9, &found);
    EXPECT_TRUE(found);
    EXPECT_FALSE(seed);

    const auto read = RoundTrip<IQmrtProjectConfig>(Config(3, 0)->AsBase());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetSeed(), 0u);
}

// Each case writes the same four fields as the writer but puts an object of the wrong kind into
// one slot. The reader must fail with ZorErrBadData at that slot's site, trace once and leave read
// null.
TEST_F(ConfigRecordsTest, ReadingChecksTheObjectKinds)
{
    struct Case {
        const char* name;
        IZorBase* params;
        IZorBase* bag;
        uint64_t site;
    };
    const auto text = XZorString::Of(u"x");
    const auto params = ZorNew<CQmrtPortParams>();
    // In the second case the parameters are valid, so the read gets past them and fails on the
    // bag; that is why its site differs from the first case's.
    const std::vector<Case> cases = {
        {"string as parameters", text.Get(), nullptr, 0x5dad58da010ee4a7},
        {"string as bag", params->AsBase(), text.Get(), 0xe593a5d21c193481},
    };
    for (const auto& c : cases) {
        Writer w;
        ASSERT_FALSE(w.Out().WriteUInteger(CQmrtProjectConfig::kClassId));
        ASSERT_FALSE(w.Out().WriteUInteger(4));
        ASSERT_FALSE(w.Out().WriteObject(c.params));
        ASSERT_FALSE(w.Out().WriteObject(c.bag));
        CZorPtr<IZorBase> read;
        const ZorTraceCapture traces;  // the reader traces the rejected field
        const auto rc = ReadBack(w.Bytes(), registry_.Get(), read);
        EXPECT_TRUE(FailedWith(rc, c.site, ZorErrBadData, 0)) << c.name;
        EXPECT_EQ(traces.Count(), 1u) << c.name;
        EXPECT_FALSE(read) << c.name;
    }

    // A null bag is accepted and gives seed 0.
    Writer w;
    ASSERT_FALSE(w.Out().WriteUInteger(CQmrtProjectConfig::kClassId));
    ASSERT_FALSE(w.Out().WriteUInteger(4));
    // Both object slots are null: a missing parameters object and a missing bag are both accepted,
    // and the count 4 still comes through.
    ASSERT_FALSE(w.Out().WriteObject(nullptr));
    ASSERT_FALSE(w.Out().WriteObject(nullptr));
    CZorPtr<IZorBase> read;
    ASSERT_FALSE(ReadBack(w.Bytes(), registry_.Get(), read));
    const auto config = CZorPtr<IQmrtProjectConfig>::Query(read);
    ASSERT_TRUE(config);
    EXPECT_EQ(config->GetSeed(), 0u);
    EXPECT_EQ(config->GetSolutionsPerModel(), 4u);
}

// A failed write or read names the field it stopped at, in the stored
// order; the parameters object passes its own reader's failure on.
TEST_F(ConfigRecordsTest, ProjectConfigFailuresNameTheFieldsSites)
{
    const auto params = ZorNew<CQmrtPortParams>(1.5, 0.5, 0.3, 0.25);
    const auto config = Config(9, 77, params->AsBase());
    // Solutions per model, parameters, bag.
    const std::vector<uint64_t> writes = {0x26823bb64f2dd49b, 0x1a6a29e3a384013d, 0xb9e569018cc3ba8d};
    // Solutions per model; the parameters' class id (the stream's own
    // failure), their four reals and their bag; the bag.
    const std::vector<uint64_t> reads = {0xdfb68b485799eb62, 0,
                                         0x5cf56571626aba66, 0xa706a2937155691b,
                                         0xdb056401d850f1e3, 0x2bf7ef7e25c053f2,
                                         0x4e5f106dd44e3717, 0x39552ee644775950};
    // The read list has eight entries: solutions, the stream's own failure (0), four reals, the
    // parameters' bag and the config's bag. Adding, removing or moving a field means changing
    // these vectors at the same position.
    EXPECT_EQ(WriteFailureSites(config.Get()), writes);
    EXPECT_EQ(ReadFailureSites(config.Get(), &CQmrtProjectConfig::Load, registry_.Get()), reads);
}

// Compare and Hash both skip the seed, so configs differing only in seed (1 and 99) count as
// equal. Whatever Compare ignores, Hash must ignore too, or equal records would hash apart.
TEST_F(ConfigRecordsTest, ProjectConfigOrderIgnoresTheSeed)
{
    const auto params = ZorNew<CQmrtPortParams>();
    const auto a = Config(3, 1, params->AsBase());
    const auto b = Config(3, 99, params->AsBase());
    EXPECT_EQ(ZorComparable::Compare(a->AsBase(), b->AsBase()), 0);
    EXPECT_EQ(ZorComparable::Hash(a->AsBase()), ZorComparable::Hash(b->AsBase()));

    // Counts 2^63 apart keep the order of the counts.
    const auto one = Config(1, 1);
    // If the result were a signed difference, huge minus one = 2^63 would read as negative, and
    // the EXPECT_GT below would catch it. The counts must be compared as unsigned values.
    const auto huge = Config((uint64_t{1} << 63) + 1, 1);
    EXPECT_LT(ZorComparable::Compare(one->AsBase(), huge->AsBase()), 0);
    EXPECT_GT(ZorComparable::Compare(huge->AsBase(), one->AsBase()), 0);

    // Both configs have count 3 and differ only in exposure, 0.2 against 0.3. The parameters
    // object decides, and the one holding defaults sorts first.
    const auto other = ZorNew<CQmrtPortParams>(2.0, 1.0, 0.3, 1.0);
    EXPECT_LT(ZorComparable::Compare(a->AsBase(), Config(3, 1, other->AsBase())->AsBase()), 0);
}

// Exposure, margin, short, borrow: the first that differs decides. In each
// row a later field points the other way, so only that order passes.
TEST_F(ConfigRecordsTest, PortParamsOrderInTheStoredOrder)
{
    // In the constructor's order: margin, short, exposure, borrow.
    const auto params = [](double margin, double shortLimit, double exposure, double borrow) {
        return ZorNew<CQmrtPortParams>(margin, shortLimit, exposure, borrow);
    };
    struct Case {
        const char* name;
        CZorPtr<CQmrtPortParams> smaller;
        CZorPtr<CQmrtPortParams> larger;
    };
    // In the first row, the smaller has margin 3.0 and exposure 0.1, the larger margin 2.0 and
    // exposure 0.2. Exposure decides (0.1 < 0.2) although margin points the other way, so a
    // comparison that looked at margin first fails this row.
    const std::vector<Case> cases = {
        {"exposure before margin", params(3.0, 1.0, 0.1, 1.0), params(2.0, 1.0, 0.2, 1.0)},
        {"margin before short", params(2.0, 1.5, 0.2, 1.0), params(2.5, 1.0, 0.2, 1.0)},
        {"short before borrow", params(2.0, 1.0, 0.2, 1.5), params(2.0, 1.5, 0.2, 1.0)},
        {"borrow last", params(2.0, 1.0, 0.2, 1.0), params(2.0, 1.0, 0.2, 1.5)},
    };
    for (const Case& c : cases) {
        EXPECT_LT(ZorComparable::Compare(c.smaller->AsBase(), c.larger->AsBase()), 0) << c.name;
        EXPECT_GT(ZorComparable::Compare(c.larger->AsBase(), c.smaller->AsBase()), 0) << c.name;
    }
    // The default constructor gives margin 2.0, short 1.0, exposure 0.2 and borrow 1.0, so it
    // equals this explicit object in order and hash.
    const auto defaults = ZorNew<CQmrtPortParams>();
    const auto same = params(2.0, 1.0, 0.2, 1.0);
    EXPECT_EQ(ZorComparable::Compare(defaults->AsBase(), same->AsBase()), 0);
    EXPECT_EQ(ZorComparable::Hash(defaults->AsBase()), ZorComparable::Hash(same->AsBase()));
}

TEST_F(ConfigRecordsTest, PortParamsAreStoredExposureFirst)
{
    // The constructor takes margin first, but the stream holds exposure, margin, short, borrow,
    // then a bag. Inputs (2.5, 1.25, 0.75, 0.5) come back as 0.75, 2.5, 1.25, 0.5, and reading and
    // writing must agree on this order.
    const auto params = ZorNew<CQmrtPortParams>(2.5, 1.25, 0.75, 0.5);
    const auto in = ReaderOver(Written(params->AsBase()));
    uint64_t classId = 0;
    ASSERT_FALSE(in->ReadUInteger(classId));
    EXPECT_EQ(classId, CQmrtPortParams::kClassId);
    std::vector<double> values(4);
    for (double& value : values)
        ASSERT_FALSE(in->ReadReal(value));
    EXPECT_EQ(values, (std::vector<double>{0.75, 2.5, 1.25, 0.5}));
    CZorPtr<IZorBase> bag;
    ASSERT_FALSE(in->ReadObject(registry_.Get(), bag));
    EXPECT_TRUE(CZorCompatibleParams::FromObject(bag.Get()));
    EXPECT_TRUE(RoundTrip<IQmrtPortParams>(params->AsBase()));
}

TEST_F(ConfigRecordsTest, ChecksumFollowsEveryValue)
{
    // GetChecksum yields a block of eight integer words. The test checks that equal values built
    // two ways give equal words.
    const auto words = [](IQmrtPortParams* params) {
        CZorPtr<IZorBlockInteger> sum;
        params->GetChecksum(sum);
        EXPECT_TRUE(sum);
        EXPECT_EQ(sum->GetCount(), 8u);
        std::vector<int64_t> out;
        for (uint64_t i = 0; i < sum->GetCount(); ++i)
            out.push_back(sum->Get(i));
        return out;
    };
    const auto defaults = ZorNew<CQmrtPortParams>();
    EXPECT_EQ(defaults->GetExposure(), 0.2);
    EXPECT_EQ(defaults->GetMaxMargin(), 2.0);
    EXPECT_EQ(defaults->GetMaxShort(), 1.0);
    EXPECT_EQ(defaults->GetMaxBorrow(), 1.0);
    const auto base = words(defaults.Get());
    EXPECT_EQ(words(ZorNew<CQmrtPortParams>(2.0, 1.0, 0.2, 1.0).Get()), base);

    const std::vector<CZorPtr<CQmrtPortParams>> changed = {
        ZorNew<CQmrtPortParams>(2.5, 1.0, 0.2, 1.0),
        ZorNew<CQmrtPortParams>(2.0, 1.5, 0.2, 1.0),
        ZorNew<CQmrtPortParams>(2.0, 1.0, 0.3, 1.0),
        ZorNew<CQmrtPortParams>(2.0, 1.0, 0.2, 1.5),
        // Margin and short swapped: the order of the words counts.
        ZorNew<CQmrtPortParams>(1.0, 2.0, 0.2, 1.0),
    };
    // Each object changes one value or swaps two, and each must differ from the default words.
    for (const auto& params : changed)
        EXPECT_NE(words(params.Get()), base);

    // The configuration around the parameters does not enter.
    const auto config = Config(3, 12345, defaults->AsBase());
    // Parameters taken from a config with seed 12345 give the same words as the bare defaults, so
    // neither the seed nor the solution count enters the checksum.
    CZorPtr<IQmrtPortParams> held;
    config->GetPortParams(held);
    EXPECT_EQ(words(held.Get()), base);
}

class TransactionCostTest : public ZorLeakCheckTest {
protected:
    // Builds a frozen array of symbol port items, one for each (symbol, quantity) pair, in the
    // order given.
    static CZorPtr<IZorArray> Items(const std::vector<std::pair<const char16_t*, double>>& items)
    {
        XZorArray::Builder b;
        XZorArray::New(b);
        for (const auto& [symbol, quantity] : items)
            XZorArray::Append(b, ZorNew<CQmrtSymbolPortItem>(XZorString::Of(symbol).Get(), quantity)->AsBase());
        CZorPtr<IZorArray> out;
        XZorArray::Freeze(b, out);
        return out;
    }
};

TEST_F(TransactionCostTest, EveryTargetItemPaysTheFixedAmount)
{
    const auto cost = ZorNew<CQmrtTransactionCost>(4.0, 0.001);
    const auto current = Items({{u"AAA", 100}});
    // The costs fit 4.0 for each target item plus 0.001 times the absolute change in quantity.
    // Adding BBB at 50 gives 4.0 × 2 + 0.05 = 8.05. AAA going from 100 to 40 gives 4.0 + 0.06 =
    // 4.06. With no current items, −20 gives 4.0 + 0.02 = 4.02. An empty or null target costs
    // nothing.
    EXPECT_DOUBLE_EQ(cost->GetCost(current.Get(), Items({{u"AAA", 100}, {u"BBB", 50}}).Get()), 8.05);
    EXPECT_DOUBLE_EQ(cost->GetCost(current.Get(), Items({{u"AAA", 40}}).Get()), 4.06);
    EXPECT_DOUBLE_EQ(cost->GetCost(nullptr, Items({{u"AAA", -20}}).Get()), 4.02);
    EXPECT_EQ(cost->GetCost(current.Get(), Items({}).Get()), 0.0);
    EXPECT_EQ(cost->GetCost(current.Get(), nullptr), 0.0);
    EXPECT_EQ(cost->GetFirstConstant(), 0.1);
    EXPECT_EQ(cost->GetSecondConstant(), 0.01);
}

// Maximum cost, transaction cost, bag: each failed write names its field,
// and the bytes are those three elements.
TEST_F(TransactionCostTest, TradingConfigFailuresNameTheFieldsSites)
{
    // With a null transaction cost, the config can be written in full.
    const auto config = ZorNew<CQmrtTradingConfig>(0.25, nullptr);
    EXPECT_EQ(WriteFailureSites(config.Get()),
              (std::vector<uint64_t>{0x3a553f17943eed7d, 0x7de29c1956d9a15f, 0x517c2df694842bb3}));
    Writer written;
    // Serialize writes only the fields, without the class id that WriteObject puts first. So the
    // expected bytes are the maximum cost 0.25, the null transaction cost, then an empty bag as
    // XZorCompatibleParams writes it.
    ASSERT_FALSE(config->Serialize(written.Out()));
    Writer expected;
    ASSERT_FALSE(expected.Out().WriteReal(0.25));
    ASSERT_FALSE(expected.Out().WriteObject(nullptr));
    XZorCompatibleParams bag;
    ASSERT_FALSE(bag.Write(expected.Out()));
    EXPECT_EQ(written.Bytes(), expected.Bytes());
}

TEST_F(TransactionCostTest, TradingConfigIsWrittenUntilTheTransactionCost)
{
    const auto cost = ZorNew<CQmrtTransactionCost>(4.0, 0.001);
    const auto withCost = ZorNew<CQmrtTradingConfig>(0.1, cost->AsBase());
    Writer w;
    {
        const ZorTraceCapture traces;  // the stream traces the object it cannot write
        // Holding a transaction cost, the config fails to write with ZorErrInvalidCall at the
        // transaction-cost site.
        const auto rc = w.Out().WriteObject(withCost->AsBase());
        EXPECT_TRUE(FailedAt(rc, 0x7de29c1956d9a15f, ZorErrInvalidCall));
        EXPECT_EQ(traces.Count(), 1u);
    }

    const auto without = ZorNew<CQmrtTradingConfig>(0.25, nullptr);
    Writer plain;
    // Written through WriteObject, the class id comes first, then the maximum cost.
    ASSERT_FALSE(plain.Out().WriteObject(without->AsBase()));
    const auto in = ReaderOver(plain.Bytes());
    uint64_t classId = 0;
    double maxCost = 0;
    ASSERT_FALSE(in->ReadUInteger(classId));
    ASSERT_FALSE(in->ReadReal(maxCost));
    EXPECT_EQ(classId, CQmrtTradingConfig::kClassId);
    EXPECT_EQ(maxCost, 0.25);

    // The transaction cost has no order of its own: the object's default
    // compares and hashes it by identity, and traces that.
    const ZorTraceCapture traces;
    const auto same = ZorNew<CQmrtTradingConfig>(0.1, cost->AsBase());
    EXPECT_EQ(ZorComparable::Compare(withCost->AsBase(), same->AsBase()), 0);
    EXPECT_EQ(ZorComparable::Hash(withCost->AsBase()), ZorComparable::Hash(same->AsBase()));
    // These three traces come from the one Compare and the two Hash calls above.
    EXPECT_EQ(traces.Count(), 3u);
    EXPECT_LT(ZorComparable::Compare(withCost->AsBase(), without->AsBase()), 0);
}

} // namespace
