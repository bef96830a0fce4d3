/*
 * Checks the base object model with a probe class that implements two interface chains and, on
 * destruction, reports its count word and how often it died. The fixture records the live object
 * count when it is built, and TearDown requires the same count again, so every test must release
 * each object it made. The tests cover reference counts through ZorNew, Adopt and the smart
 * pointer's assignments, interface lookup by id along Extends chains, the live count across
 * threads, and the dead mark in the count word during destruction.
 */
#include "core/common/Object/Comparable.h"
#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Object/Tracer.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// Each interface holds its id in kIid and names its parent in Extends. A query for the parent's id
// is answered too.
struct IFirst : IZorBase {
    static constexpr uint64_t kIid = 0x1111;
    using Extends = IZorBase;
    virtual int First() = 0;
};
struct IFirstPlus : IFirst {
    static constexpr uint64_t kIid = 0x1112;
    using Extends = IFirst;
    virtual int Plus() = 0;
};
struct ISecond : IZorBase {
    static constexpr uint64_t kIid = 0x2222;
    using Extends = IZorBase;
    virtual int Second() = 0;
};

// Records what its destructor saw, so tests can look at the dead mark.
class CProbe : public CZorBaseImpl<CZorObject, IFirstPlus, ISecond> {
public:
    CProbe(uint64_t classId, int64_t* seenCountWord, int* deletions)
        : classId_(classId), seenCountWord_(seenCountWord), deletions_(deletions)
    {
    }
    // The destructor reads CountWord while the object dies, which is where the tests see the dead
    // mark.
    ~CProbe() override
    {
        if (seenCountWord_)
            *seenCountWord_ = CountWord();
        if (deletions_)
            ++*deletions_;
    }
    // Class id 0 falls back to the base default, which writes a trace when asked for.
    uint64_t GetClassId() override { return classId_ ? classId_ : CZorObject::GetClassId(); }
    int First() override { return 1; }
    int Plus() override { return 2; }
    int Second() override { return 3; }

private:
    uint64_t classId_;
    int64_t* seenCountWord_;
    int* deletions_;
};

class ObjectTest : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(ZorLiveObjectCount(), liveAtStart_); }
    int64_t liveAtStart_ = ZorLiveObjectCount();
};

TEST_F(ObjectTest, LifetimeCountsAndDeletesOnce)
{
    int deletions = 0;
    {
        auto probe = ZorNew<CProbe>(0x42, nullptr, &deletions);
        EXPECT_EQ(ZorLiveObjectCount(), liveAtStart_ + 1);
        EXPECT_EQ(probe->CountWord(), 1);
        probe->AddRef();
        EXPECT_EQ(probe->Release(), 1);  // from 2, answers the new count
    }
    EXPECT_EQ(deletions, 1);
}

// Threads count into shards of their own; an object made on one thread and
// dropped on another must still leave the sum where it was.
TEST_F(ObjectTest, CountHoldsWhenObjectsDieOnOtherThreads)
{
    constexpr int kThreads = 8;
    constexpr int kObjectsEach = 1000;
    std::vector<std::vector<CZorPtr<CProbe>>> made(kThreads);
    std::vector<std::thread> makers;
    for (auto& objects : made)
        makers.emplace_back([&objects] {
            // Each maker fills only its own vector, so the pushes share no state.
            for (int i = 0; i < kObjectsEach; ++i)
                objects.push_back(ZorNew<CProbe>(0x42, nullptr, nullptr));
        });
    for (std::thread& maker : makers)
        maker.join();
    EXPECT_EQ(ZorLiveObjectCount(), liveAtStart_ + kThreads * kObjectsEach);

    std::vector<std::thread> droppers;
    // Thread t clears vector (t + 1) % 8, so each vector is dropped exactly once and never by the
    // thread that filled it.
    for (int t = 0; t < kThreads; ++t)
        droppers.emplace_back([&made, t] { made[(t + 1) % kThreads].clear(); });
    for (std::thread& dropper : droppers)
        dropper.join();
    EXPECT_EQ(ZorLiveObjectCount(), liveAtStart_);
}

TEST_F(ObjectTest, NewObjectStartsAtZero)
{
    CZorPtr<CProbe> probe;
    probe = CZorPtr<CProbe>::Adopt(new CProbe(0x42, nullptr, nullptr));
    EXPECT_EQ(probe->CountWord(), 0);  // adopted without a reference: the creator adds the first
    probe->AddRef();
    EXPECT_EQ(probe->CountWord(), 1);
}

