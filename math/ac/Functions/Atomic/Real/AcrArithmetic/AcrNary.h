// What the sum and the product share: an operand array in canonical order,
// kept twice (as the array that Operands hands out and compares, and as
// typed references that Evaluate walks without taking references), a cost
// of 1 plus the operands' costs, and structural order and hash by the array.
#pragma once

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "math/ac/Functions/AcFunction.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrValueList.h"

#include <cstdint>
#include <utility>

template <class Own>
class CZorAcrNary : public CZorAcFunction<Own> {
public:
    void Operands(CZorPtr<IZorArray>& out) override { out = array_; }
    uint64_t ValueType() override { return ZorAcValueType::kReal; }

protected:
    // operands: at least two present real functions, already canonical.
    CZorAcrNary(uint64_t classId, ZorAcrValueList&& operands)
        : operands_(std::move(operands)), array_(ZorAcrArrayOf(operands_))
    {
        double cost = 1;
        for (const auto& operand : operands_)
            cost += operand->Cost();
        this->SetStructure(classId + ZorComparable::Hash(array_.Get()), cost);
    }
    ~CZorAcrNary() override = default;

    int64_t CompareSameClass(CZorObject& other) override
    {
        return ZorComparable::Compare(array_.Get(), static_cast<CZorAcrNary&>(other).array_.Get());
    }

    const ZorAcrValueList& OperandList() const noexcept { return operands_; }
    IZorArray* OperandArray() const noexcept { return array_.Get(); }

private:
    const ZorAcrValueList operands_;
    const CZorPtr<IZorArray> array_;
};
