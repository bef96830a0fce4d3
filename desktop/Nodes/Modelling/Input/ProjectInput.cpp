#include "desktop/Nodes/Modelling/Input/ProjectInput.h"

#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Values/CompatibleParams/CompatibleParamsBuilder.h"

namespace {

template <class I>
CZorPtr<I> As(IZorBase* object) noexcept
{
    CZorPtr<I> out;
    out.QueryFrom(object);
    return out;
}

} // namespace

CQmdeProjectInput::CQmdeProjectInput(IZorBase* name, IZorBase* config, IZorBase* modelInputs, IZorBase* identity,
                                     IZorBase* previousResults, uint8_t mode) noexcept
    : config_(As<IQmrtProjectConfig>(config)), modelInputs_(As<IZorArray>(modelInputs)),
      identity_(As<IZorBlockInteger>(identity)), name_(As<IZorString>(name)),
      previousResults_(As<IQmrtProjectResults>(previousResults)), mode_(mode)
{
}

CZorPtr<IZorRc> CQmdeProjectInput::Serialize(IZorDataStreamO& out)
{
    if (auto rc = out.WriteObject(config_.Get()))
        return ZorRcStack(0xf774ce28765bc328, rc);
    if (auto rc = out.WriteObject(modelInputs_.Get()))
        return ZorRcStack(0x777d3d2e99a9cdba, rc);
    if (auto rc = out.WriteObject(identity_.Get()))
        return ZorRcStack(0xeb5b63d583d8c97d, rc);
    if (auto rc = out.WriteObject(name_.Get()))
        return ZorRcStack(0x601a1589b601f267, rc);
    if (auto rc = out.WriteObject(previousResults_.Get()))
        return ZorRcStack(0xdc18f050efe7f04e, rc);
    if (auto rc = out.WriteBool(mode_ != 0))
        return ZorRcStack(0x8d4b1fa0f4a6fc0c, rc);
    XZorCompatibleParams bag;
    if (auto rc = bag.Write(out))
        return ZorRcStack(0x0c29f0286d90a2ec, rc);
    return nullptr;
}
