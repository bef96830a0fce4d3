// Coordinate i of a vector function as a real function. It evaluates the
// whole vector into a block of its own on every evaluation and picks one
// value, which is why its cost is the fixed figure 100.
#pragma once

#include "core/common/Object/Ptr.h"
#include "math/ac/Functions/AcFunction.h"
#include "math/ac/Functions/AcValues.h"

#include <cstdint>

class CZorAcVectorCoordinate final : public CZorAcFunction<IZorAcrValue> {
    struct Key {
        explicit Key() = default;
    };
    friend void MakeVectorCoordinate(IZorAcVector* vector, uint64_t index, CZorPtr<IZorAcrValue>& out);

public:
    static constexpr uint64_t kClassId = 0xdfb3476d8b7402f7;

    // Reached only with the factory's key: vector is present and index is
    // below its dimension.
    CZorAcVectorCoordinate(Key, IZorAcVector* vector, uint64_t index);

    uint64_t GetClassId() override { return kClassId; }

    // [vector].
    void Operands(CZorPtr<IZorArray>& out) override;
    // MakeVectorCoordinate over element 0 at the same index; a count other
    // than one is traced and element 0 (absent when there is none) is used.
    void Rebuild(IZorArray* operands, CZorPtr<IZorAcFunction>& out) override;
    uint64_t ValueType() override { return ZorAcValueType::kReal; }
    // Allocates a block of the vector's dimension; 0 when the vector fails.
    double Evaluate(ZorAcEvaluationContext& context) override;
    // The same coordinate of the vector's derivative (the zero constant for
    // the zero vector).
    void Derivative(IZorAcrValue* variable, CZorPtr<IZorAcrValue>& out) override;

protected:
    // By vector, then by index.
    int64_t CompareSameClass(CZorObject& other) override;
    int64_t CompareOtherClass(IZorClassId* other) override { return CompareOtherClassTraced(other); }

private:
    ~CZorAcVectorCoordinate() override = default;

    const CZorPtr<IZorAcVector> vector_;
    const uint64_t index_;
};

// A new coordinate node; an absent vector or an index not below its
// dimension gives the zero constant. Never fails.
void MakeVectorCoordinate(IZorAcVector* vector, uint64_t index, CZorPtr<IZorAcrValue>& out);
