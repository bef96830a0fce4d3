// Helpers for the model library's tests: models compiled from source text
// through the entry with a real execution environment, source collections
// that count how often they are read, and Eastern-time moments.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Map/ObjectMap.h"
#include "core/common/System/Times/Date.h"
#include "core/common/System/Times/Date/DateFields.h"
#include "core/common/System/Times/TimeZone.h"
#include "testing/LeakCheck.h"
#include "math/ac/Functions/AcClass.h"
#include "math/ac/Functions/AcFunction.h"
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"
#include "math/ac/Interface/SourceFactory/StdSourceFactory/AcStdSourceFactory.h"
#include "testing/AccParseTestSupport.h"
#include "model/Interface/ModelEntry.h"
#include "model/Optimization/RealVariable.h"
#include "project/storage/Environment/ExecutionEnvironment.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace qm_model_test {

using zor_ac_test::Inspect;

// A collection that is no standard one: it walks a standard collection's
// items and counts the cursors it hands out, one per compile pass.
class CCountingSources final : public CZorBaseImpl<CZorObject, IZorAcSourceFactory> {
public:
    explicit CCountingSources(IZorAcSourceFactory* inner) : inner_(inner) {}

    void GetCursor(CZorPtr<IZorAcSourceCursor>& out) override
    {
        ++cursors_;
        inner_->GetCursor(out);
    }
    int Cursors() const noexcept { return cursors_; }

private:
    ~CCountingSources() override = default;

    const CZorPtr<IZorAcSourceFactory> inner_;
    int cursors_ = 0;
};

// A real variable as a test registers it in a session, in place of those a
// model declares.
class CTestRealVariable final : public CZorAcFunction<IQmcxRealVariable> {
public:
    static constexpr uint64_t kClassId = 0x6d0e3c21f95a7b40;

    explicit CTestRealVariable(std::u16string_view id) : id_(XZorString::Of(id)) { SetStructure(kClassId, 1.0); }

    uint64_t GetClassId() override { return kClassId; }
    double Evaluate(ZorAcEvaluationContext&) override { return value_; }
    void Derivative(IZorAcrValue* variable, CZorPtr<IZorAcrValue>& out) override
    {
        ZorAcLeafDerivative(AsBase(), variable, out);
    }
    void GetId(CZorPtr<IZorString>& out) override { out = id_; }
    bool GetMin(double*) override { return false; }
    bool GetMax(double*) override { return false; }
    double GetValue() override { return value_; }
    void SetValue(double value) override { value_ = value; }

protected:
    int64_t CompareSameClass(CZorObject& other) override
    {
        return ZorComparable::Compare(id_.Get(), static_cast<CTestRealVariable&>(other).id_.Get());
    }

private:
    ~CTestRealVariable() override = default;

    const CZorPtr<IZorString> id_;
    double value_ = 0;
};

// A standard collection of one item.
inline CZorPtr<IZorAcStdSourceFactory> Sources(std::u16string_view text, const char16_t* name = u"M")
{
    const auto sources = ZorNew<CZorAcStdSourceFactory>(name);
    sources->Add(XZorString::Of(u"item").Get(), XZorString::Of(text).Get());
    return CZorPtr<IZorAcStdSourceFactory>(sources);
}

// The UTC time of a local moment in the Eastern zone.
inline int64_t Eastern(int64_t year, uint64_t month, uint64_t day, uint64_t hour, uint64_t minute = 0,
                       uint64_t second = 0, int64_t* offset = nullptr)
{
    XZorDateFields fields;
    fields.year = year;
    fields.month = month;
    fields.day = day;
    fields.hour = hour;
    fields.minute = minute;
    fields.second = second;
    CZorPtr<IZorDate> date;
    (void)XZorDateFields::ToDate(fields, XZorTimeZone::NewNorthAmerica(1).Get(), date);
    if (offset)
        *offset = date->GetLocalOffset();
    return date->GetTime();
}

class ModelTest : public ZorLeakCheckTest {
protected:
    ModelTest() { QmxxCreateInterface(environment_); }

