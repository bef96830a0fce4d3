/*
 * Builds one cycle's cumulative data, keeping each object only if it has the expected interface.
 */
#include "client/runtime/Input/CumulativeData.h"

#include "core/common/Object/Tracer.h"

CQmrtCumulativeData::CQmrtCumulativeData(IZorBase* symbols, IZorBase* block, IZorBase* matrix,
                                         const QmrtCumulativeStatistics& statistics, const int64_t& validitySpan,
                                         uint64_t cycleIndex, bool detailed) noexcept
    : symbols_(CZorPtr<IZorArray>::Query(symbols)), block_(CZorPtr<IZorBlockReal>::Query(block)),
      matrix_(CZorPtr<IZorLabMatrix>::Query(matrix)), statistics_(statistics), validitySpan_(validitySpan),
      cycleIndex_(cycleIndex), detailed_(detailed)
{
    // Only missing symbols are traced; block and matrix may be null.
    if (!symbols_)
        ZOR_TRACE();
}
