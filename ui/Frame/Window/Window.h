// Framework windows: IZorUiWindow, the child-control registry
// (IZorUiWinContainer), the window object CZorUiWindow and its creation.
#pragma once

#include "core/common/Sets/Map/IntegerMapInterfaces.h"
#include "core/common/Values/String.h"
#include "platform/ui/Types.h"
#include "ui/Font/FontInterfaces.h"
#include "ui/Frame/Window/Frame.h"
#include "ui/Frame/Window/WindowCallback.h"

#include <cstdint>

// The id of the one timer of every framework window.
inline constexpr zor::platform::ui::UINT_PTR ZorUiTimerId = 0x6b207f8a;

struct IZorUiWindow : IZorUiFrame {
    ZOR_INTERFACE(IZorUiWindow, IZorUiFrame, 0xe4ff960f91bbaaec)

    // (width, height) of the client area.
    virtual void GetClientSize(CZorPtr<IZorUiPoint>& out) = 0;
    // Null counts as (0, 0).
    virtual void ClientToScreen(IZorUiPoint* point, CZorPtr<IZorUiPoint>& out) = 0;
    virtual void GetControl(uint64_t id, CZorPtr<IZorUiFrame>& out) = 0;
    // Key: control id; value: the control's IZorUiFrame.
    virtual void NewControlCursor(CZorPtr<IZorIntegerMapCursor>& out) = 0;
    virtual void SetControlCallback(uint64_t id, IZorBase* callback) = 0;
    virtual void Reserved() = 0;
    virtual void SetAnchor(uint64_t id, bool left, bool top, bool right, bool bottom) = 0;
    virtual void SetMenu(uint64_t menuId) = 0;
    // Microseconds; the window's one timer, restarted when running.
    virtual void StartTimer(const int64_t& interval) = 0;
    virtual void StopTimer() = 0;
    virtual zor::platform::ui::LRESULT SendCommand(uint64_t command, zor::platform::ui::LPARAM lParam) = 0;
    virtual bool PostCommand(uint64_t command, zor::platform::ui::LPARAM lParam) = 0;
    virtual void SetText(const char16_t* text) = 0;
    virtual void Invalidate() = 0;
};

struct IZorUiWinContainer : IZorBase {
    ZOR_INTERFACE(IZorUiWinContainer, IZorBase, 0x10df545a77e14fb9)

    virtual void AddControl(uint64_t id, IZorUiFrame* control) = 0;
    virtual void GetControl(uint64_t id, CZorPtr<IZorBase>& out) = 0;
    virtual void GetControlCallback(uint64_t id, CZorPtr<IZorBase>& out) = 0;
    virtual void GetInternalCallback(uint64_t id, CZorPtr<IZorBase>& out) = 0;
    virtual void DetachAll() = 0;
    virtual void SetInternalCallback(uint64_t id, IZorBase* handler) = 0;
    virtual void GetAnchors(CZorPtr<IZorIntegerMap>& out) = 0;
};

// The system's default position or size.
inline constexpr int64_t ZorUiDefaultPosition = -2147483648LL;

struct ZorUiWindowRecord {
    CZorPtr<IZorBase> parent;
    CZorPtr<IZorUiWindowCallback> callback;
    CZorPtr<IZorString> title;
    // Its low 16 bits name the menu resource; 0 for none.
    uint64_t menu = 0;
    int64_t x = ZorUiDefaultPosition;
    int64_t y = ZorUiDefaultPosition;
    int64_t width = ZorUiDefaultPosition;
    int64_t height = ZorUiDefaultPosition;
    bool resizable = false;
    bool child = false;
    bool main = false;
};

class CZorUiWindow : public CZorBaseImpl<CZorObject, IZorUiWindow, IZorUiWinFrame, IZorUiWinContainer> {
public:
    static constexpr uint64_t kClassId = 0x18490bc92cbcb293;

    explicit CZorUiWindow(IZorUiWindow* parent);

    // IZorUiFrame
    void GetParent(CZorPtr<IZorUiWindow>& out) override { out = parent_; }
    void Destroy() override;
    void GetRectangle(CZorPtr<IZorUiRectangle>& out) override;
    void SetPosition(IZorUiPoint* point) override;
    void SetSize(IZorUiPoint* size) override;
    void Move(IZorUiRectangle* rectangle) override;
    void ReservedPointQuery1(CZorPtr<IZorUiPoint>& out) override;
    void ReservedPointQuery2(CZorPtr<IZorUiPoint>& out) override;
    void Hide(bool hide) override;
    void Enable(bool enable) override;
    void GetFont(CZorPtr<IZorUiFont>& out) override;
    void SetFont(IZorUiFont* font) override;
    bool HasFocus() override;
    void SetFocus() override;

    // IZorUiWindow
    void GetClientSize(CZorPtr<IZorUiPoint>& out) override;
    void ClientToScreen(IZorUiPoint* point, CZorPtr<IZorUiPoint>& out) override;
    void GetControl(uint64_t id, CZorPtr<IZorUiFrame>& out) override;
    void NewControlCursor(CZorPtr<IZorIntegerMapCursor>& out) override;
    void SetControlCallback(uint64_t id, IZorBase* callback) override;
    void Reserved() override {}
    void SetAnchor(uint64_t id, bool left, bool top, bool right, bool bottom) override;
    void SetMenu(uint64_t menuId) override;
    void StartTimer(const int64_t& interval) override;
    void StopTimer() override;
    zor::platform::ui::LRESULT SendCommand(uint64_t command, zor::platform::ui::LPARAM lParam) override;
    bool PostCommand(uint64_t command, zor::platform::ui::LPARAM lParam) override;
    void SetText(const char16_t* text) override;
    void Invalidate() override;

    // IZorUiWinFrame
    zor::platform::ui::HWND GetHwnd() override { return hwnd_; }
    void SetHwnd(zor::platform::ui::HWND window) override { hwnd_ = window; }

    // IZorUiWinContainer
    void AddControl(uint64_t id, IZorUiFrame* control) override;
    void GetControl(uint64_t id, CZorPtr<IZorBase>& out) override;
    void GetControlCallback(uint64_t id, CZorPtr<IZorBase>& out) override;
    void GetInternalCallback(uint64_t id, CZorPtr<IZorBase>& out) override;
    void DetachAll() override;
    void SetInternalCallback(uint64_t id, IZorBase* handler) override;
    void GetAnchors(CZorPtr<IZorIntegerMap>& out) override;

    uint64_t GetClassId() override { return kClassId; }

    // The timer interval in milliseconds that StartTimer sets for an interval
    // in microseconds; traces when it had to be held at the largest value.
    static zor::platform::ui::UINT TimerMilliseconds(int64_t microseconds);

protected:
    ~CZorUiWindow() override = default;

private:
    CZorPtr<IZorUiWindow> parent_;
    CZorPtr<IZorIntegerMapV> anchors_;
    CZorPtr<IZorIntegerMapV> controls_;
    CZorPtr<IZorIntegerMapV> controlCallbacks_;
    CZorPtr<IZorIntegerMapV> internalCallbacks_;
    // The font last set through SetFont: the window draws with its handle.
    CZorPtr<IZorUiFont> font_;
    zor::platform::ui::HWND hwnd_ = nullptr;
};

// Never null: when the system refuses the window, the object has no handle.
void ZorUiCreateWindow(const ZorUiWindowRecord& record, CZorPtr<IZorUiWindow>& out);
