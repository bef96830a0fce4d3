/*
 * Holds one process-wide model entry in an atomic pointer; model creation goes through it when one
 * is set, and otherwise goes to QmcxCreateInterface.
 */
#include "client/runtime/Interface/ModelEntry.h"

#include <atomic>

namespace {

std::atomic<QmrtModelEntry> installedEntry{nullptr};

} // namespace

QmrtModelEntry QmrtSetModelEntry(QmrtModelEntry entry) noexcept
{
    return installedEntry.exchange(entry);
}

CZorPtr<IZorRc> QmrtCreateModel(const QmcxCreateParams& params, CZorPtr<IQmcxInterface>& model)
{
    if (const QmrtModelEntry entry = installedEntry.load()) {
        model = nullptr;
        return entry(params, model);
    }
    return QmcxCreateInterface(params, model);
}
