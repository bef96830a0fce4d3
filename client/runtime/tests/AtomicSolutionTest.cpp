/*
 * Tests the atomic point and the atomic solution, both as stored and as kept in memory. For the
 * point, it checks which site each failed write or read reports, exact round trips including
 * negative due times, the reader's refusal of wrongly typed objects, and the merging of two
 * points. For the solution, it checks filing points by generic assignment, choosing the best
 * point, validity against completion and due times, and how Complete drops expired points and the
 * search state. All reads go through a registry of just these two classes, and the leak-checking
 * base requires every object to be released by the end of each test.
 */
#include "client/runtime/Input/AtomicModel/AtomicSolution/AtomicPoint/AtomicPoint.h"
#include "client/runtime/Input/AtomicModel/AtomicSolution/AtomicSolution.h"
#include "client/runtime/tests/FrozenValues.h"
#include "client/runtime/tests/RecordSupport.h"
#include "core/common/ReturnCode/ErrorIds.h"
#include "core/common/System/Times/Date.h"
#include "core/common/Values/Blocks/BlockBuilders.h"
#include "core/common/Values/Reals.h"
#include "numerics/Minimization/MinDiscrete/MinDiscreteRestartPoint.h"
#include "testing/LeakCheck.h"
#include "testing/RcCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using namespace qmrt_record_test;
using namespace qmrt_values_test;

// Due time shared by the tests; the clock is set just before, at or after it to make points due.
constexpr int64_t kSolutionDue = 800'000'000'000'000;

class AtomicSolutionTest : public ZorLeakCheckTest {
protected:
    // Maps class ids to these two classes so reads can recreate both points and solutions.
    CZorPtr<IZorIntegerMap> registry_ = Registry<CQmrtAtomicPoint, CQmrtAtomicSolution>();

    // Two entries, the value and its negation, so Key(7) reads back with -7 at index 1.
    static CZorPtr<IZorBlockInteger> Key(int64_t value) { return IntegerBlockOf({value, -value}); }

    // {generic id -> index}; null for no entries when none is wanted.
    static CZorPtr<IZorObjectMap> Assignment(const std::vector<std::pair<const char16_t*, int64_t>>& entries)
    {
        std::vector<std::pair<const char16_t*, CZorPtr<IZorBase>>> objects;
        // Each index is boxed as an integer object under its id.
        for (const auto& [id, index] : entries)
            objects.emplace_back(id, ZorNew<CZorInteger>(index)->AsBase());
        return ObjectMapOf(objects);
    }

    static CZorPtr<IZorObjectMap> Reals(double value)
    {
        // A single real value, "r", set to the point's mean.
        return ObjectMapOf({{u"r", CZorPtr<IZorBase>(ZorNew<CZorReal>(value)->AsBase())}});
    }

    // Each index gives its own assignment {g: index} and its own deviation of 0.01 × index. Points
    // with different indices are therefore filed apart, and a merged point's source can be told by
    // its deviation. Points with the same index file under the same assignment. The key, solution
    // index 2 and 7.5 years are shared by all.
    static CZorPtr<CQmrtAtomicPoint> Point(int64_t index, double mean, uint64_t count = 1, int64_t due = kSolutionDue)
    {
        // Seven statistics: the first is the mean, the second the deviation, and the last the
        // years that GetYears reads back as 7.5.
        const QmrtPointStatistics statistics{mean, 0.01 * index, 1.1, 0.2, 1.05, 0.15, 7.5};
        return ZorNew<CQmrtAtomicPoint>(Key(7).Get(), 2, Assignment({{u"g", index}}).Get(), Reals(mean).Get(), count,
                                        due, statistics);
    }
};

