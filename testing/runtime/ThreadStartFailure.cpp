/*
 * Swaps the runtime's thread starter for one that refuses every start while an instance lives: the
 * constructor installs it and keeps the starter it replaced, and the destructor puts that one
 * back.
 */
#include "testing/runtime/ThreadStartFailure.h"

#include "core/common/ReturnCode/ErrorIds.h"
#include "core/common/ReturnCode/ReturnCode.h"

namespace {

// What a refused thread creation gives: the system's "try again".
constexpr uint64_t kNoResources = 11;

CZorPtr<IZorRc> RefuseStart(const ZorThreadParams&, CZorPtr<IZorThread>& out)
{
    out = nullptr;
    return ZorRcNew(QmrtTestThreadStartSite, ZorErrSystemCall, kNoResources);
}

} // namespace

QmrtThreadStartFailure::QmrtThreadStartFailure() noexcept : previous_(QmrtSetThreadStarter(&RefuseStart)) {}

QmrtThreadStartFailure::~QmrtThreadStartFailure()
{
    QmrtSetThreadStarter(previous_);
}
