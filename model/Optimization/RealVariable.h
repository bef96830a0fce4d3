// The real optimization variable as the model facade and the runtime see it:
// a real function whose value the optimizer sets between evaluations.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Values/String.h"
#include "math/ac/Functions/AcFunction.h"
#include "math/ac/Functions/AcValues.h"

#include <cstdint>

struct IQmcxRealVariable : IZorAcrValue {
    ZOR_INTERFACE(IQmcxRealVariable, IZorAcrValue, 0x5f52e3a6f1c5c324)

    virtual void GetId(CZorPtr<IZorString>& out) = 0;
    // Whether the bound was given; when it was and out is not null, the bound.
    virtual bool GetMin(double* out) = 0;
    virtual bool GetMax(double* out) = 0;
    virtual double GetValue() = 0;
    virtual void SetValue(double value) = 0;
};

// Declared by Optimization.Variable and registered in the session under its
// Id. Its identity is the Id: another variable with the same Id is the same
// variable as far as comparison, derivatives and the objective's
// derivatives by Id go. It is not a register candidate (ValueType 0), since
// the optimizer of formulas must not cache a value that changes between
// evaluations behind its back.
class CQmcxRealVariable final : public CZorAcFunction<IQmcxRealVariable> {
public:
    static constexpr uint64_t kClassId = 0x7779df9a64dfca27;

    // Value 0. Min above Max is kept as given.
    CQmcxRealVariable(IZorString* id, double min, bool hasMin, double max, bool hasMax);

    uint64_t GetClassId() override { return kClassId; }

    double Evaluate(ZorAcEvaluationContext&) override { return value_; }
    // The constant 1 by a variable that compares equal to this one, else 0.
    void Derivative(IZorAcrValue* variable, CZorPtr<IZorAcrValue>& out) override;

    void GetId(CZorPtr<IZorString>& out) override { out = id_; }
    bool GetMin(double* out) override;
    bool GetMax(double* out) override;
    double GetValue() override { return value_; }
    void SetValue(double value) override { value_ = value; }

protected:
    // By Id.
    int64_t CompareSameClass(CZorObject& other) override;
    int64_t CompareOtherClass(IZorClassId* other) override { return CompareOtherClassTraced(other); }

private:
    ~CQmcxRealVariable() override = default;

    const CZorPtr<IZorString> id_;
    double value_ = 0;
    // Without a given bound the stored one is -100 or 100.
    const double min_;
    const double max_;
    const bool hasMin_;
    const bool hasMax_;
};
