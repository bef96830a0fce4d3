// The way back from coordinates to a function: f(x) = sum of c_i e_i(x) over
// the functions e_i of an inverse basis, and the procedure a basis object's
// member Function hands to formulas, which builds f at its argument.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Values/Blocks/BlockInterfaces.h"
#include "math/ac/Functions/AcClass.h"
#include "math/ac/Functions/AcFunction.h"
#include "math/ac/Functions/AcValues.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrValueList.h"
#include "model/OrthoNormals/BasisFactory.h"
#include "model/OrthoNormals/BasisInverse.h"

#include <cstdint>

// Evaluation writes the object's own coordinate buffer, so one object is
// evaluated by one thread at a time. Not a register candidate (ValueType 0).
class CQmcxOnBasisFunction final : public CZorAcFunction<IZorAcrValue> {
    struct Key {
        explicit Key() = default;
    };

public:
    static constexpr uint64_t kClassId = 0x58dbf3e28d9c88a2;

    // The zero constant when either is absent.
    static CZorPtr<IZorAcrValue> Create(IQmcxBasisInverse* inverse, IZorAcVector* coordinates);

    CQmcxOnBasisFunction(Key, IQmcxBasisInverse* inverse, IZorAcVector* coordinates);

    uint64_t GetClassId() override { return kClassId; }

    void Operands(CZorPtr<IZorArray>& out) override;
    void Rebuild(IZorArray* operands, CZorPtr<IZorAcFunction>& out) override;

    // 0, with the code in the context, when a coordinate or a basis function
    // fails. Allocates nothing.
    double Evaluate(ZorAcEvaluationContext& context) override;
    // Product rule over the coordinates and the basis functions.
    void Derivative(IZorAcrValue* variable, CZorPtr<IZorAcrValue>& out) override;

protected:
    // The inverse basis, then the coordinates.
    int64_t CompareSameClass(CZorObject& other) override;
    int64_t CompareOtherClass(IZorClassId* other) override { return CompareOtherClassTraced(other); }

private:
    ~CQmcxOnBasisFunction() override = default;

    const CZorPtr<IQmcxBasisInverse> inverse_;
    const CZorPtr<IZorAcVector> coordinates_;
    // Basis function i for every coordinate i; beyond the inverse basis's
    // dimension the zero constant, so those coordinates add nothing.
    const ZorAcrValueList elements_;
    const CZorPtr<IZorBlockRealM> buffer_;
};

// g( <label>: x ) gives the function of the held coordinates at x.
class CQmcxProcedureOnBasisFunction final : public CZorBaseImpl<CZorObject, IZorAcProcedurePointer> {
public:
    static constexpr uint64_t kClassId = 0xde844eaf97bba7f5;

    // Each held through its interface; a label that is no string is none.
    static CZorPtr<IZorAcProcedurePointer> Create(IZorBase* factory, IZorBase* coordinates, IZorBase* label);

    CQmcxProcedureOnBasisFunction(IZorBase* factory, IZorBase* coordinates, IZorBase* label);

    uint64_t GetClassId() override { return kClassId; }
    // Factory, coordinates, label; another class is traced.
    int64_t Compare(IZorClassId* other) override;
    uint64_t Hash() override;

    // One argument under the held label ("X" when none), or unlabelled, and
    // a real function. A factory that refuses the inverse basis gives the
    // zero constant.
    [[nodiscard]] CZorPtr<IZorRc> Call(IZorObjectMap* arguments, CZorPtr<IZorAcOperator>& out) override;

private:
    ~CQmcxProcedureOnBasisFunction() override = default;

    const CZorPtr<IQmcxBasisFactory> factory_;
    const CZorPtr<IZorAcVector> coordinates_;
    const CZorPtr<IZorString> label_;
};
