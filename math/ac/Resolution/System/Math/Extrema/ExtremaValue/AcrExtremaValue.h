// The minimum or maximum of a family of real functions indexed by
// consecutive integers, found anew at every evaluation: either the extreme
// value (kind Value) or the index where it is reached (kind Index). A
// derivative of order k reports, at the position that is extreme among the
// values, the k-th derivative of that member, so the extremum is always
// located on the family itself.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "math/ac/Functions/AcFunction.h"
#include "math/ac/Functions/AcValues.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrValueList.h"

#include <cstdint>

namespace ZorAcExtremaMode {
inline constexpr uint32_t kMin = 1;
inline constexpr uint32_t kMax = 2;
} // namespace ZorAcExtremaMode

namespace ZorAcExtremaKind {
inline constexpr uint32_t kValue = 1;
inline constexpr uint32_t kIndex = 2;
} // namespace ZorAcExtremaKind

// values: element k is the member for index first + k, a real function or
// absent. The real constant of the extreme value or index when every
// present member is a constant (the lowest index wins ties; with no present
// member the value is 0 and the index first), else a new
// CZorAcrExtremaValue of order 0. Absent or empty values are traced and give
// the zero constant. Never fails.
void MakeExtremaValue(uint32_t mode, int64_t first, IZorArray* values, uint32_t kind, CZorPtr<IZorAcrValue>& out);

// The derivative of order `order` over values, reporting the elements of
// reported (one per value). The zero constant for kind Index, for absent or
// empty values (traced) and when every reported element is absent or zero;
// else a new CZorAcrExtremaValue. Never fails.
void MakeExtremaDerivative(uint32_t mode, int64_t first, IZorArray* values, uint32_t kind, IZorArray* reported,
                           uint64_t order, CZorPtr<IZorAcrValue>& out);

class CZorAcrExtremaValue final : public CZorAcFunction<IZorAcrValue> {
    struct Key {
        explicit Key() = default;
    };
    friend void MakeExtremaValue(uint32_t, int64_t, IZorArray*, uint32_t, CZorPtr<IZorAcrValue>&);
    friend void MakeExtremaDerivative(uint32_t, int64_t, IZorArray*, uint32_t, IZorArray*, uint64_t,
                                      CZorPtr<IZorAcrValue>&);

public:
    static constexpr uint64_t kClassId = 0x14926c6340d5c058;

    // Reached only through the factories: values present and not empty;
    // reported present (for order 0 the values array itself).
    CZorAcrExtremaValue(Key, uint32_t mode, int64_t first, IZorArray* values, uint32_t kind, IZorArray* reported,
                        uint64_t order);

    uint64_t GetClassId() override { return kClassId; }

    // The values, then, above order 0, the reported elements.
    void Operands(CZorPtr<IZorArray>& out) override;
    // Through the factory of the object's order over the given operands.
    void Rebuild(IZorArray* operands, CZorPtr<IZorAcFunction>& out) override;
    // "ExtremaValue[mode,first,kind,order]", each as an unsigned 64-bit
    // number (a negative first index shows its two's-complement pattern).
    void Text(CZorPtr<IZorString>& out) override;
    uint64_t ValueType() override { return ZorAcValueType::kReal; }
    double Evaluate(ZorAcEvaluationContext& context) override;
    void Derivative(IZorAcrValue* variable, CZorPtr<IZorAcrValue>& out) override;

protected:
    // Values, mode, first index, kind, order, then the reported elements.
    int64_t CompareSameClass(CZorObject& other) override;

private:
    ~CZorAcrExtremaValue() override = default;

    const uint32_t mode_;
    const uint32_t kind_;
    const int64_t first_;
    const uint64_t order_;
    const CZorPtr<IZorArray> values_;
    const CZorPtr<IZorArray> reported_;
    // The arrays' elements, typed, for evaluation; reported has as many
    // elements as values.
    const ZorAcrValueList valueList_;
    ZorAcrValueList reportedList_;
};
