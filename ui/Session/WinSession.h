// The UI session: the one process-wide object of the window framework. It
// prepares the platform (rich edit, common controls, the framework's window
// class) and holds what windows, dialogs and the clipboard share.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Values/String.h"
#include "platform/ui/Types.h"

#include <cstdint>

struct IZorUiWinSession : IZorBase {
    ZOR_INTERFACE(IZorUiWinSession, IZorBase, 0xc584b7380f186a5c)

    virtual zor::platform::ui::HINSTANCE GetInstance() = 0;
    // After a failed registration: the last name tried.
    virtual void GetClassName(CZorPtr<IZorString>& out) = 0;
    virtual zor::platform::ui::HWND GetActiveWindow() = 0;
    virtual void SetActiveWindow(zor::platform::ui::HWND window) = 0;
    virtual zor::platform::ui::HWND GetMainWindow() = 0;
    virtual void SetMainWindow(zor::platform::ui::HWND window) = 0;
    // The object whose data the program last put on the clipboard.
    virtual void HoldObject(IZorBase* object) = 0;
    virtual void GetHeldObject(CZorPtr<IZorBase>& out) = 0;
    // Answers the new suspended state (the negation of enable).
    virtual bool EnableAccelerators(bool enable) = 0;
    virtual bool AcceleratorsSuspended() = 0;
};

// The framework's window class as registered: atom 0 while unregistered.
struct ZorUiClassRegistration {
    zor::platform::ui::ATOM atom = 0;
    CZorPtr<IZorString> name;
    uint64_t suffix = 0;
};

class CZorUiWinSession final : public CZorBaseImpl<CZorObject, IZorUiWinSession> {
public:
    static constexpr uint64_t kClassId = 0x4507099c32ba9569;

    // Stores itself in the process-wide session slot, replacing any earlier
    // session, and registers the framework's window class.
    explicit CZorUiWinSession(zor::platform::ui::HINSTANCE instance);

    zor::platform::ui::HINSTANCE GetInstance() override { return instance_; }
    void GetClassName(CZorPtr<IZorString>& out) override { out = registration_.name; }
    zor::platform::ui::HWND GetActiveWindow() override { return activeWindow_; }
    void SetActiveWindow(zor::platform::ui::HWND window) override { activeWindow_ = window; }
    zor::platform::ui::HWND GetMainWindow() override;
    void SetMainWindow(zor::platform::ui::HWND window) override;
    void HoldObject(IZorBase* object) override { heldObject_.Assign(object); }
    void GetHeldObject(CZorPtr<IZorBase>& out) override { out = heldObject_; }
    bool EnableAccelerators(bool enable) override;
    bool AcceleratorsSuspended() override { return acceleratorsSuspended_; }
    uint64_t GetClassId() override { return kClassId; }

    zor::platform::ui::ATOM GetClassAtom() const noexcept { return registration_.atom; }

private:
    ~CZorUiWinSession() override = default;

    zor::platform::ui::HINSTANCE instance_ = nullptr;
    zor::platform::ui::HWND activeWindow_ = nullptr;
    zor::platform::ui::HWND mainWindow_ = nullptr;
    ZorUiClassRegistration registration_;
    CZorPtr<IZorBase> heldObject_;
    bool acceleratorsSuspended_ = false;
};
