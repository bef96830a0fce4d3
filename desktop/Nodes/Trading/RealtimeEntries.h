// The three calls of the realtime-trading tabs that reach outside the node
// tree: building the project's trading input, starting the runtime's
// realtime-utility procedure and drawing the rate chart. Each goes through
// one replaceable entry, so that the builders arriving with the strategy and
// chart code, and the stand-ins of tests, can take their place.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"

#include <cstdint>
#include <functional>

struct IZorStnKey;
struct IZorUiRectangle;
struct IZorUiWindow;
struct IQmrtMessageBox;
struct IQmrtPerformanceInfo;
struct IQmrtTradingInput;

// The trading input of the project whose root node is under rootKey; on
// failure a code and out empty. The default builds it from the tree.
using QmdeTradingInputEntry = std::function<CZorPtr<IZorRc>(IZorStnKey* rootKey, CZorPtr<IQmrtTradingInput>& out)>;

// A running realtime-utility procedure; requests follow through PostRequest.
// The default asks the runtime's entry object (with an environment of its
// own) to start one.
using QmdeRealtimeStartEntry = std::function<CZorPtr<IZorRc>(CZorPtr<IQmrtMessageBox>& out)>;

// Creates the rate chart as child `id` of panel in rect (with a border when
// asked) and hands it the chart data of kind with one or two curves (second
// may be null). The default is the performance chart; it answers no code.
using QmdeRateChartEntry = std::function<CZorPtr<IZorRc>(IZorUiWindow* panel, IZorUiRectangle* rect, uint64_t id,
                                                         bool border, uint64_t kind, IQmrtPerformanceInfo* first,
                                                         IQmrtPerformanceInfo* second)>;

// Each Set installs an entry for the whole process (empty: the default
// again) and answers the one it replaces. Only tests and the application's
// start install one; the UI thread alone calls them.
QmdeTradingInputEntry QmdeSetTradingInputEntry(QmdeTradingInputEntry entry);
QmdeRealtimeStartEntry QmdeSetRealtimeStartEntry(QmdeRealtimeStartEntry entry);
QmdeRateChartEntry QmdeSetRateChartEntry(QmdeRateChartEntry entry);

[[nodiscard]] CZorPtr<IZorRc> QmdeBuildTradingInput(IZorStnKey* rootKey, CZorPtr<IQmrtTradingInput>& out);
[[nodiscard]] CZorPtr<IZorRc> QmdeStartRealtimeUtility(CZorPtr<IQmrtMessageBox>& out);
[[nodiscard]] CZorPtr<IZorRc> QmdeCreateRateChart(IZorUiWindow* panel, IZorUiRectangle* rect, uint64_t id, bool border,
                                                  uint64_t kind, IQmrtPerformanceInfo* first,
                                                  IQmrtPerformanceInfo* second);
