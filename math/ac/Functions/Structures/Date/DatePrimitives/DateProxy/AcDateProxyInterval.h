// The bridge from dates to reals: a date function's time as seconds since
// 2000-01-01 00:00 UTC. The resolver subtracts dates through it, and the
// date classes give it as their member "StandardInterval".
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/System/Times/TimeValue.h"
#include "core/common/Values/String.h"
#include "math/ac/Functions/AcFunction.h"
#include "math/ac/Functions/AcValues.h"

#include <cstdint>

class CZorAcDateProxyInterval final : public CZorAcFunction<IZorAcrValue> {
public:
    static constexpr uint64_t kClassId = 0x85ae45aabf02415e;

    // Holds date as an IZorAcDateValue; anything else is traced, and such an
    // interval evaluates to 0. MakeDateInterval never builds one.
    explicit CZorAcDateProxyInterval(IZorBase* date);

    uint64_t GetClassId() override { return kClassId; }

    // One element, the date function.
    void Operands(CZorPtr<IZorArray>& out) override;
    // MakeDateInterval of element 0; another count is traced.
    void Rebuild(IZorArray* operands, CZorPtr<IZorAcFunction>& out) override;
    // "DateProxyInterval".
    void Text(CZorPtr<IZorString>& out) override;
    uint64_t ValueType() override { return ZorAcValueType::kReal; }
    // The date's UTC microseconds / 1e6; the local offset plays no part. A
    // date function that gives no date (a placeholder without a value) gives
    // 0 without failure.
    double Evaluate(ZorAcEvaluationContext& context) override;
    // 1 with respect to the interval itself or its date function, else 0.
    void Derivative(IZorAcrValue* variable, CZorPtr<IZorAcrValue>& out) override;

protected:
    // By the date functions.
    int64_t CompareSameClass(CZorObject& other) override;
    int64_t CompareOtherClass(IZorClassId* other) override { return CompareOtherClassTraced(other); }

private:
    ~CZorAcDateProxyInterval() override = default;

    CZorPtr<IZorAcDateValue> date_;
};

// Absent: the zero constant. A date constant folds into the real constant of
// its time (the zero constant when it holds no date). Another date function:
// a new interval over it. Anything else is traced and gives the zero constant.
[[nodiscard]] CZorPtr<IZorAcrValue> MakeDateInterval(IZorBase* date);

// The real seconds that a time in microseconds stands for; the missing-time
// mark is converted like any other value.
inline double ZorAcSecondsOfTime(int64_t time) noexcept
{
    return static_cast<double>(time) / ZorMicrosecondsPerSecond;
}
