// A series read as a real function of time counted backwards from one
// current date: X = 0 is the last point at or before the date, X = -86400
// the value one day earlier. Built once per date inside an item cache and
// never part of a compiled formula, so comparing and hashing it are not
// supported (traced; ordered by class id).
#pragma once

#include "core/common/Object/Ptr.h"
#include "math/ac/Functions/AcFunction.h"
#include "math/ac/Functions/AcValues.h"
#include "model/Tables/TableFunctionSource.h"

#include <cstdint>

class CQmcxTableFunction final : public CZorAcFunction<IZorAcrValue> {
public:
    static constexpr uint64_t kClassId = 0x69b8fde2c131507d;
    static constexpr int32_t kSpline = 1;

    // date: the current date in seconds since 2000-01-01 00:00 UTC; a null
    // X is traced and read as the constant 0; spline 1 interpolates
    // linearly, anything else reads a step function.
    CQmcxTableFunction(CQmcxTableFunctionSource* source, double date, IZorAcrValue* x, int32_t spline);

    uint64_t GetClassId() override { return kClassId; }
    uint64_t Hash() override;

    void Operands(CZorPtr<IZorArray>& out) override;
    void Rebuild(IZorArray* operands, CZorPtr<IZorAcFunction>& out) override;
    double Evaluate(ZorAcEvaluationContext& context) override;
    void Derivative(IZorAcrValue* variable, CZorPtr<IZorAcrValue>& out) override;

    // What the value and its derivatives share: X evaluated and refused
    // after the date, the time s relative to the origin, and for a table of
    // two or more points the index i to scan forward from. False when the
    // context received a failure or the missing value.
    bool Locate(ZorAcEvaluationContext& context, uint64_t futureSite, double& s, uint64_t& i);

    CQmcxTableFunctionSource& Source() const noexcept { return *source_; }
    IZorAcrValue* Argument() const noexcept { return x_.Get(); }
    // The last point at or before the date (with the tolerance).
    uint64_t Position() const noexcept { return position_; }

protected:
    int64_t CompareSameClass(CZorObject& other) override;
    int64_t CompareOtherClass(IZorClassId* other) override { return CompareOtherClassTraced(other); }

private:
    ~CQmcxTableFunction() override = default;

    const CZorPtr<CQmcxTableFunctionSource> source_;
    CZorPtr<IZorAcrValue> x_;
    const double date_;
    double offset_ = 0;
    uint64_t position_ = 0;
    const int32_t spline_;
};
