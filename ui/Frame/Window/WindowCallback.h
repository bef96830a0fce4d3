// The callbacks through which windows, modal dialogs, panels and painted
// windows report to the application. Every operation has a default, so an
// implementer overrides only what it handles.
#pragma once

#include "core/common/Object/Ptr.h"

#include <cstdint>

struct IZorUiWindow;
struct IZorUiFrame;
struct IZorUiPoint;
struct IZorUiRectangle;
struct IZorUiHelp;
struct IZorUiDc;
struct IZorUiPaintCallback;

// The state a menu item shows, asked for once per item as a popup opens.
struct ZorUiCommandState {
    bool checked = false;
    bool enabled = true;
};

struct IZorUiWindowCallback : IZorBase {
    ZOR_INTERFACE(IZorUiWindowCallback, IZorBase, 0x64a9107e4675645d)

    // Before the window exists; only the maximized flag is read.
    virtual void GetCreateOptions(bool& /*maximized*/, CZorPtr<IZorBase>& /*first*/, CZorPtr<IZorBase>& /*second*/) {}
    // Sizes of the whole window; a new maximum also becomes the maximized size.
    virtual void GetMinMaxInfo(IZorUiWindow* /*window*/, IZorUiPoint* /*minimum*/, IZorUiPoint* /*maximum*/,
                               CZorPtr<IZorUiPoint>& /*newMinimum*/, CZorPtr<IZorUiPoint>& /*newMaximum*/)
    {
    }
    virtual void OnAttach(IZorUiWindow* /*window*/) {}
    virtual void OnTimer() {}
    virtual void OnDetach() {}
    virtual void OnCreate() {}
    virtual void OnDestroy() {}
    virtual bool CanClose() { return true; }
    // After the anchored controls were moved.
    virtual void OnSize() {}
    // Mouse points count y upward from the bottom of the client area.
    virtual void OnMouseMove(IZorUiPoint* /*point*/) {}
    virtual void OnLButtonDown(IZorUiPoint* /*point*/) {}
    virtual void OnLButtonUp(IZorUiPoint* /*point*/) {}
    // Client coordinates, y downward; 0 shows no menu.
    virtual uint64_t GetContextMenu(IZorUiPoint* /*point*/) { return 0; }
    virtual void OnInitMenu() {}
    virtual void GetCommandState(uint64_t /*command*/, ZorUiCommandState& /*state*/) {}
    virtual bool OnCommand(uint64_t /*command*/) { return false; }
    // A call handed over by ZorUiPostToMainWindow; the object may be null.
    virtual void OnPostedCall(uint64_t /*code*/, IZorBase* /*object*/) {}
    // True lets the window's activation be recorded in the session.
    virtual bool TracksActivation() { return false; }
    virtual bool GetHelpTopic(IZorUiHelp* /*help*/) { return false; }
    virtual void GetPaintCallback(CZorPtr<IZorUiPaintCallback>& /*out*/) {}
};

struct IZorUiDialogCallback : IZorUiWindowCallback {
    ZOR_INTERFACE(IZorUiDialogCallback, IZorUiWindowCallback, 0x75afbb4f59077c34)

    bool TracksActivation() override { return true; }
    virtual uint64_t GetTemplateId() = 0;
    // True when the callback set the focus itself.
    virtual bool OnInitFocus(uint64_t /*defaultControl*/) { return false; }
    // Hands out the control object for the id, or leaves wrap set so that the
    // framework wraps the control by its class.
    virtual void GetControl(uint64_t /*id*/, bool& wrap, CZorPtr<IZorUiFrame>& /*out*/) { wrap = true; }
    // True to close.
    virtual bool OnOk() { return true; }
    virtual bool OnCancel() { return true; }
};

struct IZorUiPanelCallback : IZorUiWindowCallback {
    ZOR_INTERFACE(IZorUiPanelCallback, IZorUiWindowCallback, 0x5239fd16489f1d6d)

    bool TracksActivation() override { return true; }
    virtual uint64_t GetTemplateId() = 0;
    virtual bool OnInitFocus(uint64_t /*defaultControl*/) { return false; }
    virtual void GetControl(uint64_t /*id*/, bool& wrap, CZorPtr<IZorUiFrame>& /*out*/) { wrap = true; }
};

struct IZorUiPaintCallback : IZorBase {
    ZOR_INTERFACE(IZorUiPaintCallback, IZorBase, 0xc67a23441f438e27)

    // The surface counts y upward from the bottom of the client area.
    virtual void Paint(IZorUiDc* /*dc*/) {}
    // Selections of the paint control; the window procedure never calls it.
    virtual void OnSelection(IZorUiRectangle* /*rectangle*/) {}
};