TEST_F(ObjectTest, DeadMarkHoldsClassIdDuringDestruction)
{
    struct Row {
        uint64_t classId;
        int64_t expected;
    };
    // In both rows the mark keeps the class id's higher bytes and its lowest byte reads 0x80:
    // ...e1 becomes ...80, and ...00 becomes ...80.
    const Row rows[] = {
        {0x66eb84a2cb4f47e1, static_cast<int64_t>(0x66eb84a2cb4f4780)},
        {0x893e3e00, 0x893e3e80},
    };
    for (const Row& row : rows) {
        int64_t seen = 0;
        // Reset drops the only reference, so the probe dies on this line and seen is filled in.
        ZorNew<CProbe>(row.classId, &seen, nullptr).Reset();
        EXPECT_EQ(seen, row.expected) << std::hex << row.classId;
    }
}

TEST_F(ObjectTest, QueryInterfaceAnswersListedExtendedAndBaseIds)
{
    auto probe = ZorNew<CProbe>(0x42, nullptr, nullptr);
    IFirstPlus* plus = probe.Get();
    IFirst* first = plus;
    ISecond* second = probe.Get();

    EXPECT_EQ(probe->QueryInterface(IFirstPlus::kIid), plus);
    EXPECT_EQ(probe->QueryInterface(IFirst::kIid), first);  // an extended interface, same pointer
    EXPECT_EQ(probe->QueryInterface(ISecond::kIid), second);
    EXPECT_EQ(probe->QueryInterface(0x9999), nullptr);
    // The base interfaces' ids are answered even though CProbe lists only its own two interfaces.
    for (uint64_t base : {IZorBase::kIid, IZorClassId::kIid, IZorComparable::kIid})
        EXPECT_NE(probe->QueryInterface(base), nullptr);

    // Both paths give the same IZorBase pointer, which is how IsSame tells that two interface
    // pointers belong to one object.
    EXPECT_EQ(first->QueryInterface(IZorBase::kIid), second->QueryInterface(IZorBase::kIid));
    EXPECT_TRUE(ZorComparable::IsSame(first, second));
    EXPECT_EQ(probe->CountWord(), 1);  // none of this added a reference
}

TEST_F(ObjectTest, QueryFromKeepsCountsRight)
{
    auto probe = ZorNew<CProbe>(0x42, nullptr, nullptr);
    ISecond* second = probe.Get();

    CZorPtr<IFirst> first;
    first.QueryFrom(second);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->First(), 1);
    EXPECT_EQ(probe->CountWord(), 2);

    // From the object already held: stays alive, same count.
    first.QueryFrom(first.Get());
    EXPECT_EQ(probe->CountWord(), 2);

    // A source that does not answer: null, old object released, source untouched.
    auto other = ZorNew<CProbe>(0x43, nullptr, nullptr);
    // Nothing answers id 0x9999, so the query fails even though other implements IFirst.
    first.QueryFrom(static_cast<ISecond*>(other.Get()), 0x9999);
    EXPECT_TRUE(first.IsNull());
    EXPECT_EQ(other->CountWord(), 1);
    EXPECT_EQ(probe->CountWord(), 1);

    EXPECT_TRUE(CZorPtr<IFirst>::Query(static_cast<ISecond*>(nullptr)).IsNull());
}

TEST_F(ObjectTest, AssignmentKeepsCounts)
{
    auto probe = ZorNew<CProbe>(0x42, nullptr, nullptr);
    CZorPtr<ISecond> a(probe.Get());
    EXPECT_EQ(probe->CountWord(), 2);
    auto& alias = a;
    // Self-assignment through an alias, and Assign with the held pointer, must not release the
    // object before the reference is added back, so the count stays 2.
    a = alias;
    EXPECT_EQ(probe->CountWord(), 2);
    a.Assign(a.Get());
    EXPECT_EQ(probe->CountWord(), 2);
    CZorPtr<ISecond> b;
    b = a;
    EXPECT_EQ(probe->CountWord(), 3);
    // Moving transfers the reference: a becomes null, and the reference b held before is dropped,
    // so the count goes from 3 to 2.
    b = std::move(a);
    EXPECT_TRUE(a.IsNull());
    EXPECT_EQ(probe->CountWord(), 2);
    b.Reset();
    EXPECT_EQ(probe->CountWord(), 1);
}

TEST_F(ObjectTest, GetClassIdWithoutOverrideTracesOnce)
{
    auto probe = ZorNew<CProbe>(0, nullptr, nullptr);
    ZorTraceCapture capture;
    // When no class id is given, the base returns this default and writes one trace for the
    // request.
    EXPECT_EQ(probe->GetClassId(), 0xc1e389a1u);
    EXPECT_EQ(capture.Count(), 1u);
    // Its dead mark comes from the same default, but dying is no unexpected
    // condition: the death adds no line.
    int64_t seen = 0;
    // The default's dead mark follows the same lowest-byte rule, ...a1 becoming ...80, and adds no
    // trace.
    ZorNew<CProbe>(0, &seen, nullptr).Reset();
    EXPECT_EQ(seen, static_cast<int64_t>(0xc1e38980));
    probe.Reset();
    EXPECT_EQ(capture.Count(), 1u);
}

} // namespace
