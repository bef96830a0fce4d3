/*
 * Keeps the registered maker in one atomic pointer; the release store pairs with the acquire load.
 */
#include "model/HistoryGenerator/HgDataView.h"

#include <atomic>

namespace {

std::atomic<QmcxHgDataViewCreator> creator{nullptr};

} // namespace

void QmcxSetHgDataViewCreator(QmcxHgDataViewCreator value) noexcept
{
    creator.store(value, std::memory_order_release);
}

QmcxHgDataViewCreator QmcxGetHgDataViewCreator() noexcept
{
    return creator.load(std::memory_order_acquire);
}
