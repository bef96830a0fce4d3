#include "client/runtime/Input/AtomicModel/AtomicData.h"

#include "client/runtime/Input/ReadObjectField.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ErrorIds.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Values/CompatibleParams/CompatibleParamsBuilder.h"
#include "core/common/Values/CompatibleParams/DataStream.h"

namespace {

// A stopped run is no failure of the model: its results keep no error.
bool IsCancellation(IZorRc* error)
{
    return error && error->GetErrorId() == ZorErrCancelled;
}

} // namespace

CZorPtr<IZorRc> CQmrtAtomicData::Serialize(IZorDataStreamO& out)
{
    if (auto rc = out.WriteObject(modelKey_.Get()))
        return ZorRcStack(0x5d823d232871c1ca, rc);
    if (auto rc = out.WriteObject(sourceIdentity_.Get()))
        return ZorRcStack(0x24b89fcf88faa7c5, rc);
    if (auto rc = out.WriteObject(name_.Get()))
        return ZorRcStack(0xf07a48437ec37f03, rc);
    if (auto rc = out.WriteObject(solutions_.Get()))
        return ZorRcStack(0xc1fbd5342e822747, rc);
    if (auto rc = out.WriteObject(storedSolutions_.Get()))
        return ZorRcStack(0x8ab139ed7b415393, rc);
    if (auto rc = XZorDataStream::WriteUInteger(out, cursor_))
        return ZorRcStack(0x4a8fab729720ce00, rc);
    if (auto rc = out.WriteBool(runFlag_))
        return ZorRcStack(0x773458417d076a83, rc);
    if (auto rc = out.WriteObject(IsCancellation(error_.Get()) ? nullptr : error_.Get()))
        return ZorRcStack(0x779f2fb37c3201e0, rc);
    XZorCompatibleParams params;
    if (auto rc = params.Write(out))
        return ZorRcStack(0x6c1af18fae9ba69c, rc);
    return nullptr;
}

CZorPtr<IZorRc> CQmrtAtomicData::Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out)
{
    const auto data = ZorNew<CQmrtAtomicData>();
    if (auto rc = QmrtReadRequiredObject(in, registry, 0x7c8bdc00e3c61183, 0x131232f279409740, 0xa0bb9ab7e232da3d,
                               data->modelKey_))
        return rc;
    if (auto rc = QmrtReadRequiredObject(in, registry, 0xe43d6308218687fb, 0x763634098a065d95, 0xd71ed430838e1251,
                               data->sourceIdentity_))
        return rc;
    if (auto rc = QmrtReadRequiredObject(in, registry, 0x3a887e17374b8971, 0xd1aa231485fdb2aa, 0x5bb51c5275eaf135, data->name_))
        return rc;
    // Null and another kind share one site; the elements are not checked.
    if (auto rc = QmrtReadRequiredObject(in, registry, 0x7e5d6c2812d544f7, 0xcfb4d29c3382938c, 0xcfb4d29c3382938c,
                               data->solutions_))
        return rc;
    if (auto rc = QmrtReadOptionalObject(in, registry, 0x570849ad7aa09204, 0x5922685c53fb4e39, data->storedSolutions_))
        return rc;
    if (auto rc = XZorDataStream::ReadUInteger(in, data->cursor_))
        return ZorRcStack(0x686ed74e764a48da, rc);
    if (auto rc = in.ReadBool(data->runFlag_))
        return rc;
    if (auto rc = QmrtReadOptionalObject(in, registry, 0xdeccc90f5b1fffc9, 0x479307f8be08df64, data->error_))
        return rc;
    if (IsCancellation(data->error_.Get()))
        data->error_.Reset();
    CZorPtr<IZorBase> bag;
    if (auto rc = in.ReadObject(registry, bag))
        return ZorRcStack(0x37fe07e6a2ffb3f5, rc);
    out.Assign(static_cast<IZorDataStreamable*>(data.Get()));
    return nullptr;
}
