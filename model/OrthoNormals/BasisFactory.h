// What stands behind a basis object of the formula language: the dimension
// and the interval (start and width, any real functions), from which it makes
// the direct basis that projects a function and the inverse basis that turns
// coordinates back into one.
#pragma once

#include "core/common/Object/Ptr.h"
#include "math/ac/Functions/AcFunction.h"
#include "math/ac/Functions/AcValues.h"
#include "math/ac/Functions/Atomic/Real/AcrProxy.h"
#include "model/OrthoNormals/BasisDirect.h"
#include "model/OrthoNormals/BasisInverse.h"

#include <cstdint>

struct IQmcxBasisFactory : IZorAcFunction {
    ZOR_INTERFACE(IQmcxBasisFactory, IZorAcFunction, 0x5f4f46ffb0b2435f)

    // The coordinates of function, written in variable (a real placeholder);
    // null for dimension 0 or a missing function or variable.
    virtual void CreateDirect(IZorAcrValue* function, IZorAcrValue* variable, double accuracy,
                              CZorPtr<IZorAcVector>& out) = 0;
    // The basis functions at argument; null (traced) when the inverse basis
    // refuses the dimension.
    virtual void CreateInverse(IZorAcrValue* argument, CZorPtr<IQmcxBasisInverse>& out) = 0;
    // Every pointer may be null. The standard interval is -1 to 1 for every
    // kind of basis.
    virtual void GetParameters(CZorPtr<IZorAcrValue>* start, CZorPtr<IZorAcrValue>* width, double* lo,
                               double* hi) = 0;
};

template <class Kind>
class CQmcxBasisFactoryOf final : public CZorAcFunction<IQmcxBasisFactory> {
public:
    static constexpr uint64_t kClassId = Kind::kClassId;

    // The dimension as asked for; the bases clamp or refuse it.
    CQmcxBasisFactoryOf(uint64_t dimension, IZorAcrValue* start, IZorAcrValue* width);

    uint64_t GetClassId() override { return kClassId; }

    void Operands(CZorPtr<IZorArray>& out) override;
    // Over operands 0 and 1 as start and width.
    void Rebuild(IZorArray* operands, CZorPtr<IZorAcFunction>& out) override;

    void CreateDirect(IZorAcrValue* function, IZorAcrValue* variable, double accuracy,
                      CZorPtr<IZorAcVector>& out) override;
    void CreateInverse(IZorAcrValue* argument, CZorPtr<IQmcxBasisInverse>& out) override;
    void GetParameters(CZorPtr<IZorAcrValue>* start, CZorPtr<IZorAcrValue>* width, double* lo, double* hi) override;

protected:
    // Dimension, start, width.
    int64_t CompareSameClass(CZorObject& other) override;
    int64_t CompareOtherClass(IZorClassId* other) override { return CompareOtherClassTraced(other); }

private:
    ~CQmcxBasisFactoryOf() override = default;

    const uint64_t dimension_;
    const CZorPtr<IZorAcrValue> start_;
    const CZorPtr<IZorAcrValue> width_;
};

struct QmcxBasisLinFactoryKind {
    static constexpr uint64_t kClassId = 0x3dcd65d4ae58beb0;
    using Direct = CQmcxBasisLinDirect;
    using Inverse = CQmcxBasisLinInverse;
};

struct QmcxBasisPeriodicFactoryKind {
    static constexpr uint64_t kClassId = 0x93f06d674ce81045;
    using Direct = CQmcxBasisPeriodicDirect;
    using Inverse = CQmcxBasisPeriodicInverse;
};

using CQmcxBasisLinFactory = CQmcxBasisFactoryOf<QmcxBasisLinFactoryKind>;
using CQmcxBasisPeriodicFactory = CQmcxBasisFactoryOf<QmcxBasisPeriodicFactoryKind>;