// A failed write or read names the field it stopped at, in the stored order.
TEST_F(AtomicSolutionTest, FailuresNameTheFieldsSites)
{
    // Index 3, mean 0.5 and four evaluations; every field is set, so every write step has
    // something to store.
    const auto point = Point(3, 0.5, 4);
    const std::vector<uint64_t> pointWrites = {
        0x761e1857102db4d2, 0x2b0a0eea3358c171, 0x5b4fd0897f10b92b, // key, solution index, flag 1
        0x24372b87ddbb9a7e, 0x76fd105f9336b2f7, 0xc24bc46634c03781, // assignment, real values, due time
        0xc26d6b60b1d04ad7, 0xcbf80a037ef6a13d, 0xce223f322cc88a88, 0x878a33488a43df55, // statistics
        0x5cce304098a14829, 0x8739cb4d93259be5, 0xe92c7f755e6e250c,
        0xd58645ea84c4ff7e, 0x2ea996f501ba1190, 0x528702cf3c8ca274, // flag 2, evaluations, expired
        0x5b4c98f58d2f9732, // end
    };
    // Seventeen read sites against seventeen write sites, one per stored step; the statistics
    // alone take seven of each, one per statistic.
    const std::vector<uint64_t> pointReads = {
        0x6144f4b879b191a,  0x60c3207f0aaec0df, 0xe4e80635218fc104, 0xa7ec4f5994f829c0,
        0xa4de58bf7cd07659, 0xc44e9a452d20a87d, 0x58045f915f263407, 0x1641a88afc4587e,
        0xce7cb7e90402d1eb, 0xb55661b4c07a8303, 0x88e6166bdb9c5f55, 0xbd2180c1a434c9d2,
        0x2cb14c94361fe717, 0xb4b4ae94ee9b318c, 0x404dd051318e45d7, 0xe307b0d351280c66,
        0x8681783f2f5cfee6,
    };
    // Both lists must match in content and in order.
    EXPECT_EQ(WriteFailureSites(point.Get()), pointWrites);
    EXPECT_EQ(ReadFailureSites(point.Get(), &CQmrtAtomicPoint::Load, registry_.Get()), pointReads);

    // One point, so the points collection is not empty; no search state is given.
    const auto solution = ZorNew<CQmrtAtomicSolution>();
    solution->AddPoint(point.Get(), nullptr);
    // Points, search state, completed, end.
    const std::vector<uint64_t> solutionWrites = {0x6b5c968e1ff4e752, 0xa49ca1e6ad5cc213, 0x59c399130bc36778,
                                                  0xaba2f23cc493925f};
    const std::vector<uint64_t> solutionReads = {0x525b270daa46fb5d, 0x4b884646f5407e37, 0x401653866b6df948,
                                                 0x99842790cdf78a63};
    EXPECT_EQ(WriteFailureSites(solution.Get()), solutionWrites);
    EXPECT_EQ(ReadFailureSites(solution.Get(), &CQmrtAtomicSolution::Load, registry_.Get()), solutionReads);
}

TEST_F(AtomicSolutionTest, PointRoundTripsBitForBit)
{
    // -1 and INT64_MIN check that the signed due time survives being stored as an unsigned
    // integer.
    for (const int64_t due : {kSolutionDue, int64_t{-1}, INT64_MIN}) {
        const auto point = Point(3, 0.5, 4, due);
        CZorPtr<IZorBase> read;
        ASSERT_TRUE(RoundTrips(point->AsBase(), registry_.Get(), read));
        // What is read back must be the concrete point class, not just something answering the
        // point interface.
        auto* back = dynamic_cast<CQmrtAtomicPoint*>(CZorPtr<IQmrtAtomicPoint>::Query(read).Get());
        ASSERT_TRUE(back);
        EXPECT_EQ(back->GetDueTime(), due);
        EXPECT_EQ(back->GetEvaluationCount(), 4u);
        EXPECT_EQ(back->GetYears(), 7.5);
        CZorPtr<IZorBlockInteger> key;
        back->GetModelKey(key);
        ASSERT_TRUE(key);
        EXPECT_EQ(key->Get(1), -7);
    }

    // -1 is stored as all ones.
    const auto in = ReaderOver(Written(Point(1, 0.5, 1, -1)->AsBase()));
    uint64_t value = 0;
    bool flag = false;
    CZorPtr<IZorBase> object;
    // Steps over the class id, key, solution index, flag, assignment and real values to land on
    // the due time. This is the same order that writePoint in the next test uses.
    ASSERT_FALSE(in->ReadUInteger(value));
    ASSERT_FALSE(in->ReadObject(registry_.Get(), object));
    ASSERT_FALSE(in->ReadUInteger(value));
    ASSERT_FALSE(in->ReadBool(flag));
    ASSERT_FALSE(in->ReadObject(registry_.Get(), object));
    ASSERT_FALSE(in->ReadObject(registry_.Get(), object));
    ASSERT_FALSE(in->ReadUInteger(value));
    // -1 is stored as its two's-complement bit pattern.
    EXPECT_EQ(value, 0xffffffffffffffffu);
}

