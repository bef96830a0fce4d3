// The shape shared by the one-argument elementary functions (sine, cosine,
// exponential, logarithm, arc cosine, arc tangent): a node over one present
// real function whose class supplies, as static members, its class id, text
// and own cost, the math applied to the argument's value (Apply), its
// factory (Make) and the chain-rule product for an argument derivative d
// (Chain). Evaluate, Derivative's bookkeeping, Operands, Rebuild, order and
// hash are the same for all of them.
#pragma once

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/Values/String.h"
#include "math/ac/Functions/AcFunction.h"
#include "math/ac/Functions/AcValues.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrValueList.h"
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"
#include "math/ac/Functions/NodeMemo.h"

#include <cstdint>
#include <utility>

template <class Derived, class Own>
class CZorAcrElementary : public CZorAcFunction<Own> {
public:
    uint64_t GetClassId() override { return Derived::kClassId; }

    void Operands(CZorPtr<IZorArray>& out) override { out = ZorAcrArrayOf({argument_.Get()}); }

    // The class's factory over element 0; a count other than one is traced
    // and a missing element reads as absent.
    void Rebuild(IZorArray* operands, CZorPtr<IZorAcFunction>& out) override
    {
        const uint64_t count = operands ? operands->GetCount() : 0;
        if (count != 1)
            ZOR_TRACE();
        CZorPtr<IZorAcrValue> argument;
        if (count > 0)
            argument = ZorArrayGetAs<IZorAcrValue>(operands, 0);
        CZorPtr<IZorAcrValue> rebuilt;
        Derived::Make(argument.Get(), rebuilt);
        out = std::move(rebuilt);
    }

    void Text(CZorPtr<IZorString>& out) override
    {
        out = XZorString::Of(Derived::kText);
    }

    uint64_t ValueType() override { return ZorAcValueType::kReal; }

    double Evaluate(ZorAcEvaluationContext& context) override
    {
        const double value = argument_->Evaluate(context);
        if (context.Failed())
            return 0;
        return Derived::Apply(value, context);
    }

    void Derivative(IZorAcrValue* variable, CZorPtr<IZorAcrValue>& out) override
    {
        ZorAcMemoized(ZorAcMemoOperation::kDerivative, this->AsBase(), variable, nullptr, out,
                      [&](CZorPtr<IZorAcrValue>& result) {
                          if (ZorComparable::Compare(this->AsBase(), variable) == 0) {
                              result = ZorAcMakeRealConstant(1);
                              return;
                          }
                          CZorPtr<IZorAcrValue> d;
                          argument_->Derivative(variable, d);
                          static_cast<Derived*>(this)->Chain(d.Get(), result);
                      });
    }

    void Argument(CZorPtr<IZorAcrValue>& out) override { out = argument_; }

protected:
    // argument: present; the factories never build a node over nothing.
    explicit CZorAcrElementary(IZorAcrValue* argument) : argument_(argument)
    {
        this->SetStructure(Derived::kClassId + ZorComparable::Hash(argument), argument->Cost() + Derived::kOwnCost);
    }
    ~CZorAcrElementary() override = default;

    IZorAcrValue* Arg() const noexcept { return argument_.Get(); }

    int64_t CompareSameClass(CZorObject& other) override
    {
        return ZorComparable::Compare(argument_.Get(), static_cast<CZorAcrElementary&>(other).argument_.Get());
    }
    // A direct call with another class: by class id, with no trace.
    int64_t CompareOtherClass(IZorClassId* other) override
    {
        return other ? ZorComparable::CompareUnsigned(Derived::kClassId, other->GetClassId()) : 1;
    }

private:
    const CZorPtr<IZorAcrValue> argument_;
};
