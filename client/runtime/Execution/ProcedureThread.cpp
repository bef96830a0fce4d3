/*
 * Starts threads through a starter held in one process-wide atomic, falling back to
 * ZorWinStartThread.
 */
#include "client/runtime/Execution/ProcedureThread.h"

#include <atomic>

namespace {

// Null means no starter is installed and the core start is used.
std::atomic<QmrtThreadStarter> installedStarter{nullptr};

} // namespace

QmrtThreadStarter QmrtSetThreadStarter(QmrtThreadStarter starter) noexcept
{
    return installedStarter.exchange(starter);
}

CZorPtr<IZorRc> QmrtStartThread(const ZorThreadParams& params, CZorPtr<IZorThread>& out)
{
    // Cleared first, so a starter that fails leaves out empty.
    out = nullptr;
    if (const QmrtThreadStarter starter = installedStarter.load())
        return starter(params, out);
    return ZorWinStartThread(params, out);
}
