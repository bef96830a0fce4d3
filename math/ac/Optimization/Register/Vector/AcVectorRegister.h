// The register of a vector sub-expression: Compute evaluates the expression
// straight into the value block that its vector proxy serves to readers, so
// no copy stands between computing and reading.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Values/Blocks/BlockInterfaces.h"
#include "math/ac/Functions/AcFunction.h"
#include "math/ac/Functions/AcValues.h"
#include "math/ac/Functions/Structures/Vector/VectorPrimitives/VectorProxy/AcVectorProxy.h"
#include "math/ac/Optimization/Register/AcOptRegister.h"

#include <cstdint>

class CZorAcVectorRegister final : public CZorAcFunction<IZorAcOptRegister> {
public:
    static constexpr uint64_t kClassId = 0x5cb44a66027036c1;

    // Made by MakeRegister and by Rebuild; takes the proxy's block once.
    // Both parts are expected; an absent one is traced and kept, and
    // computing then fails (0x4006).
    CZorAcVectorRegister(IZorAcVector* expression, IZorAcVectorProxy* proxy);

    uint64_t GetClassId() override { return kClassId; }

    // [expression].
    void Operands(CZorPtr<IZorArray>& out) override;
    // A new register over element 0 (queried as a vector; absent is traced
    // and used) and this register's own proxy. An absent array or a count
    // other than one is traced and gives the register itself.
    void Rebuild(IZorArray* operands, CZorPtr<IZorAcFunction>& out) override;
    // "OptVectorRegister[" + the proxy's name + "]".
    void Text(CZorPtr<IZorString>& out) override;
    uint64_t ValueType() override { return ZorAcValueType::kVector; }

    void Proxy(CZorPtr<IZorAcFunction>& out) override { out = proxy_; }
    // The block is filled in place (partly, when the expression fails) and
    // the proxy gets the code, always.
    void Compute(ZorAcEvaluationContext& slot) override;

protected:
    // By proxy, then expression.
    int64_t CompareSameClass(CZorObject& other) override;

private:
    ~CZorAcVectorRegister() override = default;

    const CZorPtr<IZorAcVector> expression_;
    const CZorPtr<IZorAcVectorProxy> proxy_;
    CZorPtr<IZorBlockRealM> block_;
};
