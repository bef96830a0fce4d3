// Orthonormals.PolynomialBasis and Orthonormals.PeriodicBasis, and the basis
// object they give: a class whose every member is a projection procedure
// over the basis factory.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "math/ac/Functions/AcClass.h"
#include "model/OrthoNormals/BasisFactory.h"

#include <cstdint>

class CQmcxOnBasisClass final : public CZorBaseImpl<CZorObject, IZorAcClass> {
public:
    static constexpr uint64_t kClassId = 0xb24b527c71562d03;

    explicit CQmcxOnBasisClass(IQmcxBasisFactory* factory) : factory_(factory) {}

    uint64_t GetClassId() override { return kClassId; }
    // Every basis object is alike to the formulas.
    int64_t Compare(IZorClassId* other) override;
    uint64_t Hash() override { return kClassId; }

    // Any name: a projection procedure bound to it, which checks the name
    // when it is called.
    uint32_t GetMember(IZorString* name, CZorPtr<IZorAcOperator>& out) override;
    // "Class.OnBasis".
    void GetClassText(CZorPtr<IZorString>& out) override;

private:
    ~CQmcxOnBasisClass() override = default;

    const CZorPtr<IQmcxBasisFactory> factory_;
};

// Dimension (a real constant), and the interval by X1 and DX, X2 and DX, or
// X1 and X2 (real functions). A Dimension of -1 or less, not a number, or
// beyond every count stands for the largest count, which the direct bases
// clamp and the inverse bases refuse; one from -1 to 1 is missing.
template <class Factory, uint64_t ClassId>
class CQmcxProcedureOnBasis final : public CZorBaseImpl<CZorObject, IZorAcProcedurePointer> {
public:
    static constexpr uint64_t kClassId = ClassId;

    uint64_t GetClassId() override { return kClassId; }
    // All procedures of one class are alike; another class is traced.
    int64_t Compare(IZorClassId* other) override;
    uint64_t Hash() override { return kClassId; }

    [[nodiscard]] CZorPtr<IZorRc> Call(IZorObjectMap* arguments, CZorPtr<IZorAcOperator>& out) override;

private:
    ~CQmcxProcedureOnBasis() override = default;
};

using CQmcxProcedureOnBasisLin = CQmcxProcedureOnBasis<CQmcxBasisLinFactory, 0x39a6f473d9ba0cc8>;
using CQmcxProcedureOnPeriodicBasis = CQmcxProcedureOnBasis<CQmcxBasisPeriodicFactory, 0x59f91f562313ab8e>;

// The count a Dimension argument stands for; 0 for a missing one.
uint64_t QmcxBasisDimensionOf(double value) noexcept;
