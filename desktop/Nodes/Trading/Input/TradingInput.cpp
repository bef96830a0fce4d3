#include "desktop/Nodes/Trading/Input/TradingInput.h"

#include "client/runtime/Input/Project.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Values/CompatibleParams/CompatibleParamsBuilder.h"

CQmdeTradingInput::CQmdeTradingInput(IZorBase* tradingConfig, IZorBase* projectInput, IZorBase* sources,
                                     IZorBase* portItems) noexcept
    : tradingConfig_(CZorPtr<IQmrtTradingConfig>::Query(tradingConfig)),
      projectInput_(CZorPtr<IQmrtProjectInput>::Query(projectInput)),
      sources_(CZorPtr<IZorAcStdSourceFactory>::Query(sources)), portItems_(CZorPtr<IZorArray>::Query(portItems))
{
}

bool CQmdeTradingInput::HasProjectResults()
{
    if (!projectInput_)
        return false;
    CZorPtr<IQmrtProjectResults> results;
    projectInput_->GetPreviousResults(results);
    return results && results->IsComplete();
}

CZorPtr<IZorRc> CQmdeTradingInput::Serialize(IZorDataStreamO& out)
{
    if (auto rc = out.WriteObject(tradingConfig_.Get()))
        return ZorRcStack(0x0e9ea0130aebba2d, rc);
    if (auto rc = out.WriteObject(sources_.Get()))
        return ZorRcStack(0xdb9fc704c7934267, rc);
    if (auto rc = out.WriteObject(projectInput_.Get()))
        return ZorRcStack(0x6bab41cdeca1c023, rc);
    if (auto rc = out.WriteObject(portItems_.Get()))
        return ZorRcStack(0xb37884a1ea28d0c1, rc);
    XZorCompatibleParams bag;
    if (auto rc = bag.Write(out))
        return ZorRcStack(0x96f095d9d5e9420e, rc);
    return nullptr;
}
