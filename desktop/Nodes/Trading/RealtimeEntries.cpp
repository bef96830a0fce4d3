/*
 * Keeps one function-local static std::function per entry, each set to its default on first use.
 * The Set functions swap in a new callable, or the default again when the one given is empty, and
 * return the callable they replaced. The Qmde call functions forward to whatever is installed at
 * the moment of the call. The defaults build the trading input from the tree, ask the runtime
 * interface to start the realtime utility, and create the performance chart.
 */
#include "desktop/Nodes/Trading/RealtimeEntries.h"

#include "client/runtime/Interface/RuntimeInterface.h"
#include "core/common/Object/Tracer.h"
#include "desktop/Controls/ModelPerformance/ModelPerformanceControl.h"
#include "desktop/Controls/ModelPerformance/TotalPerformanceInfo.h"
#include "desktop/Nodes/Trading/Input/TradingInputBuilder.h"
#include "ui/Frame/Window/Window.h"

#include <utility>

namespace {

CZorPtr<IZorRc> BuildFromTree(IZorStnKey* rootKey, CZorPtr<IQmrtTradingInput>& out)
{
    return XQmdeTradingInput::BuildTradingInput(rootKey, out);
}

CZorPtr<IZorRc> StartFromRuntime(CZorPtr<IQmrtMessageBox>& out)
{
    // out is cleared first, so a failure to get the runtime interface leaves it empty; a non-null
    // code from QmrtGetInterface is returned as it is.
    out = nullptr;
    CZorPtr<IQmxxInterface> environment;
    CZorPtr<IQmrtInterface> runtime;
    if (auto rc = QmrtGetInterface(environment, runtime))
        return rc;
    return runtime->StartRealtimeUtility(out);
}

// Always answers null, so callers cannot tell from the code whether a chart was made.
CZorPtr<IZorRc> DrawChart(IZorUiWindow* panel, IZorUiRectangle* rect, uint64_t id, bool border, uint64_t kind,
                          IQmrtPerformanceInfo* first, IQmrtPerformanceInfo* second)
{
    QmdlModelPerformanceRecord record;
    record.parent.Assign(panel);
    record.rectangle.Assign(rect);
    record.controlId = id;
    record.border = border;
    const CZorPtr<IQmdlModelPerformanceControl> chart = QmdlCreateModelPerformanceControl(record);
    // Without a chart the creation traced why; the tab goes on without one.
    if (chart)
        chart->SetData(ZorNew<CQmdlTotalPerformanceInfo>(kind, first, second)->AsBase());
    return nullptr;
}

// As a function-local static, each entry is initialised on its first call, so it already holds its
// default before any Set or call uses it.
QmdeTradingInputEntry& TradingInputEntry()
{
    static QmdeTradingInputEntry entry = BuildFromTree;
    return entry;
}

QmdeRealtimeStartEntry& RealtimeStartEntry()
{
    static QmdeRealtimeStartEntry entry = StartFromRuntime;
    return entry;
}

QmdeRateChartEntry& RateChartEntry()
{
    static QmdeRateChartEntry entry = DrawChart;
    return entry;
}

// std::exchange stores the new value and returns the old one. An empty std::function tests false,
// so the fallback is stored instead: QmdeSetRateChartEntry({}) puts DrawChart back and returns the
// entry a test had installed.
template <class Entry>
Entry Replace(Entry& slot, Entry entry, Entry fallback)
{
    return std::exchange(slot, entry ? std::move(entry) : std::move(fallback));
}

} // namespace

QmdeTradingInputEntry QmdeSetTradingInputEntry(QmdeTradingInputEntry entry)
{
    return Replace<QmdeTradingInputEntry>(TradingInputEntry(), std::move(entry), BuildFromTree);
}

QmdeRealtimeStartEntry QmdeSetRealtimeStartEntry(QmdeRealtimeStartEntry entry)
{
    return Replace<QmdeRealtimeStartEntry>(RealtimeStartEntry(), std::move(entry), StartFromRuntime);
}

QmdeRateChartEntry QmdeSetRateChartEntry(QmdeRateChartEntry entry)
{
    return Replace<QmdeRateChartEntry>(RateChartEntry(), std::move(entry), DrawChart);
}

// Each call reads the entry anew, so an entry replaced between two calls takes effect on the
// second one.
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
