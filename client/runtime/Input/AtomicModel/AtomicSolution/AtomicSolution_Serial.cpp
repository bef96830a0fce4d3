#include "client/runtime/Input/AtomicModel/AtomicSolution/AtomicSolution.h"

#include "client/runtime/Input/ReadObjectField.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ErrorIds.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Values/CompatibleParams/CompatibleParamsBuilder.h"

CZorPtr<IZorRc> CQmrtAtomicSolution::Serialize(IZorDataStreamO& out)
{
    if (auto rc = out.WriteObject(points_.Get()))
        return ZorRcStack(0x6b5c968e1ff4e752, rc);
    if (auto rc = out.WriteObject(searchState_.Get()))
        return ZorRcStack(0xa49ca1e6ad5cc213, rc);
    if (auto rc = out.WriteBool(completed_))
        return ZorRcStack(0x59c399130bc36778, rc);
    XZorCompatibleParams params;
    if (auto rc = params.Write(out))
        return ZorRcStack(0xaba2f23cc493925f, rc);
    return nullptr;
}

CZorPtr<IZorRc> CQmrtAtomicSolution::Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out)
{
    const auto solution = ZorNew<CQmrtAtomicSolution>();
    CZorPtr<IZorBase> read;
    if (auto rc = in.ReadObject(registry, read))
        return ZorRcStack(0x525b270daa46fb5d, rc);
    solution->points_.QueryFrom(read);
    if (!solution->points_) {
        ZOR_TRACE();
        return ZorRcNew(read ? 0x85430dac9bf6b036 : 0xdb269dce33d609bc, ZorErrBadData);
    }
    if (auto rc = QmrtReadOptionalObject(in, registry, 0x4b884646f5407e37, 0x3e28cb0c5ef85c20, solution->searchState_))
        return rc;
    if (auto rc = in.ReadBool(solution->completed_))
        return ZorRcStack(0x401653866b6df948, rc);
    CZorPtr<IZorBase> bag;
    if (auto rc = in.ReadObject(registry, bag))
        return ZorRcStack(0x99842790cdf78a63, rc);
    out.Assign(static_cast<IZorDataStreamable*>(solution.Get()));
    return nullptr;
}
