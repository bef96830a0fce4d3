// The functions of an orthonormal basis written out as formulas of an
// argument x: the way back from coordinates to a function. Immutable once
// made; the element formulas are built once by the constructor.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "math/ac/Functions/AcClass.h"
#include "math/ac/Functions/AcFunction.h"
#include "math/ac/Functions/AcValues.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrValueList.h"

#include <cstdint>

struct IQmcxBasisInverse : IZorAcVectorSet {
    ZOR_INTERFACE(IQmcxBasisInverse, IZorAcVectorSet, 0xfe65874842aa8cc7)
};

// What every inverse basis shares: the elements, their evaluation, their
// derivative (a generic inverse basis) and the vector members.
template <class Self>
class CQmcxBasisInverseBase : public CZorAcFunction<IQmcxBasisInverse, IZorAcClass> {
public:
    uint64_t GetClassId() override { return Self::kClassId; }

    uint64_t Dimension() override { return elements_ ? elements_->GetCount() : 0; }
    // At most the block's count of entries; a longer block keeps the rest.
    // Stops at the first element that fails.
    void Evaluate(IZorBlockRealM* block, ZorAcEvaluationContext& context) override;
    // None for the zero vector, else a generic inverse basis.
    void Derivative(IZorAcrValue* variable, CZorPtr<IZorAcVector>& out) override;
    // Beyond the dimension: traced, the zero constant.
    void Coordinate(uint64_t index, CZorPtr<IZorAcrValue>& out) override;

    uint32_t GetMember(IZorString* name, CZorPtr<IZorAcOperator>& out) override;
    void GetClassText(CZorPtr<IZorString>& out) override;

protected:
    CQmcxBasisInverseBase() = default;
    ~CQmcxBasisInverseBase() override = default;

    // Once, from the derived constructor.
    void SetElements(CZorPtr<IZorArray> elements);
    // Sum of each element's cost + 3.
    double ElementsCost() const;

    CZorPtr<IZorArray> elements_;
    ZorAcrValueList coordinates_;
};

// The polynomial (dimensions 0 to 3) and periodic (0 to 1,000,000) inverse
// bases over the argument x and the interval from A to A + B.
template <class Kind>
class CQmcxBasisFormulaInverse final : public CQmcxBasisInverseBase<CQmcxBasisFormulaInverse<Kind>> {
    struct Key {
        explicit Key() = default;
    };

public:
    static constexpr uint64_t kClassId = Kind::kClassId;
    static constexpr const char16_t* kClassText = Kind::kClassText;

    // 0 and the basis, or 0x4003 and none beyond the class's limit (checked
    // before anything is built). An operand that is no real function is
    // held as absent.
    [[nodiscard]] static uint32_t Create(uint64_t n, IZorBase* x, IZorBase* a, IZorBase* b,
                                         CZorPtr<IQmcxBasisInverse>& out);

    CQmcxBasisFormulaInverse(Key, uint64_t n, IZorAcrValue* x, IZorAcrValue* a, IZorAcrValue* b);

    void Operands(CZorPtr<IZorArray>& out) override;
    void Rebuild(IZorArray* operands, CZorPtr<IZorAcFunction>& out) override;

protected:
    // n, then x, A and B.
    int64_t CompareSameClass(CZorObject& other) override;
    int64_t CompareOtherClass(IZorClassId* other) override { return this->CompareOtherClassTraced(other); }

private:
    ~CQmcxBasisFormulaInverse() override = default;

    const uint64_t n_;
    const CZorPtr<IZorAcrValue> x_;
    const CZorPtr<IZorAcrValue> a_;
    const CZorPtr<IZorAcrValue> b_;
};

struct QmcxBasisLinInverseKind {
    static constexpr uint64_t kClassId = 0x3eb4e5d1b4f5ddca;
    static constexpr const char16_t* kClassText = u"Class.BasisLinInverse";
    static constexpr uint64_t kMaxDimension = 3;
    // sqrt(2k + 1) P_k(t), t = 2 (x - A) / B - 1.
    static CZorPtr<IZorArray> Elements(uint64_t n, IZorAcrValue* x, IZorAcrValue* a, IZorAcrValue* b);
};

struct QmcxBasisPeriodicInverseKind {
    static constexpr uint64_t kClassId = 0xc3faaac83dd47a56;
    static constexpr const char16_t* kClassText = u"Class.BasisPeriodicInverse";
    static constexpr uint64_t kMaxDimension = 1000000;
    // 1/sqrt(2 pi), then sin(k t)/sqrt(pi) and cos(k t)/sqrt(pi), with
    // t = 2 pi (x - A) / B - 1.
    static CZorPtr<IZorArray> Elements(uint64_t n, IZorAcrValue* x, IZorAcrValue* a, IZorAcrValue* b);
};

using CQmcxBasisLinInverse = CQmcxBasisFormulaInverse<QmcxBasisLinInverseKind>;
using CQmcxBasisPeriodicInverse = CQmcxBasisFormulaInverse<QmcxBasisPeriodicInverseKind>;

// The inverse basis over any array of real functions; the derivative of
// every inverse basis is one.
class CQmcxBasisInverse final : public CQmcxBasisInverseBase<CQmcxBasisInverse> {
    struct Key {
        explicit Key() = default;
    };

public:
    static constexpr uint64_t kClassId = 0x6b4399977e74b094;
    static constexpr const char16_t* kClassText = u"Class.BasisInverse";

    // 0 and none for an empty array or one of absent elements; 0x3005
    // (traced) and none for a present element that is no real function.
    [[nodiscard]] static uint32_t Create(IZorArray* elements, CZorPtr<IQmcxBasisInverse>& out);

    CQmcxBasisInverse(Key, IZorArray* elements);

    void Operands(CZorPtr<IZorArray>& out) override { out = elements_; }
    void Rebuild(IZorArray* operands, CZorPtr<IZorAcFunction>& out) override;
    uint64_t ValueType() override { return ZorAcValueType::kVectorSet; }

protected:
    int64_t CompareSameClass(CZorObject& other) override;
    int64_t CompareOtherClass(IZorClassId* other) override { return CompareOtherClassTraced(other); }

private:
    ~CQmcxBasisInverse() override = default;
};
