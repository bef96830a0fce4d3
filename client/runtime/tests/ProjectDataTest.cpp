/*
 * Tests project data, which holds a fixed count of cycle slots filled by SetCycle, an optional
 * error, and results derived from the cycles. The results are complete only when every slot holds
 * the cycle of its own index and no error was filed. An error empties the cycles and is never
 * written. The tests cover the yearly rate and performance rows derived from the cycles, checks on
 * the stored fields, copies that change independently of the original, and reads racing a writer
 * thread. The fixture registers the runtime classes in its constructor. Data builds a live
 * project, Cycle builds cumulative data for one symbol, StoredArray hand-writes stored bytes and
 * Cycles reads the slots back.
 */
#include "client/runtime/Input/Project.h"
#include "client/runtime/Input/RuntimeClasses.h"
#include "client/runtime/tests/FrozenValues.h"
#include "client/runtime/tests/RecordSupport.h"
#include "core/common/ReturnCode/ErrorIds.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Values/Blocks/BlockBuilders.h"
#include "testing/LeakCheck.h"
#include "testing/RcCheck.h"
#include "testing/TimeSpans.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <optional>
#include <thread>
#include <vector>

namespace {

using namespace qmrt_record_test;
using namespace qmrt_values_test;

class ProjectDataTest : public ZorLeakCheckTest {
protected:
    // Empty until QmrtRegisterClasses fills it in the constructor.
    CZorPtr<IZorIntegerMap> registry_;
    // RoundTripsWithoutTheError checks that element 0, 41, survives a round trip.
    CZorPtr<IZorBlockInteger> identity_ = IntegerBlockOf({41, 0});
    CZorPtr<IZorString> name_ = XZorString::Of(u"Strategy");

    ProjectDataTest() { QmrtRegisterClasses(registry_); }

    CZorPtr<CQmrtProjectData> Data(uint64_t cycles)
    {
        // The run flag is true here, which RoundTripsWithoutTheError reads back through
        // GetRunFlag.
        return ZorNew<CQmrtProjectData>(cycles, true, identity_.Get(), name_.Get());
    }

    static CZorPtr<IQmrtCumulativeData> Cycle(uint64_t index, double growth = 1.2, double years = 3,
                                              int64_t span = kDay)
    {
        // New, Append and Freeze build an immutable array holding the single symbol "AAA".
        XZorArray::Builder b;
        XZorArray::New(b);
        XZorArray::Append(b, XZorString::Of(u"AAA").Get());
        CZorPtr<IZorArray> symbols;
        XZorArray::Freeze(b, symbols);
        // Growth and years vary per case. The fixed 0.3, 1.05 and 0.2 come back in
        // PerformanceRowsAndValiditySpan as the model's deviation, the index rate plus one and the
        // index deviation.
        const QmrtCumulativeStatistics statistics{growth, 0.3, 1.05, 0.2, years};
        return CZorPtr<IQmrtCumulativeData>(
            ZorNew<CQmrtCumulativeData>(symbols.Get(), nullptr, nullptr, statistics, span, index, index == 0).Get());
    }

    // Stored bytes of a project data whose cycles array holds the given entries.
    ByteVector Stored(const std::vector<IZorBase*>& cycles, uint64_t cycleCount, IZorBase* identity, IZorBase* name)
    {
        // Null entries in the vector become empty slots of the stored array.
        return StoredArray(ObjectArrayOf(cycles).Get(), cycleCount, identity, name);
    }
    // The same with the array as it is stored, null included.
    ByteVector StoredArray(IZorBase* array, uint64_t cycleCount, IZorBase* identity, IZorBase* name)
    {
        Writer w;
        // Class id, identity, name, cycles array, cycle count, run flag and the null end marker,
        // the order the failure sites follow; no error field is written.
        EXPECT_FALSE(w.Out().WriteUInteger(CQmrtProjectData::kClassId));
        EXPECT_FALSE(w.Out().WriteObject(identity));
        EXPECT_FALSE(w.Out().WriteObject(name));
        EXPECT_FALSE(w.Out().WriteObject(array));
        EXPECT_FALSE(w.Out().WriteUInteger(cycleCount));
        // The stored run flag is false, unlike Data's true.
        EXPECT_FALSE(w.Out().WriteBool(false));
        EXPECT_FALSE(w.Out().WriteObject(nullptr));
        return w.Bytes();
    }