TEST_F(AtomicSolutionTest, PointReaderChecksItsObjects)
{
    // Writes a point stream by hand in the stored order, with the key, assignment and reals chosen
    // by each case. The stream holds the class id, key, solution index 0, first flag, assignment,
    // real values, due time 5, the seven statistics 0 to 6, second flag, one evaluation, expired
    // flag and a null end object.
    const auto writePoint = [](IZorBase* key, IZorBase* assignment, IZorBase* reals) {
        Writer w;
        EXPECT_FALSE(w.Out().WriteUInteger(CQmrtAtomicPoint::kClassId));
        EXPECT_FALSE(w.Out().WriteObject(key));
        EXPECT_FALSE(w.Out().WriteUInteger(0));
        EXPECT_FALSE(w.Out().WriteBool(false));
        EXPECT_FALSE(w.Out().WriteObject(assignment));
        EXPECT_FALSE(w.Out().WriteObject(reals));
        EXPECT_FALSE(w.Out().WriteUInteger(5));
        // The reals 0 to 6 fill the seven statistics in order.
        for (int i = 0; i < 7; ++i)
            EXPECT_FALSE(w.Out().WriteReal(i));
        EXPECT_FALSE(w.Out().WriteBool(false));
        EXPECT_FALSE(w.Out().WriteUInteger(1));
        EXPECT_FALSE(w.Out().WriteBool(false));
        EXPECT_FALSE(w.Out().WriteObject(nullptr));
        return w.Bytes();
    };
    const auto key = Key(1);
    const auto text = XZorString::Of(u"k");
    struct Case {
        const char* name;
        IZorBase* key;
        IZorBase* assignment;
        IZorBase* reals;
        uint64_t site;
    };
    // A key must be an integer block, so null and a string both stop at the same site. The
    // assignment and real values may be null, but a string is refused, each at its own site.
    const std::vector<Case> cases = {
        {"null key", nullptr, nullptr, nullptr, 0x7e872fba566b0561},
        {"string key", text.Get(), nullptr, nullptr, 0x7e872fba566b0561},
        {"string assignment", key.Get(), text.Get(), nullptr, 0x34852f4957e1aca},
        {"string reals", key.Get(), nullptr, text.Get(), 0x9600e030c7687713},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(RefusedAt(writePoint(c.key, c.assignment, c.reals), registry_.Get(), c.site)) << c.name;
    CZorPtr<IZorBase> read;
    // With a valid key and both maps null, the read succeeds.
    ASSERT_FALSE(ReadBack(writePoint(key.Get(), nullptr, nullptr), registry_.Get(), read));
    const auto point = CZorPtr<IQmrtAtomicPoint>::Query(read);
    ASSERT_TRUE(point);
    CZorPtr<IZorObjectMap> assignment;
    point->GetGenericAssignment(assignment);
    // A null assignment stays null rather than becoming an empty map.
    EXPECT_FALSE(assignment);
    // Growth is the third statistic, written as the real 2.
    EXPECT_EQ(point->GetGrowth(), 2.0);
}

TEST_F(AtomicSolutionTest, MergeKeepsTheBetterPointAndAddsCounts)
{
    struct Case {
        double firstMean;
        double secondMean;
        bool keepsFirst;
    };
    // With equal means the first point is kept, a lower first mean gives way to the second, and a
    // higher one is kept. So the higher mean wins, and ties go to the first.
    for (const Case c : {Case{0.5, 0.5, true}, Case{0.4, 0.5, false}, Case{0.6, 0.5, true}}) {
        const auto first = Point(1, c.firstMean, 1, kSolutionDue);
        // Index 2 differs from index 1 in assignment, deviation and due time, so the source of
        // each merged field is visible.
        const auto second = Point(2, c.secondMean, 2, kSolutionDue + 1);
        {
            // Five past the first point's due time, so CheckDue expires it; the clock holds only
            // inside this block.
            const ZorScopedClock clock(kSolutionDue + 5);
            ASSERT_TRUE(first->CheckDue());
        }
        const ZorTraceCapture traces;  // merging an expired point is traced
        // Merging an expired point is traced but still carried out.
        const auto merged = ZorNew<CQmrtAtomicPoint>(first.Get(), second.Get());
        EXPECT_EQ(traces.Count(), 1u);
        CQmrtAtomicPoint* source = c.keepsFirst ? first.Get() : second.Get();
        // Evaluation counts add, 1 + 2 = 3, whichever point wins.
        EXPECT_EQ(merged->GetEvaluationCount(), 3u);
        EXPECT_EQ(merged->GetMean(), source->GetMean());
        EXPECT_EQ(merged->GetDeviation(), source->GetDeviation());
        EXPECT_EQ(merged->GetDueTime(), source->GetDueTime());
        CZorPtr<IZorObjectMap> mergedAssignment;
        CZorPtr<IZorObjectMap> sourceAssignment;
        merged->GetGenericAssignment(mergedAssignment);
        source->GetGenericAssignment(sourceAssignment);
        // The assignment object itself comes from the winner, compared by identity.
        EXPECT_EQ(mergedAssignment.Get(), sourceAssignment.Get());
        // The merged point is live even though one of its parts had expired.
        EXPECT_FALSE(merged->IsExpired());
    }
    const ZorTraceCapture traces;  // merging with nothing is traced
    // Merging with a null point yields zero evaluations, not the first point's one.
    const auto empty = ZorNew<CQmrtAtomicPoint>(Point(1, 0.5).Get(), nullptr);
    EXPECT_EQ(empty->GetEvaluationCount(), 0u);
    EXPECT_EQ(traces.Count(), 1u);
}

TEST_F(AtomicSolutionTest, BestPointIsTheFirstOfEqualMeans)
{
    const auto solution = ZorNew<CQmrtAtomicSolution>();
    CZorPtr<IQmrtAtomicPoint> best;
    // An empty solution has no best point.
    solution->GetBestPoint(best);
    EXPECT_FALSE(best);

    // a and b share the mean 0.5 but differ in assignment, so both are filed.
    const auto a = Point(1, 0.5);
    const auto b = Point(2, 0.5);
    solution->AddPoint(a.Get(), nullptr);
    solution->AddPoint(b.Get(), nullptr);
    solution->AddPoint(Point(3, 0.2).Get(), nullptr);
    CZorPtr<IZorArray> keys;
    solution->GetPointKeys(keys);
    ASSERT_EQ(keys->GetCount(), 3u);
    CZorPtr<IZorBase> firstKey;
    keys->Get(firstKey, 0);
    CZorPtr<IQmrtAtomicPoint> first;
    // Each key is the assignment map the point was filed under, so looking it up finds the point
    // again.
    solution->GetPoint(CZorPtr<IZorObjectMap>::Query(firstKey).Get(), first);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetMean(), 0.5);
    solution->GetBestPoint(best);
    // The best point is the one under the first key, even though the other 0.5 point is just as
    // good.
    EXPECT_EQ(best.Get(), first.Get());

    // An equal assignment replaces the point filed under it.
    const auto better = Point(2, 0.9);
    // Same index as b, so same assignment: it replaces b rather than adding a fourth point, and
    // its higher mean of 0.9 makes it the best.
    solution->AddPoint(better.Get(), nullptr);
    EXPECT_EQ(solution->CountLivePoints(), 3u);
    solution->GetBestPoint(best);
    EXPECT_EQ(best.Get(), static_cast<IQmrtAtomicPoint*>(better.Get()));
}

