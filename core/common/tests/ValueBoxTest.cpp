/*
 * Tests the integer, real and bool value boxes, each integer and real in a read-only and a
 * settable class. Table-driven cases check which interfaces each class answers, how Compare orders
 * boxes of the same class, of other classes and against null, and how many traces each comparison
 * writes. They also check what Hash gives, that a box written to a fake data stream and read back
 * through registered loaders keeps its class, value and hash, and that stream failures come back
 * with the stream's own site id.
 */
#include "core/common/Values/Bools.h"
#include "core/common/Values/Integers.h"
#include "core/common/Values/Reals.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "testing/FakeDataStream.h"
#include "testing/LeakCheck.h"
#include "testing/RcCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

class ValueBoxTest : public ZorLeakCheckTest {};

// Makes a T from value and hands it out through IZorComparable, so boxes of different classes fit
// in one table column.
template <class T, class V>
CZorPtr<IZorComparable> Box(V value)
{
    return CZorPtr<IZorComparable>::Query(ZorNew<T>(value).Get());
}

TEST_F(ValueBoxTest, OnlyTheSettableClassesAnswerASetter)
{
    struct Case {
        CZorPtr<IZorComparable> box;
        uint64_t valueIid;
        uint64_t setterIid;
        bool settable;
    };
    const Case cases[] = {
        {Box<CZorInteger>(1), IZorInteger::kIid, IZorIntegerV::kIid, false},
        {Box<CZorIntegerV>(1), IZorInteger::kIid, IZorIntegerV::kIid, true},
        {Box<CZorReal>(1.0), IZorReal::kIid, IZorRealV::kIid, false},
        {Box<CZorRealV>(1.0), IZorReal::kIid, IZorRealV::kIid, true},
    };
    for (const Case& c : cases) {
        EXPECT_NE(c.box->QueryInterface(c.valueIid), nullptr);
        EXPECT_NE(c.box->QueryInterface(IZorDataStreamable::kIid), nullptr);
        // Only the V classes answer their setter interface; the plain classes answer the value
        // interface alone.
        EXPECT_EQ(c.box->QueryInterface(c.setterIid) != nullptr, c.settable);
        // None of the four answers its own class id when that id is asked as an interface id.
        EXPECT_EQ(c.box->QueryInterface(c.box->GetClassId()), nullptr);
    }
    const auto integer = CZorPtr<IZorIntegerV>::Query(Box<CZorIntegerV>(1));
    integer->SetValue(-8);
    EXPECT_EQ(integer->GetValue(), -8);
    const auto real = CZorPtr<IZorRealV>::Query(Box<CZorRealV>(1.0));
    real->SetValue(2.25);
    EXPECT_EQ(real->GetValue(), 2.25);
    const auto flag = ZorNew<CZorBool>(false);
    flag->SetValue(true);
    EXPECT_TRUE(flag->GetValue());
    EXPECT_NE(flag->QueryInterface(IZorBool::kIid), nullptr);
}

TEST_F(ValueBoxTest, CompareByOwnRules)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        CZorPtr<IZorComparable> a;
        CZorPtr<IZorComparable> b;
        int64_t expected;
        size_t traces;
    };
    // For integers the class decides before the value, so at equal values the plain class orders
    // after the settable one. Reals compare by value across both classes, NaN and either sign of
    // zero compare equal, and false orders before true. Every box orders after null, and a real or
    // bool compared with another class gives 1 and one trace.
    const Case cases[] = {
        {"integer classes differ", Box<CZorInteger>(5), Box<CZorIntegerV>(5), 1, 0},
        {"settable integer first", Box<CZorIntegerV>(5), Box<CZorInteger>(5), -1, 0},
        {"signed values", Box<CZorInteger>(-1), Box<CZorInteger>(1), -1, 0},
        {"integer against null", Box<CZorInteger>(5), nullptr, 1, 0},
        {"real classes alike", Box<CZorReal>(1.5), Box<CZorRealV>(1.5), 0, 0},
        {"real values", Box<CZorRealV>(2.0), Box<CZorReal>(1.5), 1, 0},
        {"NaN equals anything", Box<CZorReal>(nan), Box<CZorReal>(3.0), 0, 0},
        {"zero signs equal", Box<CZorReal>(-0.0), Box<CZorReal>(0.0), 0, 0},
        {"real against null", Box<CZorReal>(1.0), nullptr, 1, 2},  // its own, then the class-id one
        {"real against integer", Box<CZorReal>(1.0), Box<CZorInteger>(1), 1, 1},
        {"false before true", Box<CZorBool>(false), Box<CZorBool>(true), -1, 0},
        {"equal bools", Box<CZorBool>(true), Box<CZorBool>(true), 0, 0},
        {"bool against null", Box<CZorBool>(true), nullptr, 1, 2},
        {"bool against real", Box<CZorBool>(true), Box<CZorReal>(1.0), 1, 1},  // 64-bit class id
    };
    for (const Case& c : cases) {
        // A fresh capture for each row, so the count covers only that row's Compare.
        ZorTraceCapture capture;
        EXPECT_EQ(c.a->Compare(c.b.Get()), c.expected) << c.what;
        EXPECT_EQ(capture.Count(), c.traces) << c.what;
    }
}

