/*
 * Checks CZorLabMinDiscreteRestartPoint, which holds an optional current point and two maps:
 * visited points to values, and local minima. The helpers convert between plain vectors and maps
 * and the frozen integer blocks and object maps the restart point stores; NaN stands for a null
 * value so that entries can be compared. The tests write and read through a CZorFakeDataStream
 * that has loaders for the restart point and the classes of its fields. They check the order of
 * the written values, make each field's write and read fail to check the site reported, feed
 * objects of the wrong class, and check the counts of an empty restart point.
 */
#include "numerics/Minimization/MinDiscrete/MinDiscreteRestartPoint.h"

#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Sets/Map/ObjectMap.h"
#include "core/common/Values/Blocks/BlockBuilders.h"
#include "core/common/Values/Blocks/BlockInteger.h"
#include "core/common/Values/Reals.h"
#include "testing/FakeDataStream.h"
#include "testing/LeakCheck.h"
#include "testing/RcCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

using Point = std::vector<int64_t>;

// Builds a frozen integer block holding the given values in order.
CZorPtr<IZorBlockInteger> RestartPointBlock(const Point& values)
{
    XZorBlockInteger::Builder b;
    XZorBlockInteger::New(b, values.size());
    for (uint64_t i = 0; i < values.size(); ++i)
        b->Set(i, values[i]);
    CZorPtr<IZorBlockInteger> out;
    XZorBlockInteger::Freeze(b, out);
    return out;
}

// A null block reads as an empty point, because the loop condition checks the pointer first.
Point PointValues(IZorBlockInteger* block)
{
    Point values;
    for (uint64_t i = 0; block && i < block->GetCount(); ++i)
        values.push_back(block->Get(i));
    return values;
}

// Point -> value; NaN stands for a null value.
using EntryMap = std::map<Point, double>;

// Builds a frozen map from point blocks to reals. A NaN value is stored as a null value.
CZorPtr<IZorObjectMap> Map(const EntryMap& entries)
{
    XZorObjectMap::Builder b;
    XZorObjectMap::New(b);
    for (const auto& [point, value] : entries) {
        const auto real = ZorNew<CZorReal>(value);
        b->Set(RestartPointBlock(point).Get(), std::isnan(value) ? nullptr : static_cast<IZorRealV*>(real.Get()));
    }
    CZorPtr<IZorObjectMap> out;
    XZorObjectMap::Freeze(b, out);
    return out;
}

// Reads a map back into plain values and checks that every key is an integer block. A value that
// is not a real, null included, reads as NaN.
EntryMap Read(IZorObjectMap* map)
{
    EntryMap entries;
    CZorPtr<IZorObjectMapCursor> cursor;
    map->NewCursor(cursor);
    while (cursor->Next()) {
        CZorPtr<IZorBase> key;
        CZorPtr<IZorBase> value;
        cursor->GetKey(key);
        cursor->GetValue(value);
        EXPECT_EQ(CZorPtr<IZorClassId>::Query(key)->GetClassId(), CZorBlockInteger::kClassId);
        const auto real = CZorPtr<IZorReal>::Query(value);
        entries[PointValues(CZorPtr<IZorBlockInteger>::Query(key).Get())] =
            real ? real->GetValue() : std::numeric_limits<double>::quiet_NaN();
    }
    return entries;
}

// Compares entry by entry because NaN never equals itself; two NaN values count as equal here.
bool SameEntries(const EntryMap& a, const EntryMap& b)
{
    if (a.size() != b.size())
        return false;
    for (const auto& [point, value] : a) {
        const auto found = b.find(point);
        if (found == b.end() || !(found->second == value || (std::isnan(found->second) && std::isnan(value))))
            return false;
    }
    return true;
}

class MinDiscreteRestartPointTest : public ZorLeakCheckTest {
protected:
    // Registers a loader for the restart point and for each class its fields use, so ReadObject
    // can rebuild all of them.
    static CZorPtr<CZorFakeDataStream> Stream()
    {
        const auto stream = ZorNew<CZorFakeDataStream>();
        stream->AddLoaderOf<CZorLabMinDiscreteRestartPoint>();
        stream->AddLoaderOf<CZorObjectMap>();
        stream->AddLoaderOf<CZorBlockInteger>();
        stream->AddLoaderOf<CZorReal>();
        return stream;
    }

    // Two points have values and one has a null value; the tests expect these to count as 2
    // evaluated and 1 excluded.
    const EntryMap visited_{{{1, 2}, 0.5}, {{2, 2}, -3}, {{0, 0}, std::numeric_limits<double>::quiet_NaN()}};
    const EntryMap minima_{{{1, 2}, 4}};
};

TEST_F(MinDiscreteRestartPointTest, WrittenAndReadBackKeepsEverything)
{
    // Runs once with a current point and once without one, in which case ZorClassIdNull is written
    // in its place.
    for (const bool withCurrent : {true, false}) {
        const auto written = ZorNew<CZorLabMinDiscreteRestartPoint>(
            Map(visited_).Get(), withCurrent ? RestartPointBlock({2, 2}).Get() : nullptr, Map(minima_).Get());
        EXPECT_EQ(written->GetEvaluatedCount(), 2u);
        EXPECT_EQ(written->GetExcludedCount(), 1u);

        const auto stream = Stream();
        // The cast selects the streamable interface that WriteObject takes.
        ASSERT_FALSE(stream->WriteObject(static_cast<IZorDataStreamable*>(written.Get())));
        ASSERT_GE(stream->Values().size(), 2u);
        EXPECT_EQ(stream->Values()[0].bits, CZorLabMinDiscreteRestartPoint::kClassId);
        EXPECT_EQ(stream->Values()[1].bits, withCurrent ? CZorBlockInteger::kClassId : ZorClassIdNull)
            << "the current point comes first";
        CZorPtr<IZorBase> object;
        const CZorPtr<IZorRc> rc = stream->ReadObject(nullptr, object);
        ASSERT_FALSE(rc) << ZorRcTextUtf8(rc);
        // Reading consumes exactly what was written.
        EXPECT_EQ(stream->ReadPosition(), stream->Values().size());
        ASSERT_TRUE(CZorPtr<IZorDataStreamable>::Query(object));
        // FromClassId recovers the object behind the interface, so its concrete class can be
        // checked and its fields read.
        const auto* read = dynamic_cast<CZorLabMinDiscreteRestartPoint*>(
            CZorObject::FromClassId(CZorPtr<IZorClassId>::Query(object).Get()));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(PointValues(read->Current()), withCurrent ? (Point{2, 2}) : Point());
        EXPECT_EQ(read->Current() != nullptr, withCurrent);
        EXPECT_TRUE(SameEntries(Read(read->Visited()), visited_));
        EXPECT_TRUE(SameEntries(Read(read->LocalMinima()), minima_));
    }
}

