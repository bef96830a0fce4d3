// The scalar product of two vectors as a real function, and its factory.
// Two vector sets never meet in a node: the factory expands them into a sum
// of coordinate products, so the sum's folding reaches their coordinates.
#pragma once

#include "core/common/Object/Ptr.h"
#include "math/ac/Functions/AcFunction.h"
#include "math/ac/Functions/AcValues.h"

#include <cstdint>

struct IZorAcVectorScalarProduct : IZorAcrValue {
    ZOR_INTERFACE(IZorAcVectorScalarProduct, IZorAcrValue, 0x9e975251f221d6d1)

    // Either pointer may be null when that side is not wanted.
    virtual void GetOperands(CZorPtr<IZorAcVector>* left, CZorPtr<IZorAcVector>* right) = 0;
};

class CZorAcVectorScalarProduct final : public CZorAcFunction<IZorAcVectorScalarProduct> {
    struct Key {
        explicit Key() = default;
    };
    friend uint32_t MakeScalarProduct(IZorAcVector* left, IZorAcVector* right, CZorPtr<IZorAcrValue>& out);

public:
    static constexpr uint64_t kClassId = 0x83bb679b58e0c6e2;

    // Reached only with the factory's key.
    CZorAcVectorScalarProduct(Key, IZorAcVector* left, IZorAcVector* right);

    uint64_t GetClassId() override { return kClassId; }

    // [left, right].
    void Operands(CZorPtr<IZorArray>& out) override;
    // MakeScalarProduct over the first two operands as vectors; a count
    // other than two is traced.
    void Rebuild(IZorArray* operands, CZorPtr<IZorAcFunction>& out) override;
    // "VectorScalarProduct".
    void Text(CZorPtr<IZorString>& out) override;
    uint64_t ValueType() override { return ZorAcValueType::kReal; }
    // Evaluates each side once into a new block of the smaller dimension and
    // sums the products in index order; 0 as soon as a side fails.
    double Evaluate(ZorAcEvaluationContext& context) override;
    // dL·right + left·dR.
    void Derivative(IZorAcrValue* variable, CZorPtr<IZorAcrValue>& out) override;
    void GetOperands(CZorPtr<IZorAcVector>* left, CZorPtr<IZorAcVector>* right) override;

protected:
    // By left, then right.
    int64_t CompareSameClass(CZorObject& other) override;

private:
    ~CZorAcVectorScalarProduct() override = default;

    const CZorPtr<IZorAcVector> left_;
    const CZorPtr<IZorAcVector> right_;
};

// Returns 0, the formula error code: no case fails. An absent side (the
// zero vector) gives the zero constant; two vector sets give the canonical
// sum of the products of their coordinates up to the shorter dimension;
// otherwise a new scalar-product node.
uint32_t MakeScalarProduct(IZorAcVector* left, IZorAcVector* right, CZorPtr<IZorAcrValue>& out);
