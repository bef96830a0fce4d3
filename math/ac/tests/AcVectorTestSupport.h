// Helpers of the vector, set and register tests: a vector probe whose
// values, cost and failure a test sets, which counts its evaluations and
// hands out a derivative the test chose; blocks; arrays of mixed elements.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "math/ac/Functions/AcValues.h"
#include "math/ac/Functions/Structures/Vector/VectorPrimitives/VectorSet/AcVectorSet.h"
#include "math/ac/tests/AcValueProbes.h"
#include "testing/RealBlocks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace zor_ac_test {

class CProbeVector final : public CProbe<IZorAcVector, 0x5eed1003> {
public:
    explicit CProbeVector(std::vector<double> values, double cost = 1) : CProbe(cost), values_(std::move(values)) {}

    uint64_t ValueType() override { return ZorAcValueType::kVector; }
    uint64_t Dimension() override { return values_.size(); }
    void Evaluate(IZorBlockRealM* block, ZorAcEvaluationContext& context) override
    {
        if (Count(context))
            return;
        for (uint64_t i = 0; i < block->GetCount(); ++i)
            block->Set(i, i < values_.size() ? values_[i] : 0.0);
    }
    void Derivative(IZorAcrValue*, CZorPtr<IZorAcVector>& out) override { out = derivative_; }

    void SetValues(std::vector<double> values) { values_ = std::move(values); }
    void SetDerivative(IZorAcVector* derivative) { derivative_.Assign(derivative); }
    IZorAcVector* AsVector() noexcept { return this; }

private:
    ~CProbeVector() override = default;

    std::vector<double> values_;
    CZorPtr<IZorAcVector> derivative_;
};

inline CZorPtr<CProbeVector> NewProbeVector(std::vector<double> values, double cost = 1)
{
    return ZorNew<CProbeVector>(std::move(values), cost);
}

inline CZorPtr<IZorBlockRealM> NewBlock(uint64_t count, double fill = 0)
{
    return ZorTestFilledBlock(count, fill);
}

inline std::vector<double> ValuesOf(IZorBlockReal* block)
{
    return ZorTestBlockValues(block);
}

// A new fixed array of the elements in order, nulls included.
inline CZorPtr<IZorArray> ArrayOf(std::initializer_list<IZorBase*> elements)
{
    XZorArray::Builder b;
    XZorArray::NewSized(b, elements.size());
    uint64_t i = 0;
    for (IZorBase* element : elements)
        b->Set(i++, element);
    CZorPtr<IZorArray> out;
    XZorArray::Freeze(b, out);
    return out;
}

// MakeVectorSet over the elements, which must succeed.
inline CZorPtr<IZorAcVectorSet> VectorSetOf(std::initializer_list<IZorBase*> elements)
{
    CZorPtr<IZorAcVectorSet> out;
    EXPECT_EQ(MakeVectorSet(ArrayOf(elements).Get(), out), 0u);
    return out;
}

} // namespace zor_ac_test
