/*
 * Fills the model library's creation parameters from the caller's objects and compiles one model
 * with QmrtRunAllButGraphs and historyGenerator set to false; out and the return code come
 * straight from QmrtCreateModel.
 */
#include "client/runtime/Execution/Atomic/Optimization/SearchModel.h"

#include "client/runtime/Interface/ModelEntry.h"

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
    create.runFlags = QmrtRunAllButGraphs;
    create.historyGenerator = false;
    return QmrtCreateModel(create, out);
}
