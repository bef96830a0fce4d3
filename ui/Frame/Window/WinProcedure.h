// The procedure object of a framework window: bound to its window through a
// window property, it turns each message into calls on the window's callback.
#pragma once

#include "core/common/Object/Ptr.h"
#include "platform/ui/Types.h"
#include "ui/Frame/Window/Window.h"
#include "ui/Frame/Window/WindowCallback.h"

#include <cstdint>
#include <optional>

// Dispatch answers: not handled (the system's default runs), handled, or
// handled with the result left in the out-parameter.
inline constexpr int ZorUiDispatchHandledWithResult = 0;
inline constexpr int ZorUiDispatchNotHandled = 1;
inline constexpr int ZorUiDispatchHandled = 2;

// A call handed over to the UI thread: wParam the poster's code, lParam a
// counted object (or null) with one reference owned by the message.
inline constexpr zor::platform::ui::UINT ZorUiPostedCallMessage = 0x97A3;
// Posted to itself by a window at the end of a tree drag.
inline constexpr zor::platform::ui::UINT ZorUiEndDragMessage = 0x8492;

struct IZorUiWinTvCallback;
class CZorUiWinTvContext;

struct IZorUiWinProcedure : IZorBase {
    ZOR_INTERFACE(IZorUiWinProcedure, IZorBase, 0x9e64c2c7677b39fc)

    virtual void Attach(zor::platform::ui::HWND window) = 0;
    virtual int Dispatch(zor::platform::ui::HWND window, zor::platform::ui::UINT message, zor::platform::ui::WPARAM wParam,
                         zor::platform::ui::LPARAM lParam, int64_t& result) = 0;
    virtual void GetWindow(CZorPtr<IZorUiWindow>& out) = 0;
    // The property-sheet notifications (-200 to -299).
    virtual int OnOtherNotify(const zor::platform::ui::NMHDR* header, int64_t& result) = 0;
};

class CZorUiWinProcedure : public CZorBaseImpl<CZorObject, IZorUiWinProcedure> {
public:
    static constexpr uint64_t kClassId = 0xc97be230f0b53724;

    CZorUiWinProcedure(IZorUiWindow* window, IZorUiWindowCallback* callback, bool mainWindow);

    void Attach(zor::platform::ui::HWND window) override;
    // Painted windows, wizard pages and charts override it and pass what they
    // do not handle themselves on to this one.
    int Dispatch(zor::platform::ui::HWND window, zor::platform::ui::UINT message, zor::platform::ui::WPARAM wParam,
                 zor::platform::ui::LPARAM lParam, int64_t& result) override;
    void GetWindow(CZorPtr<IZorUiWindow>& out) override { out = window_; }
    int OnOtherNotify(const zor::platform::ui::NMHDR* header, int64_t& result) override;
    uint64_t GetClassId() override { return kClassId; }

protected:
    ~CZorUiWinProcedure() override;

    const CZorPtr<IZorUiWindowCallback>& Callback() const noexcept { return callback_; }

private:
    void OnSizeMessage();
    void OnActivation(bool active);
    int OnPaintMessage(zor::platform::ui::HWND window);
    void OnMinMaxInfo(zor::platform::ui::MINMAXINFO* info);
    void OnNcDestroy();
    void OnTimerMessage(zor::platform::ui::WPARAM id);
    int OnMouseMessage(zor::platform::ui::UINT message, zor::platform::ui::WPARAM keys, zor::platform::ui::LPARAM lParam);
    int OnContextMenu(zor::platform::ui::HWND clicked, zor::platform::ui::LPARAM lParam);
    // Nothing when the clicked window is no tree of this window.
    std::optional<int> OnTreeContextMenu(zor::platform::ui::HWND clicked, int64_t x, int64_t y);
    void OnInitMenuPopup(zor::platform::ui::HMENU menu);
    void OnKeyDown(zor::platform::ui::WPARAM key);
    void OnEndDrag(zor::platform::ui::WPARAM wParam, zor::platform::ui::LPARAM lParam);
    uint32_t ShowPopup(IZorUiPoint* point, uint64_t menuId);
    int OnNotify(const zor::platform::ui::NMHDR* header, int64_t& result);
    int OnTreeNotify(const zor::platform::ui::NMHDR* header, uint64_t id, int64_t& result);
    int OnListNotify(const zor::platform::ui::NMHDR* header, uint64_t id, int64_t& result);
    int OnTabNotify(const zor::platform::ui::NMHDR* header, uint64_t id, int64_t& result);
    int OnInitDialog(zor::platform::ui::HWND window, zor::platform::ui::WPARAM focusControl);
    int OnCommandMessage(zor::platform::ui::WPARAM wParam, zor::platform::ui::LPARAM lParam);
    void WrapDialogControls(zor::platform::ui::HWND dialog);
    CZorPtr<IZorUiWinContainer> Container() const;

    CZorPtr<IZorUiWindow> window_;
    CZorPtr<IZorUiWindowCallback> callback_;
    zor::platform::ui::HWND hwnd_ = nullptr;
    const bool mainWindow_;
    // Set while a tree row's context menu is up.
    CZorPtr<CZorUiWinTvContext> treeContext_;
    CZorPtr<IZorUiWinTvCallback> dragHandler_;
    bool rightButtonDrag_ = false;
    uint64_t dropFlags_ = 0;
    bool timerBusy_ = false;
};