TEST_F(AtomicSolutionTest, PointWithoutAssignmentIsFiledUnderTheEmptyOneOnlyWhenThatIsTaken)
{
    const QmrtPointStatistics statistics{0.5, 0.1, 1.1, 0.2, 1.05, 0.15, 7.5};
    const auto bare = [&](double mean) {
        QmrtPointStatistics s = statistics;
        s.mean = mean;
        // No assignment, no real values and solution index 0.
        return ZorNew<CQmrtAtomicPoint>(Key(7).Get(), 0, nullptr, nullptr, 1, kSolutionDue, s);
    };
    const auto emptyKey = Assignment({});
    const auto solution = ZorNew<CQmrtAtomicSolution>();
    solution->AddPoint(bare(0.1).Get(), nullptr);
    CZorPtr<IQmrtAtomicPoint> found;
    // While the empty assignment's slot is free, a point without an assignment is found only under
    // null, not under an empty map.
    solution->GetPoint(emptyKey.Get(), found);
    EXPECT_FALSE(found);
    solution->GetPoint(nullptr, found);
    EXPECT_TRUE(found);

    const auto withEmpty = ZorNew<CQmrtAtomicPoint>(Key(7).Get(), 0, emptyKey.Get(), nullptr, 1, kSolutionDue, statistics);
    // Fills the empty assignment's slot.
    solution->AddPoint(withEmpty.Get(), nullptr);
    const auto replacing = bare(0.9);
    const ZorTraceCapture traces;  // filing under the taken empty assignment, and a null point, are traced
    // With the empty assignment taken, a point without one replaces the point filed there, and
    // this is traced.
    solution->AddPoint(replacing.Get(), nullptr);
    EXPECT_EQ(traces.Count(), 1u);
    solution->GetPoint(emptyKey.Get(), found);
    EXPECT_EQ(found.Get(), static_cast<IQmrtAtomicPoint*>(replacing.Get()));
    // One point remains under null and one under the empty assignment.
    EXPECT_EQ(solution->CountLivePoints(), 2u);
    // A null point is refused with a trace and changes nothing.
    solution->AddPoint(nullptr, nullptr);
    EXPECT_EQ(solution->CountLivePoints(), 2u);
    EXPECT_EQ(traces.Count(), 2u);
}

