// The one compile every runtime search asks of the model library: a model's
// sources with the input series, volatility, stock symbols, configuration,
// risk-free rate and price change rate, and no graphs.
#pragma once

#include "client/runtime/Input/Config/ProjectConfig.h"
#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Sets/Map/ObjectMapInterfaces.h"
#include "math/ac/Interface/SourceFactory/StdSourceFactory/AcStdSourceFactory.h"
#include "model/Interface/ModelInterface.h"
#include "project/storage/Environment/BreakFlag.h"
#include "project/storage/Environment/ExecutionEnvironment.h"

// With an optional starting assignment.
[[nodiscard]] CZorPtr<IZorRc> QmrtResolveSearchModel(IQmxxBreakFlag* breakFlag, IQmxxInterface* environment,
                                                     IQmrtProjectConfig* config, IZorAcStdSourceFactory* sources,
                                                     IZorObjectMap* assignment, CZorPtr<IQmcxInterface>& out);
