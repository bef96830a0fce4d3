/*
 * Builds registers from candidate functions and computes a register list in order. MakeRegister
 * chooses the register class by the function's value type, tests it against a cost threshold and
 * creates a fresh proxy for each register it makes. ComputeRegisters walks the list from front to
 * back and stops at the first failure, marking every later proxy with that failure's code.
 */
#include "math/ac/Optimization/RegistersMap/AcRegistersMap.h"

#include "core/common/Object/Tracer.h"
#include "math/ac/Functions/AcValues.h"
#include "math/ac/Functions/Atomic/Real/AcrProxy.h"
#include "math/ac/Functions/Structures/Vector/VectorPrimitives/VectorProxy/AcVectorProxy.h"
#include "math/ac/Optimization/Register/Real/AcrOptRegister.h"
#include "math/ac/Optimization/Register/Vector/AcVectorRegister.h"

#include <utility>

namespace {

// Marks a register's proxy as failed without computing it. The proxy is queried first as real and
// then as vector, since the register interface hands it out only as a plain function.
void SetProxyError(IZorAcOptRegister* reg, IZorRc* rc)
{
    CZorPtr<IZorAcFunction> proxy;
    reg->Proxy(proxy);
    if (const auto real = CZorPtr<IZorAcrProxy>::Query(proxy))
        real->SetError(rc);
    else if (const auto vector = CZorPtr<IZorAcVectorProxy>::Query(proxy))
        vector->SetError(rc);
    else
        ZOR_TRACE();
}

} // namespace

void MakeRegister(IZorAcFunction* f, CZorPtr<IZorAcOptRegister>& out)
{
    out.Reset();
    if (!f) {
        ZOR_TRACE();
        return;
    }
    const uint64_t type = f->ValueType();
    const double cost = f->Cost();
    if (type == ZorAcValueType::kReal) {
        // The cost must be strictly above the threshold, so a real function of cost exactly 5 gets
        // no register.
        if (cost <= kZorAcMinRealRegisterCost)
            return;
        const auto value = CZorPtr<IZorAcrValue>::Query(f);
        if (!value) {
            ZOR_TRACE();
            return;
        }
        const auto proxy = ZorNew<CZorAcrProxy>(u"RealRegister");
        out = ZorNew<CZorAcrOptRegister>(value.Get(), proxy.Get());
        return;
    }
    if (type == ZorAcValueType::kVector) {
        const auto vector = CZorPtr<IZorAcVector>::Query(f);
        if (!vector) {
            ZOR_TRACE();
            return;
        }
        // Here the interface query comes before the cost test, so a vector-typed function that
        // lacks the vector interface is traced even when it is cheap; the real branch tests the
        // cost first.
        if (cost <= kZorAcMinVectorRegisterCost)
            return;
        // The proxy takes the vector expression's own dimension.
        const auto proxy = ZorNew<CZorAcVectorProxy>(vector->Dimension());
        out = ZorNew<CZorAcVectorRegister>(vector.Get(), proxy.Get());
    }
}

ZorAcRegisterList ZorAcRegistersOf(IZorArray* registers)
{
    ZorAcRegisterList list;
    const uint64_t count = registers ? registers->GetCount() : 0;
    list.reserve(count);
    for (uint64_t i = 0; i < count; ++i)
        list.push_back(ZorArrayGetAs<IZorAcOptRegister>(registers, i));
    return list;
}

CZorPtr<IZorRc> ComputeRegisters(const ZorAcRegisterList& registers)
{
    for (size_t i = 0; i < registers.size(); ++i) {
        IZorAcOptRegister* reg = registers[i].Get();
        if (!reg) {
            ZOR_TRACE();
            continue;
        }
        // Each register gets a fresh slot, so a code from one register never carries over into the
        // next.
        ZorAcEvaluationContext slot;
        reg->Compute(slot);
        if (!slot.Failed())
            continue;
        // The code is taken out of the slot and shared with the proxy of every later non-null
        // register. For example, with four registers and the second failing, the third and fourth
        // proxies get its code and are never computed.
        CZorPtr<IZorRc> rc = slot.TakeError();
        for (size_t j = i + 1; j < registers.size(); ++j)
            if (registers[j])
                SetProxyError(registers[j].Get(), rc.Get());
        return rc;
    }
    return nullptr;
}

CZorPtr<IZorRc> ComputeRegisters(IZorArray* registers)
{
    return ComputeRegisters(ZorAcRegistersOf(registers));
}
