// CQmdlModelPerformanceCallback: the performance chart's window callback. It
// only keeps the window and asks for a minimum size.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "ui/Frame/Window/Window.h"
#include "ui/Frame/Window/WindowCallback.h"

#include <cstdint>

class CQmdlModelPerformanceCallback final : public CZorBaseImpl<CZorObject, IZorUiWindowCallback> {
public:
    static constexpr uint64_t kClassId = 0xf6e21a60d4e7ab4e;
    static constexpr int64_t kMinimumWidth = 200;
    static constexpr int64_t kMinimumHeight = 300;

    void GetMinMaxInfo(IZorUiWindow* window, IZorUiPoint* minimum, IZorUiPoint* maximum,
                       CZorPtr<IZorUiPoint>& newMinimum, CZorPtr<IZorUiPoint>& newMaximum) override;
    void OnAttach(IZorUiWindow* window) override { window_.Assign(window); }
    void OnDetach() override { window_.Reset(); }
    // Command 123 counts as handled; nothing is done for any command.
    bool OnCommand(uint64_t command) override { return command == 123; }
    uint64_t GetClassId() override { return kClassId; }

private:
    ~CQmdlModelPerformanceCallback() override = default;

    CZorPtr<IZorUiWindow> window_;
};
