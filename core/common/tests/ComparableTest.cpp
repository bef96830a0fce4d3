/*
 * Tests the ordering, hashing and identity helpers of ZorComparable against two fixtures: Foreign,
 * which answers the base interface and, when given a non-zero id, the class id interface, but has
 * no order of its own; and Valued, an object of the model whose Compare and Hash go by an int. The
 * test fixture records the live object count when it is constructed and checks in TearDown that
 * every object made in the test is gone again. Its trace capture counts traces, and the expected
 * counts separate the silent paths (nulls, ordered objects) from the traced ones (missing class
 * id, objects without an order, default Compare and Hash).
 */
#include "core/common/Object/Comparable.h"
#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Object/Tracer.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

namespace {

// An object outside the object model: answers IZorBase and, optionally, a class
// id, but has no order of its own.
class Foreign : public IZorClassId {
public:
    explicit Foreign(uint64_t classId) : classId_(classId) {}
    void* QueryInterface(uint64_t iid) override
    {
        // A zero class id hides the class id interface altogether, so Foreign(0) stands for an
        // object that has no class id.
        if (iid == IZorBase::kIid || (classId_ && iid == IZorClassId::kIid))
            return this;
        return nullptr;
    }
    // The count starts at 1 for the stack owner, so a final value of 1 shows every AddRef was
    // matched by a Release.
    void AddRef() override { ++count; }
    int64_t Release() override { return --count; }
    uint64_t GetClassId() override { return classId_; }
    int64_t count = 1;

private:
    uint64_t classId_;
};

// An object of the model with a chosen class id and an order by value.
class Valued : public CZorBaseImpl<CZorObject> {
public:
    Valued(uint64_t classId, int value) : classId_(classId), value_(value) {}
    uint64_t GetClassId() override { return classId_; }
    int64_t Compare(IZorClassId* other) override
    {
        // The static cast assumes other is a Valued; the tests compare Valued contents only
        // between objects that share a class id, because ZorComparable decides by class id first.
        const auto* that = static_cast<Valued*>(CZorObject::FromClassId(other));
        // Only the sign matters: values 3 and 5 give -2, which the test checks with EXPECT_LT
        // rather than an exact value.
        return value_ - that->value_;
    }
    // The offset makes the hash differ from the value itself: value 5 hashes to 1005.
    uint64_t Hash() override { return 1000 + value_; }

private:
    uint64_t classId_;
    int value_;
};

IZorBase* Base(const CZorPtr<Valued>& v)
{
    return v->AsBase();
}

class ComparableTest : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(ZorLiveObjectCount(), liveAtStart_); }
    // Initialised when the fixture is constructed, before the test body runs, so TearDown compares
    // against the count from before the test.
    int64_t liveAtStart_ = ZorLiveObjectCount();
    ZorTraceCapture trace;
};

TEST_F(ComparableTest, NullOrderAndHash)
{
    auto x = ZorNew<Valued>(7, 1);
    // Null sorts before any object and equals only null.
    EXPECT_EQ(ZorComparable::Compare(nullptr, nullptr), 0);
    EXPECT_EQ(ZorComparable::Compare(nullptr, Base(x)), -1);
    EXPECT_EQ(ZorComparable::Compare(Base(x), nullptr), 1);
    // Null hashes to a fixed non-zero constant, not to zero.
    EXPECT_EQ(ZorComparable::Hash(nullptr), 0xabbc6c82c748f53bu);
    EXPECT_TRUE(ZorComparable::IsSame(nullptr, nullptr));
    EXPECT_FALSE(ZorComparable::IsSame(Base(x), nullptr));
    EXPECT_EQ(trace.Count(), 0u);
}

TEST_F(ComparableTest, CompareUnsigned)
{
    // Signed, 0xffffffffffffffff would be -1 and sort before 0; the unsigned comparison puts it
    // last.
    EXPECT_EQ(ZorComparable::CompareUnsigned(0, 0xffffffffffffffff), -1);
    EXPECT_EQ(ZorComparable::CompareUnsigned(0xffffffffffffffff, 0), 1);
    EXPECT_EQ(ZorComparable::CompareUnsigned(5, 5), 0);
}