TEST_F(ValueBoxTest, Hashes)
{
    // An integer's hash is a per-class constant plus its value, so -1 gives the constant minus 1
    // and the two integer classes hash apart at equal values.
    EXPECT_EQ(Box<CZorInteger>(5)->Hash(), 0x42c76a05u + 5);
    EXPECT_EQ(Box<CZorIntegerV>(5)->Hash(), 0x1c7237c7u + 5);
    EXPECT_EQ(Box<CZorInteger>(-1)->Hash(), 0x42c76a05u - 1);
    // Both real classes give 1.5 the same hash, which fits Compare treating them as equal.
    EXPECT_EQ(Box<CZorReal>(1.5)->Hash(), 0x3ff8000000000000u);
    EXPECT_EQ(Box<CZorRealV>(1.5)->Hash(), 0x3ff8000000000000u);
    // Bools share one constant: true adds 1 to it and false gives the constant alone.
    EXPECT_EQ(Box<CZorBool>(true)->Hash(), 0x8c1a06308e1c7323u + 1);
    EXPECT_EQ(Box<CZorBool>(false)->Hash(), 0x8c1a06308e1c7323u);
}

// Registers a loader for each of the five classes, so ReadObject can rebuild any box the cases
// write.
class ValueBoxStreamTest : public ValueBoxTest {
protected:
    ValueBoxStreamTest()
    {
        stream_->AddLoaderOf<CZorInteger>();
        stream_->AddLoaderOf<CZorIntegerV>();
        stream_->AddLoaderOf<CZorReal>();
        stream_->AddLoaderOf<CZorRealV>();
        stream_->AddLoaderOf<CZorBool>();
    }
    const CZorPtr<CZorFakeDataStream> stream_ = ZorNew<CZorFakeDataStream>();
};

TEST_F(ValueBoxStreamTest, RoundTripKeepsClassAndValue)
{
    using K = CZorFakeDataStream::Kind;
    struct Case {
        CZorPtr<IZorComparable> box;
        uint64_t handedOutAs;
        K bodyKind;
    };
    const Case cases[] = {
        {Box<CZorInteger>(-7), IZorInteger::kIid, K::Integer}, {Box<CZorIntegerV>(9), IZorInteger::kIid, K::Integer},
        {Box<CZorReal>(0.1), IZorReal::kIid, K::Real},          {Box<CZorRealV>(-2.5), IZorReal::kIid, K::Real},
        {Box<CZorBool>(true), IZorBool::kIid, K::Bool},
    };
    for (const Case& c : cases) {
        // The stream keeps the values of every case, so each write is measured from where the
        // previous one ended.
        const size_t start = stream_->Values().size();
        // WriteObject returns a result code that is empty on success.
        ASSERT_FALSE(stream_->WriteObject(c.box.Get()));
        ASSERT_EQ(stream_->Values().size(), start + 2);  // class id and one value
        EXPECT_EQ(stream_->Values()[start + 1].kind, c.bodyKind);
    }
    EXPECT_EQ(stream_->Values().back().bits, 1u);  // the bool's true
    for (const Case& c : cases) {
        CZorPtr<IZorBase> loaded;
        ASSERT_FALSE(stream_->ReadObject(nullptr, loaded));
        // The loader hands the box out through its value interface.
        EXPECT_EQ(static_cast<void*>(loaded.Get()), loaded->QueryInterface(c.handedOutAs));
        const auto comparable = CZorPtr<IZorComparable>::Query(loaded);
        // The same class id, Compare giving 0 and an equal hash together show that the class and
        // the value survived the round trip.
        EXPECT_EQ(comparable->GetClassId(), c.box->GetClassId());
        EXPECT_EQ(comparable->Compare(c.box.Get()), 0);
        EXPECT_EQ(comparable->Hash(), c.box->Hash());
    }
}

TEST_F(ValueBoxStreamTest, StreamFailuresComeBackUnchanged)
{
    const CZorPtr<IZorComparable> boxes[] = {Box<CZorInteger>(1), Box<CZorIntegerV>(1), Box<CZorReal>(1.0),
                                             Box<CZorRealV>(1.0), Box<CZorBool>(true)};
    for (const auto& box : boxes) {
        const auto stream = ZorNew<CZorFakeDataStream>();
        // Every write fails from the first one on. The box must return that failure as it is,
        // which the test checks by the injected site id.
        stream->FailWritesFrom(0);
        const auto rc = CZorPtr<IZorDataStreamable>::Query(box)->Serialize(*stream);
        ASSERT_TRUE(rc);
        EXPECT_EQ(CZorPtr<IZorRcEx>::Query(rc)->GetSiteId(), CZorFakeDataStream::kInjectedFailureSite);
    }
    // A body of the wrong kind: each loader hands the stream's code back as it is.
    using Loader = CZorPtr<IZorRc> (*)(IZorDataStreamI&, IZorIntegerMap*, CZorPtr<IZorBase>&);
    for (const Loader load : {Loader{CZorInteger::Load}, Loader{CZorIntegerV::Load}, Loader{CZorReal::Load},
                              Loader{CZorRealV::Load}, Loader{CZorBool::Load}}) {
        const auto stream = ZorNew<CZorFakeDataStream>();
        // A string where each loader expects a number or a bool makes the stream report bad data.
        // The loader must return that code and leave out null.
        ASSERT_FALSE(stream->WriteString(1, u"x"));
        CZorPtr<IZorBase> out;
        const auto rc = load(*stream, nullptr, out);
        ASSERT_TRUE(rc);
        EXPECT_EQ(CZorPtr<IZorRcEx>::Query(rc)->GetSiteId(), CZorFakeDataStream::kBadDataSite);
        EXPECT_TRUE(out.IsNull());
    }
}

} // namespace
