// What the window tests share: a UI session (panels and image strips load
// their templates from its module) and a plain framework window, shown.
// Tests that must close the window before tearing down other things call
// CloseWindow; the session goes, and the process's reference to it, last.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/System/ProcessReferences.h"
#include "platform/ui/Resource.h"
#include "ui/Frame/Window/Window.h"
#include "ui/Frame/Window/WindowCallback.h"
#include "ui/Session/WinSession.h"

#include <cstdint>

namespace qmde_test {

class CPlainWindowCallback final : public CZorBaseImpl<CZorObject, IZorUiWindowCallback> {};

class ShownWindow {
protected:
    ShownWindow(int64_t x, int64_t y, int64_t width, int64_t height)
        : session_(ZorNew<CZorUiWinSession>(zor::platform::ui::GetModuleHandleW(nullptr)))
    {
        ZorUiWindowRecord record;
        record.callback = ZorNew<CPlainWindowCallback>();
        record.x = x;
        record.y = y;
        record.width = width;
        record.height = height;
        ZorUiCreateWindow(record, window_);
        if (window_)
            window_->Hide(false);
    }
    ~ShownWindow()
    {
        CloseWindow();
        session_.Reset();
        ZorProcessReferenceSet(ZorProcessReference::UiSession, nullptr);
    }
    ShownWindow(const ShownWindow&) = delete;
    ShownWindow& operator=(const ShownWindow&) = delete;

    void CloseWindow()
    {
        if (window_)
            window_->Destroy();
        window_.Reset();
    }

    CZorPtr<IZorUiWinSession> session_;
    CZorPtr<IZorUiWindow> window_;
};

} // namespace qmde_test
