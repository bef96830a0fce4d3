#include "client/runtime/Execution/Atomic/Optimization/SearchModel.h"

#include "client/runtime/Interface/ModelEntry.h"

namespace {

// Built-in source, input series, volatility, stock symbols, configuration,
// risk-free rate and price change rate; no graphs.
constexpr uint64_t kRunFlags = 0x1001F;

} // namespace

CZorPtr<IZorRc> QmrtResolveSearchModel(IQmxxBreakFlag* breakFlag, IQmxxInterface* environment,
                                       IQmrtProjectConfig* config, IZorAcStdSourceFactory* sources,
                                       IZorObjectMap* assignment, CZorPtr<IQmcxInterface>& out)
{
    QmcxCreateParams create;
    create.breakFlag.Assign(breakFlag);
    create.environment.Assign(environment);
    create.projectConfig.Assign(config);
    create.sources.Assign(sources);
    create.initialAssignment.Assign(assignment);
    create.runFlags = kRunFlags;
    create.historyGenerator = false;
    return QmrtCreateModel(create, out);
}
