// The coordinates of a real function on an orthonormal basis as a vector of
// the formula language. The function is written in a bound placeholder that
// evaluation sets to each sample point of the basis interval, so one object
// is evaluated by one thread at a time.
#pragma once

#include "core/common/Object/Ptr.h"
#include "math/ac/Functions/AcClass.h"
#include "math/ac/Functions/AcFunction.h"
#include "math/ac/Functions/AcValues.h"
#include "math/ac/Functions/Atomic/Real/AcrProxy.h"
#include "numerics/Algebra/Functions/OnBasis.h"

#include <cstdint>

// What tells the polynomial and the periodic direct basis apart.
struct QmcxBasisLinDirectKind {
    static constexpr uint64_t kClassId = 0xe4e48cf210edd090;
    static constexpr const char16_t* kClassText = u"Class.BasisLinDirect";
    // The numerics basis on [-1, 1].
    static CZorPtr<IZorLabOnBasis> MakeBasis(uint64_t dimension);
    static double Scale();
};

struct QmcxBasisPeriodicDirectKind {
    static constexpr uint64_t kClassId = 0x875e9913988104c0;
    static constexpr const char16_t* kClassText = u"Class.BasisPeriodicDirect";
    // The numerics basis on [-pi, pi].
    static CZorPtr<IZorLabOnBasis> MakeBasis(uint64_t dimension);
    static double Scale();
};

// The sample count for a dimension and accuracy: 100 for an accuracy of 0
// or below, else dimension^2 / sqrt(accuracy), truncated and capped at
// kMaxBasisPoints (traced), since beyond that the rounding of the sum
// outweighs the step error.
inline constexpr uint64_t kQmcxMaxBasisPoints = 1000000;
uint64_t QmcxBasisPointCount(uint64_t dimension, double accuracy) noexcept;

template <class Kind>
class CQmcxBasisDirect final : public CZorAcFunction<IZorAcVector, IZorAcClass> {
    struct Key {
        explicit Key() = default;
    };

public:
    static constexpr uint64_t kClassId = Kind::kClassId;

    // Null for dimension 0 or a missing function; a missing bound variable
    // is traced and gives null too. A dimension above what the numerics
    // basis holds is clamped there; cost, order and point count keep it.
    static CZorPtr<IZorAcVector> Create(uint64_t dimension, IZorAcrValue* function, IZorAcrProxy* variable,
                                        double accuracy);

    CQmcxBasisDirect(Key, uint64_t dimension, IZorAcrValue* function, IZorAcrProxy* variable, double accuracy);

    uint64_t GetClassId() override { return kClassId; }

    void Operands(CZorPtr<IZorArray>& out) override;
    // Over operand 0, moved onto a fresh placeholder.
    void Rebuild(IZorArray* operands, CZorPtr<IZorAcFunction>& out) override;
    // The placeholder, so the optimizer keeps what depends on it inside.
    void BoundVariables(CZorPtr<IZorArray>& out) override;
    uint64_t ValueType() override { return ZorAcValueType::kVector; }

    uint64_t Dimension() override { return basis_->GetCount(); }
    // A block longer than the dimension fails with 0x4003 rather than being
    // padded with zeros.
    void Evaluate(IZorBlockRealM* block, ZorAcEvaluationContext& context) override;
    // The projection of the function's derivative over the same placeholder;
    // null when that derivative is zero.
    void Derivative(IZorAcrValue* variable, CZorPtr<IZorAcVector>& out) override;

    // "Dimension" and "Coordinate" as every vector has them; else 0x3002.
    uint32_t GetMember(IZorString* name, CZorPtr<IZorAcOperator>& out) override;
    void GetClassText(CZorPtr<IZorString>& out) override;

protected:
    // The functions with their placeholders made alike, the dimensions, the
    // accuracies.
    int64_t CompareSameClass(CZorObject& other) override;

private:
    ~CQmcxBasisDirect() override = default;

    const uint64_t dimension_;
    const CZorPtr<IZorAcrValue> function_;
    const CZorPtr<IZorAcrProxy> variable_;
    const CZorPtr<IZorLabOnBasis> basis_;
    const double accuracy_;
    // The function over the class's standard placeholder, for order and hash.
    CZorPtr<IZorAcFunction> canonical_;
};

using CQmcxBasisLinDirect = CQmcxBasisDirect<QmcxBasisLinDirectKind>;
using CQmcxBasisPeriodicDirect = CQmcxBasisDirect<QmcxBasisPeriodicDirectKind>;
