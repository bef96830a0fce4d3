#include "desktop/Nodes/Trading/RealtimeEntries.h"

#include "client/runtime/Interface/RuntimeInterface.h"
#include "core/common/Object/Tracer.h"

#include <utility>

namespace {

CZorPtr<IZorRc> NoTradingInput(IZorStnKey*, CZorPtr<IQmrtTradingInput>& out)
{
    out = nullptr;
    ZOR_TRACE();
    return nullptr;
}

CZorPtr<IZorRc> StartFromRuntime(CZorPtr<IQmrtMessageBox>& out)
{
    out = nullptr;
    CZorPtr<IQmxxInterface> environment;
    CZorPtr<IQmrtInterface> runtime;
    if (auto rc = QmrtGetInterface(environment, runtime))
        return rc;
    return runtime->StartRealtimeUtility(out);
}

CZorPtr<IZorRc> NoChart(IZorUiWindow*, IZorUiRectangle*, uint64_t, bool, uint64_t, IQmrtPerformanceInfo*,
                        IQmrtPerformanceInfo*)
{
    ZOR_TRACE();
    return nullptr;
}

QmdeTradingInputEntry& TradingInputEntry()
{
    static QmdeTradingInputEntry entry = NoTradingInput;
    return entry;
}

QmdeRealtimeStartEntry& RealtimeStartEntry()
{
    static QmdeRealtimeStartEntry entry = StartFromRuntime;
    return entry;
}

QmdeRateChartEntry& RateChartEntry()
{
    static QmdeRateChartEntry entry = NoChart;
    return entry;
}

template <class Entry>
Entry Replace(Entry& slot, Entry entry, Entry fallback)
{
    return std::exchange(slot, entry ? std::move(entry) : std::move(fallback));
}

} // namespace

QmdeTradingInputEntry QmdeSetTradingInputEntry(QmdeTradingInputEntry entry)
{
    return Replace<QmdeTradingInputEntry>(TradingInputEntry(), std::move(entry), NoTradingInput);
}

QmdeRealtimeStartEntry QmdeSetRealtimeStartEntry(QmdeRealtimeStartEntry entry)
{
    return Replace<QmdeRealtimeStartEntry>(RealtimeStartEntry(), std::move(entry), StartFromRuntime);
}

QmdeRateChartEntry QmdeSetRateChartEntry(QmdeRateChartEntry entry)
{
    return Replace<QmdeRateChartEntry>(RateChartEntry(), std::move(entry), NoChart);
}

CZorPtr<IZorRc> QmdeBuildTradingInput(IZorStnKey* rootKey, CZorPtr<IQmrtTradingInput>& out)
{
    return TradingInputEntry()(rootKey, out);
}

CZorPtr<IZorRc> QmdeStartRealtimeUtility(CZorPtr<IQmrtMessageBox>& out)
{
    return RealtimeStartEntry()(out);
}

CZorPtr<IZorRc> QmdeCreateRateChart(IZorUiWindow* panel, IZorUiRectangle* rect, uint64_t id, bool border,
                                    uint64_t kind, IQmrtPerformanceInfo* first, IQmrtPerformanceInfo* second)
{
    return RateChartEntry()(panel, rect, id, border, kind, first, second);
}
