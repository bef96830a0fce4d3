// The vector whose coordinates are real functions, built by the keyword form
// "vector", by derivatives and by rebuilds. It is also a class of the
// language with the members "Dimension" and "Coordinate".
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "math/ac/Functions/AcClass.h"
#include "math/ac/Functions/AcFunction.h"
#include "math/ac/Functions/AcValues.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrValueList.h"

#include <cstdint>

class CZorAcVectorSet final : public CZorAcFunction<IZorAcVectorSet, IZorAcClass> {
    struct Key {
        explicit Key() = default;
    };
    friend uint32_t MakeVectorSet(IZorArray* elements, CZorPtr<IZorAcVectorSet>& out);

public:
    static constexpr uint64_t kClassId = 0xde7593848deb61c1;

    // Reached only with the factory's key; elements is present and held as
    // it is (element i is coordinate i).
    CZorAcVectorSet(Key, IZorArray* elements);

    uint64_t GetClassId() override { return kClassId; }

    // The elements array itself.
    void Operands(CZorPtr<IZorArray>& out) override { out = elements_; }
    // MakeVectorSet over the operands: null when none of them is a non-zero
    // real function; a rejected list is traced and gives null as well.
    void Rebuild(IZorArray* operands, CZorPtr<IZorAcFunction>& out) override;
    // "VectorSet".
    void Text(CZorPtr<IZorString>& out) override;
    uint64_t ValueType() override { return ZorAcValueType::kVectorSet; }

    // The element count.
    uint64_t Dimension() override { return coordinates_.size(); }
    // Writes every element of the block: coordinate i below the dimension
    // (an absent coordinate is 0), 0 beyond it. Stops at the first
    // coordinate that leaves a code in the context, with that element and
    // the rest unwritten.
    void Evaluate(IZorBlockRealM* block, ZorAcEvaluationContext& context) override;
    // The vector set of the coordinates' derivatives, or null when every one
    // of them is zero.
    void Derivative(IZorAcrValue* variable, CZorPtr<IZorAcVector>& out) override;
    // Null for an absent coordinate; an index at or beyond the dimension is
    // traced and answered with a new zero constant.
    void Coordinate(uint64_t index, CZorPtr<IZorAcrValue>& out) override;

    // "Dimension": a new real constant of the element count. "Coordinate": a
    // new array coordinate procedure over the elements. Any other name: 0x3002.
    uint32_t GetMember(IZorString* name, CZorPtr<IZorAcOperator>& out) override;
    // "Class.VectorSet".
    void GetClassText(CZorPtr<IZorString>& out) override;

protected:
    // By the elements array.
    int64_t CompareSameClass(CZorObject& other) override;

private:
    ~CZorAcVectorSet() override = default;

    const CZorPtr<IZorArray> elements_;
    // The elements as real functions (null when absent or not real), so
    // Evaluate walks them without taking references.
    const ZorAcrValueList coordinates_;
};

// Returns a formula error code: 0, or 0x3005 (argument type is incorrect)
// when a present element is not a real function; out is then null. With
// code 0, out is null (the zero vector) when every element is absent or the
// zero constant, else a new vector set over the whole array. A null array is
// traced and counts as empty.
[[nodiscard]] uint32_t MakeVectorSet(IZorArray* elements, CZorPtr<IZorAcVectorSet>& out);
