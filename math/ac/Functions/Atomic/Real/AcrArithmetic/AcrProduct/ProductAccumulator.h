// The working record of one MakeProductOfList call: the operands' factors
// grouped by base, so that equal bases can be merged into one power, and the
// running product of the constant operands.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Map/ObjectMap.h"
#include "math/ac/Functions/AcValues.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrValueList.h"
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"

#include <cstdint>

class ProductAccumulator {
public:
    ProductAccumulator();

    // Folds one present, non-zero operand in: a product factor by factor, a
    // power under its base, a constant into the constant value, anything else
    // under itself.
    void Add(IZorAcrValue* operand);
    // Appends factor to the group of base; structurally equal bases share a
    // group.
    void AddToBase(IZorAcrValue* base, IZorAcrValue* factor);

    // One factor per group, unordered: a group of one gives its factor, a
    // larger group MakePower(base, sum of its exponents, true), which may be
    // a constant or the base itself.
    ZorAcrValueList MergedFactors();

    double ConstantValue() const noexcept { return constantValue_; }
    uint64_t ConstantCount() const noexcept { return constantCount_; }
    IZorAcrConstant* LastConstant() const noexcept { return lastConstant_.Get(); }

private:
    // Base → growable array of the factors with that base, in the order met.
    CZorPtr<IZorObjectMapV> bases_;
    double constantValue_ = 1.0;
    CZorPtr<IZorAcrConstant> lastConstant_;
    uint64_t constantCount_ = 0;
};
