// Modal dialogs: the record a caller fills, the window object of a dialog
// (CZorUiWinDialog) and ZorUiRunModalDialog, which runs the system's modal
// loop with the framework's dialog procedure until the callback lets the
// dialog close.
#pragma once

#include "core/common/Object/Ptr.h"
#include "ui/Frame/Window/WindowCallback.h"
#include "ui/Frame/Window/WindowWith.h"

#include <cstdint>

struct IZorUiDialog : IZorUiWindow {
    ZOR_INTERFACE(IZorUiDialog, IZorUiWindow, 0xe9f9f3330b54df77)

    // A modal dialog ends its loop with 1 for ok and 0 otherwise; a modeless
    // one is destroyed.
    virtual void EndDialog(bool ok) = 0;
    virtual void Unused() = 0;
};

struct ZorUiDialogRecord {
    // Asked for its window, which owns the dialog; null for none.
    CZorPtr<IZorBase> owner;
    CZorPtr<IZorUiDialogCallback> callback;
    // The low 16 bits name the template; 0 asks the callback (and keeps its
    // answer here).
    uint64_t templateId = 0;
    bool mainWindow = false;
};

class CZorUiWinDialog final : public CZorUiWindowWith<IZorUiDialog> {
public:
    static constexpr uint64_t kClassId = 0x649e5c486422ce08;

    CZorUiWinDialog(IZorUiWindow* parent, bool modal) : CZorUiWindowWith(parent), modal_(modal) {}

    // A modal dialog ends its loop with 0 instead.
    void Destroy() override;
    void EndDialog(bool ok) override;
    void Unused() override {}
    uint64_t GetClassId() override { return kClassId; }

private:
    ~CZorUiWinDialog() override = default;

    const bool modal_;
};

// True when the dialog ended with ok; false when it was cancelled, destroyed
// or could not be made.
bool ZorUiRunModalDialog(ZorUiDialogRecord& record);
