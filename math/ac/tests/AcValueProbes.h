// Probe functions for the formula tests: a real and a bool function whose
// cost, value and failure a test sets, and which count their evaluations, so
// that a test can see which operands a node evaluated.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "math/ac/Functions/AcFunction.h"
#include "math/ac/Functions/AcValues.h"
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"

#include <cstdint>

namespace zor_ac_test {

inline constexpr uint64_t kProbeSite = ZOR_SITE("AcValueProbes.h:Fail");
inline constexpr uint32_t kProbeCode = 0x4003;

// Each probe is a formula of its own: two probes never compare equal.
template <class Value, uint64_t ClassId>
class CProbe : public CZorAcFunction<Value> {
public:
    uint64_t GetClassId() override { return ClassId; }

    void SetFails(bool fails) noexcept { fails_ = fails; }
    int Evaluations() const noexcept { return evaluations_; }

protected:
    explicit CProbe(double cost) { this->SetStructure(ClassId + reinterpret_cast<uintptr_t>(this), cost); }

    // Counts the evaluation and fails when told to; true when it failed.
    bool Count(ZorAcEvaluationContext& context)
    {
        ++evaluations_;
        if (fails_)
            context.Fail(kProbeSite, kProbeCode, u"Probe");
        return fails_;
    }

    int64_t CompareSameClass(CZorObject& other) override
    {
        const auto mine = reinterpret_cast<uintptr_t>(static_cast<CZorObject*>(this));
        const auto theirs = reinterpret_cast<uintptr_t>(&other);
        return mine < theirs ? -1 : 1;
    }

private:
    bool fails_ = false;
    int evaluations_ = 0;
};

class CProbeReal final : public CProbe<IZorAcrValue, 0x5eed1001> {
public:
    explicit CProbeReal(double value, double cost = 1) : CProbe(cost), value_(value) {}

    uint64_t ValueType() override { return ZorAcValueType::kReal; }
    double Evaluate(ZorAcEvaluationContext& context) override { return Count(context) ? 0 : value_; }
    void Derivative(IZorAcrValue* variable, CZorPtr<IZorAcrValue>& out) override
    {
        ++derivatives_;
        ZorAcLeafDerivative(AsBase(), variable, out);
    }
    void SetValue(double value) noexcept { value_ = value; }
    int Derivatives() const noexcept { return derivatives_; }
    IZorAcrValue* AsValue() noexcept { return this; }

private:
    ~CProbeReal() override = default;

    double value_;
    int derivatives_ = 0;
};

class CProbeBool final : public CProbe<IZorAcbValue, 0x5eed1002> {
public:
    explicit CProbeBool(bool value, double cost = 1) : CProbe(cost), value_(value) {}

    uint64_t ValueType() override { return ZorAcValueType::kBool; }
    bool Evaluate(ZorAcEvaluationContext& context) override { return Count(context) ? false : value_; }
    void SetValue(bool value) noexcept { value_ = value; }
    IZorAcbValue* AsValue() noexcept { return this; }

private:
    ~CProbeBool() override = default;

    bool value_;
};

inline CZorPtr<CProbeReal> NewProbeReal(double value, double cost = 1)
{
    return ZorNew<CProbeReal>(value, cost);
}

inline CZorPtr<CProbeBool> NewProbeBool(bool value, double cost = 1)
{
    return ZorNew<CProbeBool>(value, cost);
}

// The extended code of the context's failure, 0 when it holds none.
inline uint64_t FailureCode(const ZorAcEvaluationContext& context)
{
    const auto ex = CZorPtr<IZorRcEx>::Query(context.Error());
    return ex ? ex->GetExtCode() : 0;
}

} // namespace zor_ac_test
