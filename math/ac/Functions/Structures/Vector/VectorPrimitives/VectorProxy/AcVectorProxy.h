// The vector placeholder whose values are set from outside: the optimizer's
// vector registers compute into it and the trees that used the hoisted
// vector read it. It is also a class of the language with the members
// "Dimension" and "Coordinate".
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Values/Blocks/BlockInterfaces.h"
#include "core/common/Values/String.h"
#include "math/ac/Functions/AcClass.h"
#include "math/ac/Functions/AcFunction.h"
#include "math/ac/Functions/AcValues.h"

#include <cstdint>

struct IZorAcVectorProxy : IZorAcVector {
    ZOR_INTERFACE(IZorAcVectorProxy, IZorAcVector, 0x32c1a8f6251decc6)

    // Value i; an index at or beyond the dimension is traced by the block
    // and ignored.
    virtual void SetValue(uint64_t index, double value) = 0;
    // Keeps the object as an IZorRc (null when it is no return code) and
    // releases the previous one; null clears the error. The values stay.
    virtual void SetError(IZorBase* rc) = 0;
    // The value block itself, not a copy: a vector register writes through it.
    virtual void GetBlock(CZorPtr<IZorBlockRealM>& out) = 0;
};

class CZorAcVectorProxy final : public CZorAcFunction<IZorAcVectorProxy, IZorAcClass> {
public:
    static constexpr uint64_t kClassId = 0x75ddd012eca33cee;

    // Named ZorAcMakeUniqueName("VectorRegister"), with dimension values 0
    // and no error.
    explicit CZorAcVectorProxy(uint64_t dimension);

    uint64_t GetClassId() override { return kClassId; }

    // The unique name.
    void Text(CZorPtr<IZorString>& out) override { out = name_; }
    uint64_t ValueType() override { return ZorAcValueType::kVector; }

    uint64_t Dimension() override { return dimension_; }
    // Sets the context to the proxy's error, whatever it held before (so a
    // proxy without error clears it). With an error the block is left as it
    // is; otherwise element i is value i below the dimension and 0 beyond.
    void Evaluate(IZorBlockRealM* block, ZorAcEvaluationContext& context) override;
    // Null, the zero vector, for any variable.
    void Derivative(IZorAcrValue* variable, CZorPtr<IZorAcVector>& out) override;
    void SetValue(uint64_t index, double value) override { values_->Set(index, value); }
    void SetError(IZorBase* rc) override { error_.QueryFrom(rc); }
    void GetBlock(CZorPtr<IZorBlockRealM>& out) override { out = values_; }

    // "Dimension": a new real constant of the dimension. "Coordinate": a new
    // vector coordinate procedure over this proxy, so its coordinates follow
    // later values. Any other name: 0x3002.
    uint32_t GetMember(IZorString* name, CZorPtr<IZorAcOperator>& out) override;
    // "Class.VectorProxy".
    void GetClassText(CZorPtr<IZorString>& out) override;

protected:
    // By name, then (traced, since names are unique) by dimension.
    int64_t CompareSameClass(CZorObject& other) override;

private:
    ~CZorAcVectorProxy() override = default;

    const CZorPtr<IZorString> name_;
    const CZorPtr<IZorBlockRealM> values_;
    const uint64_t dimension_;
    CZorPtr<IZorRc> error_;
};
