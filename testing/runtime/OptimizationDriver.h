// Plays the desktop against a running optimization: posts the first input,
// then fetches on a timer tick; every model's or project's results go into
// a fresh input as the previous results and are posted again (the desktop
// keeps the latest project results and hands them to every input); the drive
// ends at the first fetch with no message while finished, or stops the run
// when the time limit passes. It keeps what it saw, and checks that the
// results it posted were never changed afterwards. Free of GoogleTest, so
// that a benchmark can link it as the tests do.
#pragma once

#include "client/runtime/Execution/MessageBox.h"
#include "client/runtime/Input/AtomicModel/AtomicData.h"
#include "client/runtime/Input/Project.h"
#include "client/runtime/Input/RuntimeInputs.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Serialization/StoredBytes.h"
#include "core/common/ReturnCode/RcInterfaces.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The desktop's answer to a model's results: the input to post again, its
// model holding those results. The drive replaces the input's previous
// project results with the ones it keeps; after project results it posts
// the last input again with the new ones.
using QmrtReposter = std::function<CZorPtr<IQmrtProjectInput>(IQmrtAtomicResults* results)>;

struct QmrtDriveOptions {
    // Microseconds between fetches that found no message.
    int64_t tick = 1000;
    // Microseconds until the drive stops the run.
    int64_t limit = 60000000;
    // Called with every results message (a model's or the project's)
    // before its re-post.
    std::function<void(IZorBase* results)> onResults;
};

struct QmrtDriveLog {
    std::vector<double> progress;
    std::vector<CZorPtr<IQmrtAtomicResults>> results;
    std::vector<CZorPtr<IQmrtProjectResults>> projectResults;
    std::vector<CZorPtr<IZorRc>> failures;
    // The messages in arrival order: 'p' progress, 'r' a model's results,
    // 'c' project results, 'f' a failure, '?' anything else.
    std::string order;
    bool finished = false;
    // The limit passed and the run was stopped.
    bool timedOut = false;
    // Previous results (a model's or the project's) in posted inputs that no longer serialize to the
    // bytes they had when posted, or that could not be serialized.
    uint64_t changedAfterPosting = 0;
};

QmrtDriveLog QmrtDriveOptimization(IQmrtMessageBox& process, IQmrtProjectInput* first, const QmrtReposter& repost,
                                   const QmrtDriveOptions& options = {});
