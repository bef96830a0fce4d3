#include "client/runtime/Input/Project.h"

#include "client/runtime/Input/ReadObjectField.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ErrorIds.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Values/CompatibleParams/CompatibleParamsBuilder.h"
#include "core/common/Values/CompatibleParams/DataStream.h"

// Written without the lock: a stored object is one the run no longer fills.
CZorPtr<IZorRc> CQmrtProjectData::Serialize(IZorDataStreamO& out)
{
    if (!identity_ || !name_)
        ZOR_TRACE();
    if (auto rc = out.WriteObject(identity_.Get()))
        return ZorRcStack(0xa8721d8f5dd4a725, rc);
    if (auto rc = out.WriteObject(name_.Get()))
        return ZorRcStack(0x89388a7dbe117df2, rc);
    if (auto rc = out.WriteObject(cycles_.Get()))
        return ZorRcStack(0xeb76850f1a985830, rc);
    if (auto rc = XZorDataStream::WriteUInteger(out, cycleCount_))
        return ZorRcStack(0x159119d9e5601934, rc);
    if (auto rc = out.WriteBool(runFlag_))
        return ZorRcStack(0x893b67561954ab03, rc);
    XZorCompatibleParams params;
    if (auto rc = params.Write(out))
        return ZorRcStack(0xf3559493f72ce49e, rc);
    return nullptr;
}

CZorPtr<IZorRc> CQmrtProjectData::Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out)
{
    const auto data = ZorNew<CQmrtProjectData>();
    if (auto rc = QmrtReadRequiredObject(in, registry, 0x94be23cc7a792c5e, 0x4268c0ce4be2d8a2, 0xdc17665e8f8ca77,
                                         data->identity_))
        return rc;
    if (auto rc = QmrtReadRequiredObject(in, registry, 0xb7af83fdf7b0371b, 0x8fbc487f80fb9bfc, 0x3253ccb93d0bc0ac,
                                         data->name_))
        return rc;
    if (auto rc = QmrtReadOptionalObject(in, registry, 0x5bab8ecbd547463f, 0x734a286690923bcd, data->cycles_))
        return rc;
    if (auto rc = XZorDataStream::ReadUInteger(in, data->cycleCount_))
        return ZorRcStack(0x74e71cc8bedc9899, rc);
    if (auto rc = in.ReadBool(data->runFlag_))
        return ZorRcStack(0x55130063c715767a, rc);
    CZorPtr<IZorBase> bag;
    if (auto rc = in.ReadObject(registry, bag))
        return ZorRcStack(0x35c93d6457e635d9, rc);
    out.Assign(static_cast<IZorDataStreamable*>(data.Get()));
    return nullptr;
}