TEST_F(AtomicSolutionTest, ValidityFollowsCompletionAndDueTimes)
{
    const auto solution = ZorNew<CQmrtAtomicSolution>();
    const auto early = Point(1, 0.5, 1, kSolutionDue);
    solution->AddPoint(early.Get(), nullptr);
    solution->AddPoint(Point(2, 0.5, 1, kSolutionDue + 1000).Get(), nullptr);
    bool needsWork = false;
    // An incomplete solution is not valid and needs work.
    EXPECT_FALSE(solution->IsValid(&needsWork));
    EXPECT_TRUE(needsWork);

    solution->Complete();
    // One before the earliest due time: the solution is valid and there is nothing to do.
    ZorScopedClock clock(kSolutionDue - 1);
    needsWork = true;
    EXPECT_TRUE(solution->IsValid(&needsWork));
    EXPECT_FALSE(needsWork);

    // At the due time itself work is needed, yet the solution stays valid until a point actually
    // expires.
    clock.Set(kSolutionDue);
    EXPECT_TRUE(solution->IsValid(&needsWork));
    EXPECT_TRUE(needsWork);
    // The needsWork pointer is optional; null is accepted.
    EXPECT_TRUE(solution->IsValid(nullptr));

    // A clock equal to the due time counts as reached, so the point expires.
    EXPECT_TRUE(early->CheckDue());
    // An expired point makes the solution invalid again and is no longer counted as live, which
    // leaves one.
    EXPECT_FALSE(solution->IsValid(&needsWork));
    EXPECT_TRUE(needsWork);
    EXPECT_EQ(solution->CountLivePoints(), 1u);
}

