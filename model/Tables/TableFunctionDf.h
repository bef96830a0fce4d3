// The first or second derivative of a table function with respect to its
// argument, for formulas that differentiate a series read. Like the table
// function it lives only in item caches: comparing and hashing it are not
// supported (traced; ordered by class id).
#pragma once

#include "core/common/Object/Ptr.h"
#include "math/ac/Functions/AcFunction.h"
#include "math/ac/Functions/AcValues.h"

#include <cstdint>

class CQmcxTableFunction;

class CQmcxTableFunctionDf final : public CZorAcFunction<IZorAcrValue> {
public:
    static constexpr uint64_t kClassId = 0xf42b93063587fe95;
    static constexpr int32_t kFirst = 0;
    static constexpr int32_t kSecond = 1;

    // function: present.
    CQmcxTableFunctionDf(CQmcxTableFunction* function, int32_t order);

    uint64_t GetClassId() override { return kClassId; }
    uint64_t Hash() override;

    void Operands(CZorPtr<IZorArray>& out) override;
    // Element 0 must be a table function; anything else is traced and the
    // object itself is kept.
    void Rebuild(IZorArray* operands, CZorPtr<IZorAcFunction>& out) override;
    // The slope of the segment around the time, or the change of slopes
    // for the second derivative; 0 at or after the current date's point.
    double Evaluate(ZorAcEvaluationContext& context) override;
    void Derivative(IZorAcrValue* variable, CZorPtr<IZorAcrValue>& out) override;

protected:
    int64_t CompareSameClass(CZorObject& other) override;
    int64_t CompareOtherClass(IZorClassId* other) override { return CompareOtherClassTraced(other); }

private:
    ~CQmcxTableFunctionDf() override = default;

    const CZorPtr<CQmcxTableFunction> function_;
    const int32_t order_;
};
