// The register of a real sub-expression: Compute stores the expression's
// value and error in a real proxy.
#pragma once

#include "core/common/Object/Ptr.h"
#include "math/ac/Functions/AcFunction.h"
#include "math/ac/Functions/AcValues.h"
#include "math/ac/Functions/Atomic/Real/AcrProxy.h"
#include "math/ac/Optimization/Register/AcOptRegister.h"

#include <cstdint>

class CZorAcrOptRegister final : public CZorAcFunction<IZorAcOptRegister> {
public:
    static constexpr uint64_t kClassId = 0x79e1307efe24b15a;

    // Made by MakeRegister and by Rebuild. Both parts are expected; an
    // absent one is traced and kept, and computing then fails (0x4006).
    CZorAcrOptRegister(IZorAcrValue* expression, IZorAcrProxy* proxy);

    uint64_t GetClassId() override { return kClassId; }

    // [expression].
    void Operands(CZorPtr<IZorArray>& out) override;
    // A new register over element 0 (queried as a real function; absent is
    // traced and used) and this register's own proxy, which the rewritten
    // trees already read. An absent array or a count other than one is
    // traced and gives the register itself.
    void Rebuild(IZorArray* operands, CZorPtr<IZorAcFunction>& out) override;
    // "OptRealRegister[" + the proxy's name + "]".
    void Text(CZorPtr<IZorString>& out) override;
    uint64_t ValueType() override { return ZorAcValueType::kReal; }

    void Proxy(CZorPtr<IZorAcFunction>& out) override { out = proxy_; }
    // The proxy gets the value and the code (value 0 on failure), always.
    void Compute(ZorAcEvaluationContext& slot) override;

protected:
    // By proxy, then expression: registers are equal only when they share
    // their proxy.
    int64_t CompareSameClass(CZorObject& other) override;

private:
    ~CZorAcrOptRegister() override = default;

    const CZorPtr<IZorAcrValue> expression_;
    const CZorPtr<IZorAcrProxy> proxy_;
};
