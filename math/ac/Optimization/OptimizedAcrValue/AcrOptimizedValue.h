// Element 0 of an optimized list: the real function that computes every
// register of the list, in order, and then evaluates its own rewritten tree.
// The list's other elements read the register proxies it fills, so it is
// evaluated first each time the variables have changed.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "math/ac/Functions/AcFunction.h"
#include "math/ac/Functions/AcValues.h"
#include "math/ac/Optimization/RegistersMap/AcRegistersMap.h"

#include <cstdint>

struct IZorAcrOptimizedValue : IZorAcrValue {
    ZOR_INTERFACE(IZorAcrOptimizedValue, IZorAcrValue, 0x03f5d165a25fcb99)

    // The length of the register list.
    virtual uint64_t GetRegisterCount() = 0;
};

class CZorAcrOptimizedValue final : public CZorAcFunction<IZorAcrOptimizedValue> {
public:
    static constexpr uint64_t kClassId = 0x18434dd2bf3a5a86;

    // registers in computation order (newest first, as the optimizer makes
    // them), held as given; tree reads their proxies. Made by the optimizer
    // and by Rebuild. An empty (or null) list and an absent tree are traced
    // and kept; evaluating without a tree fails (0x4006).
    CZorAcrOptimizedValue(IZorArray* registers, IZorAcrValue* tree);

    uint64_t GetClassId() override { return kClassId; }

    // [tree, registers…].
    void Operands(CZorPtr<IZorArray>& out) override;
    // A new optimized value: tree = operand 0 as a real function, registers
    // = the remaining operands as functions, in order. An absent array is
    // traced and gives the value itself; an empty array or a count other
    // than the register count + 1 is traced and rebuilt all the same.
    void Rebuild(IZorArray* operands, CZorPtr<IZorAcFunction>& out) override;
    // "OptimizedRealValue" + the register count in decimal.
    void Text(CZorPtr<IZorString>& out) override;
    uint64_t ValueType() override { return ZorAcValueType::kReal; }
    // Computes the registers, then sets the context to the result whatever
    // it held (null on success); on failure 0, else the tree's value.
    double Evaluate(ZorAcEvaluationContext& context) override;
    // Traced: an optimized list is never differentiated. The zero constant.
    void Derivative(IZorAcrValue* variable, CZorPtr<IZorAcrValue>& out) override;
    uint64_t GetRegisterCount() override { return registers_ ? registers_->GetCount() : 0; }

protected:
    // By tree, then register list.
    int64_t CompareSameClass(CZorObject& other) override;

private:
    ~CZorAcrOptimizedValue() override = default;

    const CZorPtr<IZorArray> registers_;
    const CZorPtr<IZorAcrValue> tree_;
    // The registers typed once, so Evaluate takes no references.
    const ZorAcRegisterList list_;
};
