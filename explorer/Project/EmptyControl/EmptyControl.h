// CZorUiExpEmptyControl: what the application may do to the main window
// while no project is open. A new one is made each time the empty pane is
// shown; once detached it answers nothing and changes nothing.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "explorer/MainWindow/MainWindowInterfaces.h"
#include "explorer/Project/EmptyControlInterfaces.h"
#include "ui/Frame/Window/Window.h"

#include <cstdint>

class CZorUiExpEmptyControl final
    : public CZorBaseImpl<CZorObject, IZorUiExpEmptyControl, IZorUiExpEmptyExControl> {
public:
    static constexpr uint64_t kClassId = 0x23913715a5e62849;

    // Asked for IZorUiExpMainCallback and IZorUiWindow.
    static CZorPtr<IZorUiExpEmptyControl> Create(IZorBase* mainCallback, IZorBase* window);

    CZorUiExpEmptyControl(IZorBase* mainCallback, IZorBase* window);

    [[nodiscard]] CZorPtr<IZorRc> OpenPath(const char16_t* path) override;
    void GetWindow(CZorPtr<IZorUiWindow>& out) override;
    void SetTitle(IZorString* title) override;
    void Detach() override;
    uint64_t GetClassId() override { return kClassId; }

private:
    ~CZorUiExpEmptyControl() override = default;

    CZorPtr<IZorUiExpMainCallback> mainCallback_;
    CZorPtr<IZorUiWindow> window_;
};
