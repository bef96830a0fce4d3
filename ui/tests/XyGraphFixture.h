// What the XY graph tests share: a graph callback that records what it is
// told and answers the ticks a test sets (else the defaults), series made
// of point tables, and a fixture that opens a graph control on a host window.
#pragma once

#include "core/common/Sets/Arrays/ArrayV.h"
#include "numerics/Geometry/GraphicalFunction/Color.h"
#include "numerics/Geometry/GraphicalFunction/GraphicalTable.h"
#include "numerics/Geometry/GraphicalFunction/SourceFunction.h"
#include "numerics/Geometry/GraphicalFunction/TableFunction.h"
#include "testing/ui/UiTesting.h"
#include "ui/Frame/Control/Drawing/XyGraph/Axis/AxisShtrih.h"
#include "ui/Frame/Control/Drawing/XyGraph/XyGraphControl.h"
#include "ui/Image/Color.h"
#include "ui/tests/UiTestSupport.h"

#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

// Counts each tick request, so a test can tell when the graph has asked for ticks again. Mouse
// reports are kept in arrival order. Each request goes to the test's function when one is set,
// otherwise to the interface's own default.
class CTestGraphCallback final : public CZorBaseImpl<CZorObject, IZorUiXyGraphCallback> {
public:
    using Ticks = std::function<CZorPtr<IZorArray>(double min, double max, uint64_t count)>;

    // Tests compare these counters before and after an action, for example to see that zooming in
    // triggered new tick requests.
    int xRequests = 0;
    int yRequests = 0;
    std::vector<std::pair<double, double>> mouse;
    // Answer in place of the defaults when set.
    Ticks xTicks;
    Ticks yTicks;

    void OnMouseMove(double x, double y) override { mouse.emplace_back(x, y); }
    CZorPtr<IZorArray> GetXTicks(double min, double max, uint64_t count) override
    {
        ++xRequests;
        // The qualified call reaches the interface's default body rather than this override, which
        // avoids endless recursion.
        return xTicks ? xTicks(min, max, count) : IZorUiXyGraphCallback::GetXTicks(min, max, count);
    }
    CZorPtr<IZorArray> GetYTicks(double min, double max, uint64_t count) override
    {
        ++yRequests;
        return yTicks ? yTicks(min, max, count) : IZorUiXyGraphCallback::GetYTicks(min, max, count);
    }
};

struct TestTick {
    double position;
    uint64_t level;
    const char16_t* label;
};

// Ticks are appended in the order given, and an empty list gives an empty, non-null array.
inline CZorPtr<IZorArray> TickArray(const std::vector<TestTick>& ticks)
{
    auto array = ZorNew<CZorArrayV>();
    for (const TestTick& t : ticks) {
        CZorPtr<IZorString> label = XZorString::Of(t.label);
        array->Append(CZorUiXyGraphAxisShtrih::New(t.position, t.level, label).Get());
    }
    return CZorPtr<IZorArray>(static_cast<IZorArray*>(array.Get()));
}

// One series through the points (x, y, x, y, ...).
inline CZorPtr<IZorUiSourceFunction> Series(std::initializer_list<double> xy, double r, double g, double b)
{
    const auto table = ZorNew<CZorLabTableFunctionV>();
    // Values are taken in pairs, and a trailing odd value is ignored: {0, 0, 10} gives the one
    // point (0, 0).
    for (auto it = xy.begin(); it != xy.end() && it + 1 != xy.end(); it += 2)
        table->Append(*it, *(it + 1));
    const auto function = ZorNew<CZorLabGraphicalTable>(table->AsBase());
    return CZorPtr<IZorUiSourceFunction>(ZorNew<CZorUiSourceFunction>(function.Get(), CZorUiColor::New(r, g, b).Get()).Get());
}

inline CZorPtr<IZorArray> SeriesArray(std::initializer_list<CZorPtr<IZorUiSourceFunction>> series)
{
    auto array = ZorNew<CZorArrayV>();
    for (const auto& s : series)
        array->Append(s.Get());
    return CZorPtr<IZorArray>(static_cast<IZorArray*>(array.Get()));
}

// Uses the same conversion as the control, so expected pixel colours match what is drawn.
inline zor::platform::ui::COLORREF WinColor(double r, double g, double b)
{
    return ZorUiWinColor(CZorUiColor::New(r, g, b).Get());
}

class XyGraphFixture : public UiSessionTest {
protected:
    // The host is 460 by 360, large enough for the default 400 by 300 control.
    XyGraphFixture() { host_ = NewWindow(hostCallback_.Get(), 460, 360); }
    // The graph reference is dropped before its host is destroyed. Pumping messages lets the
    // queued teardown work run before the fixture ends.
    ~XyGraphFixture() override
    {
        graph_.Reset();
        if (host_)
            host_->Destroy();
        zor::platform::ui::testing::RunUntilIdle();
    }

    // The control's window, or null.
    zor::platform::ui::HWND Open(CZorPtr<IZorArray> series, int64_t width = 400, int64_t height = 300)
    {
        // The old control is destroyed first because every control takes id 31. Otherwise
        // GetControl(31) could find the previous one.
        if (graph_) {
            graph_->Destroy();
            graph_.Reset();
            zor::platform::ui::testing::RunUntilIdle();
        }
        ZorUiXyGraphParameters parameters;
        parameters.parent = host_;
        parameters.callback.Assign(static_cast<IZorUiXyGraphCallback*>(callback_.Get()));
        parameters.rectangle = CZorUiRectangle::New(0, 0, width, height);
        parameters.series = std::move(series);
        parameters.controlId = 31;
        graph_ = XZorUiXyGraphControl::Create(parameters);
        zor::platform::ui::testing::RunUntilIdle();
        // Cleared before the lookup, so a failed Create returns null rather than a stale window.
        hwnd_ = nullptr;
        if (graph_) {
            CZorPtr<IZorUiFrame> control;
            host_->GetControl(31, control);
            if (auto win = CZorPtr<IZorUiWinFrame>::Query(control))
                hwnd_ = win->GetHwnd();
        }
        return hwnd_;
    }

    CZorUiGraphWindowCallback* Window() const
    {
        // Valid only after a successful Open, as the cast assumes the control made by Create.
        return static_cast<CZorUiXyGraphControl*>(graph_.Get())->GraphWindow();
    }
    IZorUiRectangle* Plot() const { return Window()->PlotRectangle(); }
    // Client height of the control, for turning drawing y into screen rows.
    int Height() const { return zor::platform::ui::testing::Snapshot(hwnd_).Height(); }

    CZorPtr<CRecordingCallback> hostCallback_ = ZorNew<CRecordingCallback>();
    CZorPtr<CTestGraphCallback> callback_ = ZorNew<CTestGraphCallback>();
    CZorPtr<IZorUiWindow> host_;
    CZorPtr<IZorUiXyGraphControl> graph_;
    zor::platform::ui::HWND hwnd_ = nullptr;
};