    // The model compiled through the entry; rc receives the entry's answer.
    CZorPtr<IQmcxInterface> Create(IZorAcSourceFactory* sources, uint64_t flags, CZorPtr<IZorRc>& rc,
                                   IZorBase* initialAssignment = nullptr)
    {
        QmcxCreateParams params;
        params.environment.Assign(environment_.Get());
        params.sources.Assign(sources);
        params.initialAssignment.Assign(initialAssignment);
        params.runFlags = flags;
        CZorPtr<IQmcxInterface> model;
        rc = QmcxCreateInterface(params, model);
        return model;
    }
    // A model of one item that must compile and resolve.
    CZorPtr<IQmcxInterface> Create(std::u16string_view text, uint64_t flags = 0)
    {
        CZorPtr<IZorRc> rc;
        auto model = Create(Sources(text).Get(), flags, rc);
        EXPECT_FALSE(rc) << zor_ac_test::Narrow(RcText(rc.Get()));
        return model;
    }

    static std::u16string RcText(IZorRc* rc)
    {
        CZorPtr<IZorString> text;
        if (rc)
            rc->ToText(text);
        return std::u16string(XZorString::View(text));
    }

    // The object the model's name space gives for the name, null for none.
    static CZorPtr<IZorAcOperator> LookUp(IQmcxInterface* model, std::u16string_view name, CZorPtr<IZorRc>* rc = nullptr)
    {
        CZorPtr<IZorAcResolutionMap> map;
        static_cast<CQmcxInterface*>(model)->GetResolutionMap(map);
        CZorPtr<IZorAcOperator> out;
        CZorPtr<IZorRc> failure = map->Lookup(XZorString::Of(name).Get(), out);
        if (rc)
            *rc = std::move(failure);
        return out;
    }

    // An argument map as the compiler hands it to a procedure.
    static CZorPtr<IZorObjectMap> Arguments(std::initializer_list<std::pair<const char16_t*, IZorBase*>> entries)
    {
        XZorObjectMap::Builder b;
        XZorObjectMap::New(b);
        for (const auto& [label, value] : entries)
            b->Set(XZorString::Of(label).Get(), value);
        CZorPtr<IZorObjectMap> out;
        XZorObjectMap::Freeze(b, out);
        return out;
    }

    // Models that must not compile, with the code and name they fail with.
    struct FailureRow {
        std::u16string text;
        uint32_t code;
        const char16_t* name;
    };
    void ExpectFailures(std::span<const FailureRow> rows)
    {
        for (const auto& row : rows) {
            SCOPED_TRACE(zor_ac_test::Narrow(row.text));
            CZorPtr<IZorRc> rc;
            EXPECT_FALSE(Create(Sources(row.text).Get(), 0, rc));
            const auto f = Inspect(rc.Get());
            EXPECT_TRUE(f.acc);
            EXPECT_EQ(f.code, row.code);
            EXPECT_EQ(f.name, row.name);
        }
    }

    static CZorPtr<IQmcxSession> SessionOf(IQmcxInterface* model)
    {
        CZorPtr<IQmcxSession> session;
        static_cast<CQmcxInterface*>(model)->GetSession(session);
        return session;
    }

    // The model's procedure called as the library calls its entry points:
    // with the session's symbol placeholder as Symbol. Null when it fails.
    static CZorPtr<IZorAcOperator> CallWithSymbol(IQmcxInterface* model, std::u16string_view procedure)
    {
        CZorPtr<IZorAcStringProxy> symbol;
        SessionOf(model)->GetSymbolProxy(symbol);
        const auto arguments = Arguments({{u"Symbol", symbol.Get()}});
        CZorPtr<IZorAcOperator> result;
        const auto called = CZorPtr<IZorAcProcedurePointer>::Query(LookUp(model, procedure));
        EXPECT_TRUE(called);
        if (called) {
            EXPECT_FALSE(called->Call(arguments.Get(), result));
        }
        return result;
    }

    CZorPtr<IQmxxInterface> environment_;
};

} // namespace qm_model_test
