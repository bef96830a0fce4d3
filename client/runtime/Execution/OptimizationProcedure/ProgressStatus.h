// The progress of one model in a running optimization, counted afresh from
// the results the desktop holds: evaluations done of one discrete point
// each, against the model's budget of grid size × global iterations ×
// solutions (capped by its maximum discrete iterations).
#pragma once

#include "client/runtime/Input/RuntimeInputs.h"
#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"

#include <cstdint>
#include <map>
#include <utility>

// Model index to (grid size, global iterations); an entry whose grid size is
// 0 counts as missing.
using QmrtAnalysisCache = std::map<uint64_t, std::pair<uint64_t, uint64_t>>;

struct XQmrtProgressStatus {
    // done and total are 0 on a failure, and for a model without sources. A
    // failed analysis is not cached, so the next count tries again.
    [[nodiscard]] static CZorPtr<IZorRc> CountModel(QmrtAnalysisCache& cache, IQmrtProjectInput* input,
                                                    uint64_t solutions, uint64_t maxDiscreteIterations,
                                                    uint64_t modelIndex, uint64_t& done, uint64_t& total);
};