TEST_F(AtomicSolutionTest, CompleteDropsExpiredPointsAndTheSearchState)
{
    const auto solution = ZorNew<CQmrtAtomicSolution>();
    const auto expiring = Point(2, 0.5, 1, kSolutionDue);
    // The same search state object is passed with every point.
    const auto state = ZorNew<CZorLabMinDiscreteRestartPoint>();
    solution->AddPoint(Point(1, 0.5, 1, kSolutionDue + 10).Get(), state->AsBase());
    solution->AddPoint(expiring.Get(), state->AsBase());
    solution->AddPoint(Point(3, 0.5, 1, kSolutionDue + 10).Get(), state->AsBase());
    {
        const ZorScopedClock clock(kSolutionDue);
        // A clock equal to the due time is enough to expire the point.
        ASSERT_TRUE(expiring->CheckDue());
    }
    CZorPtr<IZorDataStreamable> held;
    solution->GetSearchState(held);
    EXPECT_TRUE(held);

    // Complete drops the expired point and lets go of the search state.
    solution->Complete();
    CZorPtr<IZorArray> keys;
    solution->GetPointKeys(keys);
    EXPECT_EQ(keys->GetCount(), 2u);
    CZorPtr<IQmrtAtomicPoint> gone;
    // The expired point was index 2, filed under {g: 2}.
    solution->GetPoint(Assignment({{u"g", 2}}).Get(), gone);
    EXPECT_FALSE(gone);
    solution->GetSearchState(held);
    EXPECT_FALSE(held);
}

TEST_F(AtomicSolutionTest, SolutionRoundTripsBitForBit)
{
    const auto solution = ZorNew<CQmrtAtomicSolution>();
    solution->AddPoint(Point(1, 0.5).Get(), nullptr);
    // A restart point built with all null parts serves as the search state and must still come
    // back.
    solution->AddPoint(Point(2, 0.7).Get(),
                       ZorNew<CZorLabMinDiscreteRestartPoint>(nullptr, nullptr, nullptr)->AsBase());
    CZorPtr<IZorBase> read;
    ASSERT_TRUE(RoundTrips(solution->AsBase(), registry_.Get(), read));
    const auto back = CZorPtr<IQmrtAtomicSolution>::Query(read);
    ASSERT_TRUE(back);
    CZorPtr<IQmrtAtomicPoint> best;
    back->GetBestPoint(best);
    ASSERT_TRUE(best);
    // 0.7 beats 0.5, so the higher-mean point is still the best after the round trip.
    EXPECT_EQ(best->GetMean(), 0.7);
    CZorPtr<IZorDataStreamable> state;
    back->GetSearchState(state);
    EXPECT_TRUE(state);

    const auto text = XZorString::Of(u"x");
    // A solution stream whose points field is null or a string is refused, each at its own site.
    for (const auto& [points, site] : std::vector<std::pair<IZorBase*, uint64_t>>{
             {nullptr, 0xdb269dce33d609bc}, {text.Get(), 0x85430dac9bf6b036}}) {
        Writer w;
        ASSERT_FALSE(w.Out().WriteUInteger(CQmrtAtomicSolution::kClassId));
        ASSERT_FALSE(w.Out().WriteObject(points));
        EXPECT_TRUE(RefusedAt(w.Bytes(), registry_.Get(), site));
    }
}

} // namespace
