// The evaluation of one point of a solution: resolve the model with the
// point's generic assignment, search its real variables over the whole
// history on the call's workers, run it once more at the best values and
// turn the day-by-day records into the point's statistics.
#pragma once

#include "client/runtime/Execution/Atomic/Optimization/SearchModel.h"
#include "client/runtime/Input/AtomicModel/AtomicSolution/AtomicPoint/AtomicPoint.h"
#include "client/runtime/Input/Config/ProjectConfig.h"
#include "client/runtime/Input/RuntimeInputs.h"
#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/Sets/Map/ObjectMapInterfaces.h"
#include "math/ac/Interface/SourceFactory/StdSourceFactory/AcStdSourceFactory.h"
#include "model/Interface/ModelInterface.h"
#include "project/storage/Environment/BreakFlag.h"
#include "project/storage/Environment/ExecutionEnvironment.h"

#include <cstdint>
#include <vector>

// The optimization-failed error: the minimizer ended a global iteration
// without completing it; its note is the model's name.
inline constexpr uint64_t QmrtOptimizationFailedSite = 0xbb886f3c4d1e702c;
inline constexpr uint64_t QmrtOptimizationFailedError = 0x32f1290412d267ae;

struct XQmrtAtomicPointExec {
    CZorPtr<IQmxxInterface> environment;
    CZorPtr<IQmxxBreakFlag> breakFlag;
    CZorPtr<IQmrtProjectConfig> config;
    CZorPtr<IQmrtAtomicInput> atomicInput;
    uint64_t solutionIndex = 0;
    CZorPtr<IZorObjectMap> assignment;
    // IQmrtClusterItem elements, held by the call.
    CZorPtr<IZorArray> workers;
    // Global iterations to run.
    uint64_t evaluations = 0;
    CZorPtr<IZorAcStdSourceFactory> sources;
    CZorPtr<IQmcxInterface> model;
    CZorPtr<IQmrtAtomicPoint> point;
    // What a successful execution made and needs no more (the objective, the
    // section replies, the day records): the server lets go of it after
    // answering, so that freeing thousands of records is not part of the
    // wait for the point.
    std::vector<CZorPtr<IZorBase>> spent;

    // Each object is kept only when it answers its interface.
    static void Init(XQmrtAtomicPointExec& record, IZorBase* environment, IZorBase* breakFlag, IZorBase* config,
                     IZorBase* atomicInput, uint64_t solutionIndex, IZorBase* assignment, IZorBase* workers,
                     uint64_t evaluations);
    [[nodiscard]] static CZorPtr<IZorRc> ResolveModel(XQmrtAtomicPointExec& record);
};

// On success the record's point is set.
[[nodiscard]] CZorPtr<IZorRc> ExecuteAtomicPoint(XQmrtAtomicPointExec& record);

// The time a point evaluated from now falls due: now + period, moved to
// 03:15 local time in the environment's zone when the period is a day or
// more. Microseconds since 2000-01-01 UTC.
int64_t QmrtPointDueTime(IQmxxInterface* environment, int64_t now, double periodSeconds);