    // Only the raw pointers are kept, for comparison; they stay valid while data holds its cycles.
    static std::vector<IQmrtCumulativeData*> Cycles(IQmrtProjectData* data, uint64_t count)
    {
        std::vector<IQmrtCumulativeData*> out;
        for (uint64_t k = 0; k < count; ++k) {
            CZorPtr<IQmrtCumulativeData> cycle;
            data->GetCycle(k, cycle);
            out.push_back(cycle.Get());
        }
        return out;
    }
};

TEST_F(ProjectDataTest, CyclesCountOnlyWhenAllArePlaced)
{
    CZorPtr<IZorBase> read;
    // A null array with count 3 reads back as three empty slots.
    ASSERT_FALSE(ReadBack(StoredArray(nullptr, 3, identity_.Get(), name_.Get()), registry_.Get(), read));
    const auto data = CZorPtr<IQmrtProjectData>::Query(read);
    const auto results = CZorPtr<IQmrtProjectResults>::Query(read);
    ASSERT_TRUE(data && results);
    EXPECT_EQ(Cycles(data.Get(), 3), (std::vector<IQmrtCumulativeData*>{nullptr, nullptr, nullptr}));
    EXPECT_FALSE(results->IsComplete());

    // The first cycle filed lays out the array: only the new cycle is in it.
    const auto fresh = Cycle(1);
    // Kept in an optional so the count can be restarted with emplace and stopped with reset
    // between phases.
    std::optional<ZorTraceCapture> traces(std::in_place);
    // The first argument is the error, and null means none.
    EXPECT_FALSE(data->SetCycle(nullptr, fresh.Get()));
    EXPECT_EQ(Cycles(data.Get(), 3), (std::vector<IQmrtCumulativeData*>{nullptr, fresh.Get(), nullptr}));
    EXPECT_FALSE(results->IsComplete());

    // Filled from the last cycle down; a cycle whose index is beyond the count is not kept.
    const auto last = Cycle(2);
    const auto first = Cycle(0);
    EXPECT_FALSE(data->SetCycle(nullptr, last.Get()));
    // Index 3 with a count of 3 has no slot; the call still succeeds, and the cycle is only
    // traced.
    EXPECT_FALSE(data->SetCycle(nullptr, Cycle(3).Get()));
    EXPECT_EQ(traces->Count(), 1u) << "the cycle beyond the count is traced";
    traces.emplace();
    EXPECT_EQ(Cycles(data.Get(), 3), (std::vector<IQmrtCumulativeData*>{nullptr, fresh.Get(), last.Get()}));
    EXPECT_FALSE(data->SetCycle(nullptr, first.Get()));
    // Slot k now holds cycle k for k = 0, 1 and 2, so the results are complete, and GetFirstCycle
    // gives slot 0.
    EXPECT_TRUE(results->IsComplete());
    CZorPtr<IQmrtCumulativeData> head;
    data->GetFirstCycle(head);
    EXPECT_EQ(head.Get(), first.Get());

    // A cycle filed at another position is left out when the array is rebuilt.
    const auto misplaced = Cycle(2);
    // Slot 1 holds a cycle whose index is 2, which is misplaced.
    ASSERT_FALSE(
        ReadBack(Stored({first.Get(), misplaced.Get(), nullptr}, 3, identity_.Get(), name_.Get()), registry_.Get(), read));
    const auto mixed = CZorPtr<IQmrtProjectData>::Query(read);
    // Filing one cycle rebuilds the array: slot 0 keeps its matching cycle, the misplaced one is
    // dropped and traced, and last goes to slot 2.
    EXPECT_FALSE(mixed->SetCycle(nullptr, last.Get()));
    EXPECT_EQ(traces->Count(), 1u) << "the misplaced cycle is traced";
    traces.reset();
    const auto kept = Cycles(mixed.Get(), 3);
    // kept[0] is the read-back copy of first, not the same object, so only its index is checked.
    ASSERT_TRUE(kept[0]);
    EXPECT_EQ(kept[0]->GetCycleIndex(), 0u);
    EXPECT_FALSE(kept[1]);
    EXPECT_EQ(kept[2], last.Get());

    // The cycle count stays 3; only the slots are emptied.
    data->ClearCycles();
    EXPECT_EQ(Cycles(data.Get(), 3), (std::vector<IQmrtCumulativeData*>{nullptr, nullptr, nullptr}));
    EXPECT_FALSE(results->IsComplete());
}

TEST_F(ProjectDataTest, AnErrorEmptiesTheCyclesAndIsNotStored)
{
    const auto data = Data(2);
    EXPECT_FALSE(data->SetCycle(nullptr, Cycle(0).Get()));
    EXPECT_FALSE(data->SetCycle(nullptr, Cycle(1).Get()));
    EXPECT_TRUE(data->IsComplete());
    const auto error = ZorRcNew(0x7777, ZorErrBadData);
    // An error filed together with a cycle empties the slots and is held as the project's error.
    EXPECT_FALSE(data->SetCycle(error.Get(), Cycle(0).Get()));
    EXPECT_FALSE(data->IsComplete());
    CZorPtr<IZorRc> held;
    data->GetError(held);
    EXPECT_EQ(held.Get(), error.Get());
    // The written form equals a fresh Data(2), so neither the error nor the emptied cycles leave a
    // trace in the stored bytes.
    EXPECT_EQ(Written(data->AsBase()), Written(Data(2)->AsBase()));
    // Cycles filed after the error do not make the results complete.
    EXPECT_FALSE(data->SetCycle(nullptr, Cycle(0).Get()));
    EXPECT_FALSE(data->SetCycle(nullptr, Cycle(1).Get()));
    EXPECT_FALSE(data->IsComplete());

    const ZorTraceCapture traces;  // neither error nor data is traced
    // A call with neither an error nor a cycle fails with this site, ZorErrInvalidCall and detail
    // 0.
    EXPECT_TRUE(FailedWith(data->SetCycle(nullptr, nullptr), 0xe7065d76ca400a6e, ZorErrInvalidCall, 0));
    EXPECT_EQ(traces.Count(), 1u);
}

TEST_F(ProjectDataTest, PerformanceRowsAndValiditySpan)
{
    using Rate = QmrtYearlyRate;
    struct Case {
        const char* name;
        std::vector<double> growths;
        double years;
        // Rows exactly when the rate is given.
        Rate state;
        double rate;
        // A single cycle has no others to compare with, and a rate that
        // cannot be computed gives no rows: both are traced.
        bool traced;
    };
    // Cycle 0 gets the case's years, others 5. In the first case the expected rate divides 1.21 by
    // the geometric mean of the others, sqrt(1.0 × 0.4), and takes the power 1/2 for 2 years:
    // about 0.383. A single cycle needs no divisor: 1.21^0.5 - 1 = 0.1. Growth 0.1 counts as 0.4,
    // as 0.25 does, giving 0.4^0.5 - 1.
    const std::vector<Case> cases = {
        // Other growths 1.0 and 0.25; the latter counts as 0.4.
        {"relative to the others", {1.21, 1.0, 0.25}, 2, Rate::Given, std::pow(1.21 / std::sqrt(0.4), 0.5) - 1,
         false},
        {"single cycle", {1.21}, 2, Rate::Given, std::pow(1.21, 0.5) - 1, true},
        {"single cycle lost nearly all", {0.1}, 2, Rate::Given, std::pow(0.4, 0.5) - 1, true},
        // As written: 1.5^inf, an infinite rate.
        {"no years", {1.5}, 0, Rate::NoYears, 0, true},
        {"no years, several cycles", {1.5, 1.0, 2.0}, 0, Rate::NoYears, 0, true},
        {"overflowing", {2.0}, 1e-300, Rate::NotFinite, 0, true},
        {"growth not a number", {std::nan(""), 1.0}, 2, Rate::NotFinite, 0, true},
    };
    for (const auto& c : cases) {
        const ZorTraceCapture traces;
        const auto data = Data(c.growths.size());
        for (uint64_t k = 0; k < c.growths.size(); ++k)
            EXPECT_FALSE(data->SetCycle(nullptr, Cycle(k, c.growths[k], k == 0 ? c.years : 5, 3 * kDay).Get()));
        EXPECT_EQ(data->GetYearlyRate(), c.state) << c.name;
        CZorPtr<IQmrtPerformanceInfo> model;
        CZorPtr<IQmrtPerformanceInfo> index;
        data->GetPerformance(model, index);
        // Rows are expected exactly when the rate is Given.
        const bool rows = c.state == Rate::Given;
        ASSERT_EQ(static_cast<bool>(model), rows) << c.name;
        ASSERT_EQ(static_cast<bool>(index), rows) << c.name;
        int64_t span = 0;
        data->GetValiditySpan(span);
        // The span is the same in every case, including NoYears and NotFinite, so it does not
        // depend on the rate.
        EXPECT_EQ(span, 259'200'000'000) << c.name;
        EXPECT_EQ(traces.Count() != 0, c.traced) << c.name;
        if (!rows)
            continue;
        EXPECT_DOUBLE_EQ(model->GetRate(), c.rate) << c.name;
        EXPECT_EQ(model->GetDeviation(), 0.3) << c.name;
        CZorPtr<IZorString> name;
        model->GetName(name);
        EXPECT_EQ(Text(name), u"Strategy") << c.name;
        // The project's rows never carry the run flag.
        EXPECT_FALSE(model->GetRunFlag()) << c.name;
        index->GetName(name);
        EXPECT_EQ(Text(name), u"Index") << c.name;
        // The index rate is its growth 1.05 less one, not annualized: in the first case the years
        // are 2, yet the rate is 0.05.
        EXPECT_EQ(index->GetRate(), 1.05 - 1) << c.name;
        EXPECT_EQ(index->GetDeviation(), 0.2) << c.name;
        EXPECT_FALSE(index->GetRunFlag()) << c.name;
    }

    // A missing cycle gives no rows; no cycle 0 no span either.
    const auto partial = Data(3);
    EXPECT_FALSE(partial->SetCycle(nullptr, Cycle(0).Get()));
    EXPECT_FALSE(partial->SetCycle(nullptr, Cycle(2).Get()));
    // Preset so the test shows GetPerformance clears a held row when it has none to give.
    CZorPtr<IQmrtPerformanceInfo> model = ZorNew<CQmrtPerformanceInfo>(u"old", 0, 0, false, false);
    CZorPtr<IQmrtPerformanceInfo> index;
    partial->GetPerformance(model, index);
    EXPECT_FALSE(model);
    EXPECT_FALSE(index);
    EXPECT_EQ(partial->GetYearlyRate(), QmrtYearlyRate::CycleMissing);
    // Preset to 5 so the test shows a project without cycle 0 sets the span to 0.
    int64_t span = 5;
    const ZorTraceCapture traces;  // a span without cycle 0 is traced
    Data(3)->GetValiditySpan(span);
    EXPECT_EQ(span, 0);
    EXPECT_EQ(traces.Count(), 1u);
}

// A failed write or read names the field it stopped at, in the stored order.
TEST_F(ProjectDataTest, FailuresNameTheFieldsSites)
{
    const auto data = Data(2);
    // One filed cycle lays out the cycles array, so a non-null array is among the written fields.
    EXPECT_FALSE(data->SetCycle(nullptr, Cycle(1, 0.9).Get()));
    // Identity, name, cycles, cycle count, run flag, end.
    const std::vector<uint64_t> writes = {0xa8721d8f5dd4a725, 0x89388a7dbe117df2, 0xeb76850f1a985830,
                                          0x159119d9e5601934, 0x893b67561954ab03, 0xf3559493f72ce49e};
    const std::vector<uint64_t> reads = {0x94be23cc7a792c5e, 0xb7af83fdf7b0371b, 0x5bab8ecbd547463f,
                                         0x74e71cc8bedc9899, 0x55130063c715767a, 0x35c93d6457e635d9};
    EXPECT_EQ(WriteFailureSites(data.Get()), writes);
    EXPECT_EQ(ReadFailureSites(data.Get(), &CQmrtProjectData::Load, registry_.Get()), reads);
}

// No run leaves a cycles array of another count than its cycle count, so a
// stored one is damage and refused; a run that failed leaves no array at all,
// and then any count is read as it is, without laying out an entry.
TEST_F(ProjectDataTest, AStoredCycleCountMustMatchItsStoredArray)
{
    // 2^40 is far beyond any array; it is accepted only when no array is stored, since nothing is
    // laid out for it.
    constexpr uint64_t kHuge = uint64_t{1} << 40;
    const auto c0 = Cycle(0);
    const auto c1 = Cycle(1);
    const auto c2 = Cycle(2);
    const auto none = ObjectArrayOf({});
    const auto two = ObjectArrayOf({c0.Get(), c1.Get()});
    const auto three = ObjectArrayOf({c0.Get(), c1.Get(), c2.Get()});
    struct Row {
        const char* what;
        IZorBase* cycles;
        uint64_t count;
        bool accepted;
        bool complete;
    };
    const Row rows[] = {
        {"no array, huge count", nullptr, kHuge, true, false},
        {"no array, count 3", nullptr, 3, true, false},
        {"three cycles, count 3", three.Get(), 3, true, true},
        {"two cycles, count 3", two.Get(), 3, false, false},
        {"three cycles, count 2", three.Get(), 2, false, false},
        {"three cycles, huge count", three.Get(), kHuge, false, false},
        {"empty array, huge count", none.Get(), kHuge, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const ByteVector bytes = StoredArray(row.cycles, row.count, identity_.Get(), name_.Get());
        if (!row.accepted) {
            // Every disagreement, short, long or empty, fails at the same named site.
            EXPECT_TRUE(RefusedAt(bytes, registry_.Get(), CQmrtProjectData::kCycleCountDisagreesSite));
            continue;
        }
        CZorPtr<IZorBase> read;
        ASSERT_FALSE(ReadBack(bytes, registry_.Get(), read));
        const auto data = CZorPtr<IQmrtProjectData>::Query(read);
        ASSERT_TRUE(data);
        // The stored count is kept as read, even 2^40.
        EXPECT_EQ(data->GetCycleCount(), row.count);
        EXPECT_EQ(CZorPtr<IQmrtProjectResults>::Query(read)->IsComplete(), row.complete);
        CZorPtr<IQmrtCumulativeData> first;
        data->GetFirstCycle(first);
        EXPECT_EQ(static_cast<bool>(first), row.complete);
        // A copy takes the array as it is, and is written as the original.
        CZorPtr<IQmrtProjectData> copy;
        // The copy is written exactly as the original, huge count without an array included.
        data->Copy(copy);
        EXPECT_EQ(Written(copy.Get()), Written(read.Get()));
    }
}

TEST_F(ProjectDataTest, RoundTripsWithoutTheError)
{
    const auto data = Data(2);
    // Only slot 1 is filled, with growth 0.9, which is checked after reading back.
    EXPECT_FALSE(data->SetCycle(nullptr, Cycle(1, 0.9).Get()));
    CZorPtr<IZorBase> read;
    ASSERT_TRUE(RoundTrips(data->AsBase(), registry_.Get(), read));
    const auto results = CZorPtr<IQmrtProjectResults>::Query(read);
    ASSERT_TRUE(results);
    EXPECT_TRUE(results->GetRunFlag());
    CZorPtr<IZorBlockInteger> identity;
    results->GetIdentity(identity);
    ASSERT_TRUE(identity);
    EXPECT_EQ(identity->Get(0), 41);
    CZorPtr<IQmrtCumulativeData> cycle;
    CZorPtr<IQmrtProjectData>::Query(read)->GetCycle(1, cycle);
    ASSERT_TRUE(cycle);
    EXPECT_EQ(cycle->GetGrowth(), 0.9);

    const auto text = name_.Get();
    const auto block = identity_.Get();
    struct Case {
        const char* title;
        IZorBase* identity;
        IZorBase* name;
        uint64_t site;
    };
    // Identity must be an integer block and name a string; each null or wrong class has its own
    // site.
    const std::vector<Case> refused = {
        {"null identity", nullptr, text, 0xdc17665e8f8ca77},
        {"string identity", text, text, 0x4268c0ce4be2d8a2},
        {"null name", block, nullptr, 0x3253ccb93d0bc0ac},
        {"block name", block, block, 0x8fbc487f80fb9bfc},
    };
    for (const auto& c : refused)
        EXPECT_TRUE(RefusedAt(Stored({}, 0, c.identity, c.name), registry_.Get(), c.site)) << c.title;
    // Identity and name are valid here, and a string stands where the cycles array goes; nothing
    // follows it.
    Writer w;
    ASSERT_FALSE(w.Out().WriteUInteger(CQmrtProjectData::kClassId));
    ASSERT_FALSE(w.Out().WriteObject(block));
    ASSERT_FALSE(w.Out().WriteObject(text));
    ASSERT_FALSE(w.Out().WriteObject(text));
    EXPECT_TRUE(RefusedAt(w.Bytes(), registry_.Get(), 0x734a286690923bcd));
}

TEST_F(ProjectDataTest, ChangingACopyLeavesTheOriginalAsItWas)
{
    const auto original = Data(3);
    const auto c2 = Cycle(2);
    EXPECT_FALSE(original->SetCycle(nullptr, c2.Get()));
    const auto before = Written(original->AsBase());

    CZorPtr<IQmrtProjectData> copy;
    original->Copy(copy);
    ASSERT_TRUE(copy);
    EXPECT_EQ(Written(copy.Get()), before);
    // The copy starts with the same cycle objects as the original.
    EXPECT_EQ(Cycles(copy.Get(), 3), Cycles(original.Get(), 3));
    const auto c1 = Cycle(1);
    // Filing into the copy fills its slot 1 while the original's written form stays unchanged.
    EXPECT_FALSE(copy->SetCycle(nullptr, c1.Get()));
    EXPECT_EQ(Cycles(copy.Get(), 3), (std::vector<IQmrtCumulativeData*>{nullptr, c1.Get(), c2.Get()}));
    EXPECT_EQ(Written(original->AsBase()), before);

    // The copy has its own error and cycles from then on.
    CZorPtr<IQmrtProjectData> second;
    original->Copy(second);
    // The error filed into the second copy empties only that copy; the original has no error and
    // still holds c2.
    EXPECT_FALSE(second->SetCycle(ZorRcNew(0x8888, ZorErrBadData).Get(), nullptr));
    CZorPtr<IZorRc> error;
    original->GetError(error);
    EXPECT_FALSE(error);
    EXPECT_EQ(Cycles(original.Get(), 3), (std::vector<IQmrtCumulativeData*>{nullptr, nullptr, c2.Get()}));
    // An error is carried into a copy.
    CZorPtr<IQmrtProjectData> third;
    // A copy of a project with an error holds that error and is not complete.
    second->Copy(third);
    CZorPtr<IQmrtProjectResults>::Query(third)->GetError(error);
    EXPECT_TRUE(error);
    EXPECT_FALSE(CZorPtr<IQmrtProjectResults>::Query(third)->IsComplete());
}

// The desktop reads results on its thread while the run files errors and
// cycles on another: each error replaced frees the one before, so a read
// outside the lock would touch freed memory.
TEST_F(ProjectDataTest, ErrorAndCyclesAreReadUnderTheLock)
{
    const auto data = Data(2);
    std::atomic<bool> done{false};
    // Odd passes file an error, which empties the cycles. Even passes file cycle 0 when i % 4 == 0
    // and cycle 1 otherwise, so the results can never become complete.
    std::thread writer([&] {
        for (int i = 0; i < 20000; ++i) {
            if (i % 2)
                EXPECT_FALSE(data->SetCycle(ZorRcNew(0x9999, ZorErrBadData).Get(), nullptr));
            else
                EXPECT_FALSE(data->SetCycle(nullptr, Cycle(i % 4 == 0 ? 0 : 1).Get()));
        }
        // Atomic so the reading loop sees the writer finish.
        done = true;
    });
    while (!done) {
        CZorPtr<IZorRc> error;
        data->GetError(error);
        if (error) {
            EXPECT_EQ(error->GetErrorId(), ZorErrBadData);
        }
        EXPECT_FALSE(data->IsComplete());
        CZorPtr<IQmrtProjectData> copy;
        // Copying reads the error and the cycles too, so it races with the writer like the getters
        // above.
        data->Copy(copy);
    }
    writer.join();
    CZorPtr<IZorRc> error;
    data->GetError(error);
    // The last pass, i = 19999, is odd, so an error is held at the end.
    EXPECT_TRUE(error);
}

} // namespace