TEST_F(ComparableTest, ClassIdsComeBeforeContents)
{
    auto stringLike = ZorNew<Valued>(0x893e3e00, 99);
    auto objectLike = ZorNew<Valued>(0xc1e389a1, 1);
    auto high = ZorNew<Valued>(0xffffffff00000000, 0);
    EXPECT_EQ(ZorComparable::Compare(Base(stringLike), Base(objectLike)), -1);
    EXPECT_EQ(ZorComparable::Compare(Base(objectLike), Base(stringLike)), 1);
    // The top bit of this id is set, so only an unsigned comparison places it after 0xc1e389a1.
    EXPECT_EQ(ZorComparable::Compare(Base(high), Base(objectLike)), 1);  // unsigned comparison

    auto three = ZorNew<Valued>(7, 3);
    auto five = ZorNew<Valued>(7, 5);
    EXPECT_LT(ZorComparable::Compare(Base(three), Base(five)), 0);
    EXPECT_EQ(ZorComparable::Hash(Base(five)), 1005u);
    EXPECT_EQ(trace.Count(), 0u);
}

TEST_F(ComparableTest, OperandWithoutClassIdSortsFirstWithTrace)
{
    Foreign bare(0);
    auto x = ZorNew<Valued>(7, 1);
    // The operand without a class id sorts first, whichever side it is on, and each such
    // comparison adds one trace.
    EXPECT_EQ(ZorComparable::CompareClassIds(&bare, Base(x)), -1);
    EXPECT_EQ(trace.Count(), 1u);
    EXPECT_EQ(ZorComparable::CompareClassIds(Base(x), &bare), 1);
    EXPECT_EQ(trace.Count(), 2u);
    EXPECT_EQ(bare.count, 1);  // references given back
}

TEST_F(ComparableTest, ObjectsWithoutOrder)
{
    Foreign a(0x55), b(0x55);
    // The same pointer on both sides is equal at once, with no trace.
    EXPECT_EQ(ZorComparable::Compare(&a, &a), 0);
    EXPECT_EQ(trace.Count(), 0u);
    EXPECT_EQ(ZorComparable::Compare(&a, &b), 0);  // distinct, one class: equal, traced
    EXPECT_EQ(trace.Count(), 1u);
    // With no Hash of its own, the class id 0x55 serves as the hash.
    EXPECT_EQ(ZorComparable::Hash(&a), 0x55u);  // the class id, traced
    EXPECT_EQ(trace.Count(), 2u);
    EXPECT_EQ(a.count, 1);
    EXPECT_EQ(b.count, 1);
}

TEST_F(ComparableTest, ObjectDefaultsTraceAndOrderByClassThenAddress)
{
    // Overrides only GetClassId, so Compare and Hash below are the CZorObject defaults.
    class Plain : public CZorBaseImpl<CZorObject> {
    public:
        explicit Plain(uint64_t id) : id_(id) {}
        uint64_t GetClassId() override { return id_; }

    private:
        uint64_t id_;
    };
    auto p = ZorNew<Plain>(10);
    auto q = ZorNew<Plain>(10);
    auto r = ZorNew<Plain>(3);
    IZorClassId* qId = static_cast<IZorClassId*>(q->QueryInterface(IZorClassId::kIid));
    IZorClassId* rId = static_cast<IZorClassId*>(r->QueryInterface(IZorClassId::kIid));

    // With different class ids the default returns their difference: 10 - 3 = 7.
    EXPECT_EQ(p->Compare(rId), 7);
    // Same class id, so the default falls back to address order: nonzero, and reversed when the
    // operands swap.
    const int64_t byAddress = p->Compare(qId);
    EXPECT_EQ(byAddress, -q->Compare(static_cast<IZorClassId*>(p->QueryInterface(IZorClassId::kIid))));
    EXPECT_NE(byAddress, 0);
    EXPECT_GT(p->Compare(nullptr), 0);  // every object sorts after null
    // Each of the four default Compare calls above added one trace.
    EXPECT_EQ(trace.Count(), 4u);
    // The default Hash is the address of the CZorObject part, and it traces as well.
    EXPECT_EQ(p->Hash(), reinterpret_cast<uintptr_t>(static_cast<CZorObject*>(p.Get())));
    EXPECT_EQ(trace.Count(), 5u);
}

} // namespace
