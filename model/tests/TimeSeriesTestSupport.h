// A session of its own with a settable current date, and the calls the
// series tests make of series classes and their procedures.
#pragma once

#include "core/common/Sets/Map/ObjectMap.h"
#include "core/common/System/Times/Date.h"
#include "math/ac/Functions/AcClass.h"
#include "math/ac/Functions/AcValues.h"
#include "model/Session/Session.h"
#include "model/TimeSeries/TimeSeriesClass.h"
#include "model/tests/ScriptedSeriesDriver.h"
#include "model/tests/SeriesSpans.h"
#include "testing/AccParseTestSupport.h"
#include "testing/LeakCheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <utility>

class TimeSeriesTestBase : public ZorLeakCheckTest {
protected:
    // historyGenerator goes unchanged to the session constructor, and each fixture object owns one
    // session for all its calls.
    explicit TimeSeriesTestBase(bool historyGenerator = false)
        : session_(ZorNew<CQmcxSession>(nullptr, nullptr, nullptr, historyGenerator))
    {
    }
    // The session's holdings are released in this derived destructor, which runs before the
    // ZorLeakCheckTest base is torn down.
    ~TimeSeriesTestBase() override { session_->ReleaseAll(); }

    // seconds since 2000-01-01 00:00 UTC.
    void SetDate(double seconds)
    {
        CZorPtr<IZorAcDateProxy> proxy;
        session_->GetDateProxy(proxy);
        // Seconds become microseconds, truncated toward zero: 1.5 seconds gives 1500000.
        proxy->SetValue(XZorDate::New(static_cast<int64_t>(seconds * 1e6), 0).Get());
        // The session is told the date changed only after the proxy holds the new value.
        session_->Invalidate(QmcxDependsOn::kDate);
    }

    CZorPtr<CQmcxTimeSeriesClass> SeriesOver(IQmcxTimeSeriesDriver* driver)
    {
        // The series class gets an empty, frozen argument map.
        return ZorNew<CQmcxTimeSeriesClass>(session_.Get(), driver, Arguments({}).Get());
    }

    static CZorPtr<IZorAcOperator> Member(CQmcxTimeSeriesClass* series, const char16_t* name, uint32_t* code = nullptr)
    {
        CZorPtr<IZorAcOperator> out;
        // The lookup's code reaches the caller only through code when code is given; the operator
        // is returned either way and may be empty.
        const uint32_t c = series->GetMember(XZorString::Of(name).Get(), out);
        if (code)
            *code = c;
        return out;
    }

    // A null label stands for the unlabelled argument.
    static CZorPtr<IZorObjectMap> Arguments(std::initializer_list<std::pair<const char16_t*, IZorBase*>> entries)
    {
        XZorObjectMap::Builder b;
        XZorObjectMap::New(b);
        for (const auto& [label, value] : entries)
            b->Set(XZorString::OfOrNull(label).Get(), value);
        CZorPtr<IZorObjectMap> out;
        XZorObjectMap::Freeze(b, out);
        return out;
    }

    static CZorPtr<IZorAcOperator> Call(IZorAcOperator* procedure, IZorObjectMap* arguments, CZorPtr<IZorRc>& rc)
    {
        CZorPtr<IZorAcOperator> out;
        const auto pointer = CZorPtr<IZorAcProcedurePointer>::Query(procedure);
        // Something that is not a procedure pointer fails the test and gives an empty result; rc
        // is then left as it was.
        EXPECT_TRUE(pointer);
        if (pointer)
            rc = pointer->Call(arguments, out);
        return out;
    }
    // A call that must succeed.
    static CZorPtr<IZorAcOperator> Call(IZorAcOperator* procedure, IZorObjectMap* arguments)
    {
        CZorPtr<IZorRc> rc;
        auto out = Call(procedure, arguments, rc);
        // On failure the message is the failure's name, narrowed for printing.
        EXPECT_FALSE(rc) << zor_ac_test::Narrow(zor_ac_test::Inspect(rc.Get()).name);
        return out;
    }

    // The value; NaN for the missing value; the failure in rc otherwise.
    static double Evaluate(IZorBase* function, CZorPtr<IZorRc>* rc = nullptr)
    {
        const auto real = CZorPtr<IZorAcrValue>::Query(function);
        EXPECT_TRUE(real);
        if (!real)
            return 0;
        ZorAcEvaluationContext context;
        const double v = real->Evaluate(context);
        // With rc given, the error is handed over and v is returned as computed. Without rc, an
        // unknown-value failure gives NaN and any other failure gives -1e308.
        if (rc)
            *rc = context.TakeError();
        else if (context.Failed())
            return ZorAcIsUnknownValueRc(context.Error()) ? std::numeric_limits<double>::quiet_NaN() : -1e308;
        return v;
    }

    const CZorPtr<CQmcxSession> session_;
};