TEST_F(MinDiscreteRestartPointTest, EveryFailingFieldNamesItsSite)
{
    // Null current point and two empty maps: one value, then k for each map.
    const auto empty = ZorNew<CZorLabMinDiscreteRestartPoint>(Map({}).Get(), nullptr, Map({}).Get());
    const auto probe = Stream();
    ASSERT_FALSE(empty->Serialize(*probe));
    // k is measured from a real write rather than assumed. An empty restart point writes one value
    // for its null current point and the same count k for each empty map; for example, 7 values
    // give k = 3.
    const size_t k = (probe->Values().size() - 1) / 2;
    ASSERT_EQ(probe->Values().size(), 1 + 2 * k);

    struct Case {
        size_t failFrom;
        uint64_t writeSite;
        uint64_t readSite;
    };
    // Failing from value 0 hits the current point, from 1 the visited map, and from 1 + k the
    // local minima map. Each field writes and reads at its own site.
    for (const Case& c : {Case{0, 0x64eb8aabe5d5fc4b, 0xcc9c1e5125e83f50},
                          Case{1, 0x7ff030231dc4aa85, 0xaf02c2c61f31f07c},
                          Case{1 + k, 0x4ae77b023e644756, 0x62e68e096487725a}}) {
        const auto failing = Stream();
        failing->FailWritesFrom(c.failFrom);
        EXPECT_TRUE(FailedAt(empty->Serialize(*failing), c.writeSite, ZorErrFileIo)) << c.failFrom;

        const auto stream = Stream();
        ASSERT_FALSE(empty->Serialize(*stream));
        // The reads use a separate, cleanly written stream, so only the read fails.
        stream->FailReadsFrom(c.failFrom);
        CZorPtr<IZorBase> out;
        EXPECT_TRUE(FailedAt(CZorLabMinDiscreteRestartPoint::Load(*stream, nullptr, out), c.readSite, ZorErrFileIo))
            << c.failFrom;
        // A failed Load hands out no object.
        EXPECT_FALSE(out);
    }
}

TEST_F(MinDiscreteRestartPointTest, ObjectsOfTheWrongKindAreBadData)
{
    struct Case {
        std::string what;
        CZorPtr<IZorBase> current, visited, minima;
        uint64_t site;
    };
    const CZorPtr<IZorBase> real(static_cast<IZorRealV*>(ZorNew<CZorReal>(1.0).Get()));
    const CZorPtr<IZorBase> map(Map({}).Get());
    const CZorPtr<IZorBase> block(RestartPointBlock({1}).Get());
    // The fields are written one by one with no class-id header, as Load reads them. A real as the
    // current point, a null visited map and a block as the minima map each fail. The third case
    // shows that a null current point is accepted.
    for (const Case& c : {Case{"current point", real, map, map, 0x27fc24657632d964},
                          Case{"visited map", block, nullptr, map, 0xd4fdb132dda911da},
                          Case{"local minima", nullptr, map, block, 0x30d9d0999f3c8af0}}) {
        const auto stream = Stream();
        ASSERT_FALSE(stream->WriteObject(c.current.Get()));
        ASSERT_FALSE(stream->WriteObject(c.visited.Get()));
        ASSERT_FALSE(stream->WriteObject(c.minima.Get()));
        // out is preset to a live object, so an overwrite would show.
        CZorPtr<IZorBase> out = real;
        ZorTraceCapture capture;
        const CZorPtr<IZorRc> rc = CZorLabMinDiscreteRestartPoint::Load(*stream, nullptr, out);
        const auto ex = CZorPtr<IZorRcEx>::Query(rc);
        ASSERT_TRUE(ex) << c.what;
        EXPECT_EQ(ex->GetSiteId(), c.site) << c.what;
        EXPECT_EQ(ex->GetErrorId(), ZorErrBadData) << c.what;
        EXPECT_EQ(out.Get(), real.Get()) << c.what << ": the out object is left as it was";
        // Each bad-data failure traces exactly once.
        EXPECT_EQ(capture.Count(), 1u) << c.what;
    }
}

TEST_F(MinDiscreteRestartPointTest, AnEmptyRestartPointCountsNothing)
{
    // A default-constructed restart point has nothing to count.
    const auto point = ZorNew<CZorLabMinDiscreteRestartPoint>();
    EXPECT_EQ(point->GetEvaluatedCount(), 0u);
    EXPECT_EQ(point->GetExcludedCount(), 0u);
    EXPECT_EQ(point->GetClassId(), 0xd8c16b922f861d8cu);
    EXPECT_TRUE(CZorPtr<IZorLabMinDiscreteRestartPoint>::Query(static_cast<IZorDataStreamable*>(point.Get())));
}

} // namespace
