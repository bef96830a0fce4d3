#include "desktop/Nodes/Model/AtomicInput.h"

#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Values/CompatibleParams/CompatibleParamsBuilder.h"

CQmdeAtomicInput::CQmdeAtomicInput(IZorBase* modelKey, IZorBase* config, IZorBase* sources,
                                   IZorBase* previousResults, IZorBase* sourceIdentity, uint8_t mode)
    : mode_(mode)
{
    modelKey_.QueryFrom(modelKey);
    config_.QueryFrom(config);
    sources_.QueryFrom(sources);
    previousResults_.QueryFrom(previousResults);
    sourceIdentity_.QueryFrom(sourceIdentity);
}

CZorPtr<IZorRc> CQmdeAtomicInput::Serialize(IZorDataStreamO& out)
{
    if (auto rc = out.WriteObject(modelKey_.Get()))
        return ZorRcStack(0x312d4a570b9014, rc);
    if (auto rc = out.WriteObject(config_.Get()))
        return ZorRcStack(0x383e54602603d9cb, rc);
    if (auto rc = out.WriteObject(sources_.Get()))
        return ZorRcStack(0x96cb92782ea510e5, rc);
    if (auto rc = out.WriteObject(previousResults_.Get()))
        return ZorRcStack(0x31f3982b50291a2d, rc);
    if (auto rc = out.WriteObject(sourceIdentity_.Get()))
        return ZorRcStack(0xab6219fd227efeeb, rc);
    if (auto rc = out.WriteBool(mode_ != 0))
        return ZorRcStack(0xbd6b59348ab1808e, rc);
    XZorCompatibleParams bag;
    if (auto rc = bag.Write(out))
        return ZorRcStack(0xdf6aba920e4d9a37, rc);
    return nullptr;
}
