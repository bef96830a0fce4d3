// What the application may do to the main window while no project is open,
// and the main window's side of it.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"

#include <cstdint>

struct IZorString;
struct IZorUiWindow;

struct IZorUiExpEmptyControl : IZorBase {
    ZOR_INTERFACE(IZorUiExpEmptyControl, IZorBase, 0x3ed91f8208a891f4)

    // A successful open replaces the empty pane and detaches this control.
    [[nodiscard]] virtual CZorPtr<IZorRc> OpenPath(const char16_t* path) = 0;
    // Null after Detach.
    virtual void GetWindow(CZorPtr<IZorUiWindow>& out) = 0;
    // Null: the empty title.
    virtual void SetTitle(IZorString* title) = 0;
};

struct IZorUiExpEmptyExControl : IZorBase {
    ZOR_INTERFACE(IZorUiExpEmptyExControl, IZorBase, 0x1283ba0bc486af80)

    virtual void Detach() = 0;
};
