/*
 * Creates the performance chart as a child window of a tab panel and wraps its handle in a
 * control. Creation first destroys any earlier child with the same id. It then builds the
 * framework window, the callback and the chart's procedure, keeps that procedure pending only
 * around the window creation call, and registers the control with the panel's container. SetData
 * later finds the procedure again through the window handle. QmdlShowChartBelow combines these
 * steps for a tab's layout.
 */
#include "desktop/Controls/ModelPerformance/ModelPerformanceControl.h"

#include "core/common/Object/Tracer.h"
#include "desktop/Controls/ModelPerformance/ModelPerformanceCallback.h"
#include "desktop/Controls/ModelPerformance/ModelPerformanceProcedure.h"
#include "desktop/Controls/ModelPerformance/TotalPerformanceInfo.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Styles.h"
#include "platform/ui/Window.h"
#include "ui/Frame/Window/Window.h"
#include "ui/Frame/Window/WindowProc.h"
#include "ui/Geometry/Point.h"
#include "ui/WinMain/WinMain.h"

namespace pui = zor::platform::ui;

void CQmdlModelPerformanceControl::SetData(IZorBase* data)
{
    CZorPtr<IZorUiWinProcedure> procedure;
    ZorUiFindWindowProcedure(GetHwnd(), procedure);
    // Only a window whose procedure is the chart's own accepts data; any other handle is traced
    // and the data dropped.
    auto* chart = dynamic_cast<CQmdlModelPerformanceProcedure*>(procedure.Get());
    if (!chart) {
        ZOR_TRACE();
        return;
    }
    chart->SetData(data);
}

CZorPtr<IQmdlModelPerformanceControl> QmdlCreateModelPerformanceControl(const QmdlModelPerformanceRecord& record)
{
    // False when there was no chart to destroy, which is the usual case.
    (void)QmdlDestroyModelPerformanceControl(record);
    CZorPtr<IZorString> className;
    pui::HINSTANCE instance = nullptr;
    // Without a session the class name stays null, so an empty name is passed, and the instance
    // stays null; creation still goes ahead.
    if (const CZorPtr<IZorUiWinSession> session = ZorUiGetWinSession()) {
        session->GetClassName(className);
        instance = session->GetInstance();
    }
    const auto parentFrame = CZorPtr<IZorUiWinFrame>::Query(record.parent);
    if (!parentFrame) {
        ZOR_TRACE();
        return nullptr;
    }
    const pui::HWND parentHandle = parentFrame->GetHwnd();
    pui::DWORD style = pui::WS_CHILD | pui::WS_VISIBLE;
    if (record.border)
        style |= pui::WS_BORDER;
    const CZorPtr<IZorUiRectangle>& r = record.rectangle;
    if (!r) {
        ZOR_TRACE();
        return nullptr;
    }
    const auto callback = ZorNew<CQmdlModelPerformanceCallback>();
    const auto parentWindow = CZorPtr<IZorUiWindow>::Query(record.parent);
    const auto window = ZorNew<CZorUiWindow>(parentWindow.Get());
    const auto procedure = ZorNew<CQmdlModelPerformanceProcedure>(window.Get(), callback.Get());
    // The pending procedure is cleared right after the creation call, whether or not the system
    // made the window.
    ZorUiSetPendingProcedure(procedure.Get());
    const pui::HWND handle = pui::CreateWindowExW(
        0, className ? className->GetText() : u"", u"", style, static_cast<int>(r->GetLeft()),
        static_cast<int>(r->GetTop()), static_cast<int>(r->GetWidth()), static_cast<int>(r->GetHeight()),
        parentHandle, reinterpret_cast<pui::HMENU>(static_cast<uintptr_t>(record.controlId)), instance, nullptr);
    ZorUiClearPendingProcedure();
    const auto control = ZorNew<CQmdlModelPerformanceControl>(handle);
    if (const auto container = CZorPtr<IZorUiWinContainer>::Query(record.parent))
        container->AddControl(record.controlId, control.Get());
    return CZorPtr<IQmdlModelPerformanceControl>(control.Get());
}

bool QmdlDestroyModelPerformanceControl(const QmdlModelPerformanceRecord& record)
{
    const auto parentFrame = CZorPtr<IZorUiWinFrame>::Query(record.parent);
    if (!parentFrame) {
        ZOR_TRACE();
        return false;
    }
    // Finds the chart by its control id among the parent's children.
    const pui::HWND child = pui::GetDlgItem(parentFrame->GetHwnd(), static_cast<int>(record.controlId));
    // DestroyWindow runs only when such a child exists.
    return child && pui::DestroyWindow(child);
}

CZorPtr<IQmdlModelPerformanceControl> QmdlShowChartBelow(IZorUiWindow* panel, uint64_t captionId, uint64_t chartId,
                                                         IQmdlTotalPerformanceInfo* data)
{
    // The chart keeps this many pixels from the panel's left, right and bottom.
    constexpr int64_t kMargin = 2;
    CZorPtr<IZorUiFrame> caption;
    // Each lookup is skipped on a null panel, leaving its result null so that the check below
    // reports it.
    if (panel)
        panel->GetControl(captionId, caption);
    CZorPtr<IZorUiRectangle> captionRect;
    if (caption)
        caption->GetRectangle(captionRect);
    CZorPtr<IZorUiPoint> size;
    if (panel)
        panel->GetClientSize(size);
    if (!captionRect || !size) {
        ZOR_TRACE();
        return nullptr;
    }
    QmdlModelPerformanceRecord record;
    record.parent.Assign(static_cast<IZorBase*>(panel));
    // Left at the margin, top at the caption's bottom, and the other two values 2 pixels in from
    // the client width and height. For example, a 400 by 300 panel whose caption ends at 30 gives
    // 2, 30, 398, 298.
    record.rectangle =
        CZorUiRectangle::New(kMargin, captionRect->GetBottom(), size->GetX() - kMargin, size->GetY() - kMargin);
    record.controlId = chartId;
    record.border = true;
    auto chart = QmdlCreateModelPerformanceControl(record);
    if (chart)
        chart->SetData(data);
    // The panel cannot be null here, since a null panel yields no caption rectangle and returned
    // above. The anchor is set even when creation gave no chart.
    panel->SetAnchor(chartId, false, false, true, true);
    return chart;
}
