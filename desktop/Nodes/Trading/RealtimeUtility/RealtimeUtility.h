// XQmdeRealtimeUtility: one realtime calculation of a value or rates tab. It
// builds the project's trading input, starts the runtime's realtime-utility
// procedure with one request and is polled on the panel's timer; the UI
// thread never waits for the answer.
#pragma once

#include "client/runtime/Execution/MessageBox.h"
#include "core/common/Object/Ptr.h"
#include "ui/Frame/Control/Panel/PanelControl.h"
#include "ui/Frame/Window/Window.h"

#include <cstdint>

struct IQmrtSymbolPortItem;

// The requests of the tabs: the portfolio's total value (IZorReal), the
// whole portfolio's value and rates, one position's value and rates (both
// IQmrtSymbolPortValue).
inline constexpr int64_t kQmdeRealtimeTotalValue = 1;
inline constexpr int64_t kQmdeRealtimePortValue = 2;
inline constexpr int64_t kQmdeRealtimePositionValue = 3;

// The poll interval of the panel's timer, in microseconds.
inline constexpr int64_t kQmdeRealtimePollInterval = 20000;

inline constexpr const char16_t* kQmdeCalculatingText = u"Calculating...";

// A plain member of a tab callback: idle (no process, no panel) or running
// (both held, the status text showing "Calculating..." and the panel's
// timer on). Its destruction stops a running request.
struct XQmdeRealtimeUtility {
    CZorPtr<IQmrtMessageBox> process;
    CZorPtr<IZorUiPanelControl> panel;
    // The strategy's exposure, from the project's portfolio parameters.
    double exposure = 1.0;
    // A static text of the panel; 0 for none.
    uint64_t statusControlId = 0;
    // Every tab asks for a calculation only when the strategy has results.
    bool resultsRequired = true;

    XQmdeRealtimeUtility() = default;
    XQmdeRealtimeUtility(const XQmdeRealtimeUtility&) = delete;
    XQmdeRealtimeUtility& operator=(const XQmdeRealtimeUtility&) = delete;
    ~XQmdeRealtimeUtility() { ReleaseRealtimeUtility(); }

    // Posts one request of command for the project that holds node; item is
    // the position of command 3. False when it started nothing (already
    // running, no window, no trading input, no results, no runtime).
    bool RunRealtimeUtility(IZorUiWindow* window, int64_t command, IZorBase* node, IQmrtSymbolPortItem* item);
    // The answer once it has arrived, which ends the request; null before.
    void FetchRealtimeUtility(CZorPtr<IZorBase>& out);
    // Stops a running request and clears the status text.
    void CancelRealtimeUtility();
    // Stops a running request without touching the panel's texts.
    void ReleaseRealtimeUtility();
};
