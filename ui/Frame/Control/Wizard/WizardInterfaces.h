// The wizard's interfaces: the application's description of a wizard
// (IZorUiWizardCallback with its page registry), its pages
// (IZorUiWizardPageCallback, wrapped as IZorUiWizardPage), the control
// through which a page drives the wizard's buttons (IZorUiWizardControl), and
// the adapter that turns the sheet's notifications into callback calls
// (IZorUiWinWizardCallback).
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Map/IntegerMapInterfaces.h"
#include "platform/ui/Types.h"
#include "ui/Frame/Window/Frame.h"
#include "ui/Frame/Window/WindowCallback.h"

#include <cstdint>

// The control id under which every page registers its wizard control.
inline constexpr uint64_t ZorUiWizardControlId = 26913;

// Button bits of the shared button state (shown buttons, enabled buttons).
inline constexpr int64_t ZorUiWizardCancel = 1;
inline constexpr int64_t ZorUiWizardBack = 2;
inline constexpr int64_t ZorUiWizardNext = 4;
inline constexpr int64_t ZorUiWizardFinish = 8;

struct IZorUiWizardControl : IZorUiFrame {
    ZOR_INTERFACE(IZorUiWizardControl, IZorUiFrame, 0xf776f5085fa609ea)

    virtual void PressNext() = 0;
    virtual void PressCancel() = 0;
    virtual void EnableNext(bool enable) = 0;
    virtual void EnableBack(bool enable) = 0;
    virtual void EnableFinish(bool enable) = 0;
    // Shown buttons as given, enabled the shown ones without the disabled.
    virtual void SetButtons(int64_t shown, int64_t disabled) = 0;
    virtual void ShowNext(bool show) = 0;
    virtual void ShowBack(bool show) = 0;
    virtual void ShowFinish(bool show) = 0;
    virtual void ShowCancel(bool show) = 0;
    virtual void SetButtonsNextCancel() = 0;
    virtual void SetButtonsBackNextCancel() = 0;
    virtual void SetButtonsFinishOnly() = 0;
};

struct IZorUiWizardPageCallback : IZorUiPanelCallback {
    ZOR_INTERFACE(IZorUiWizardPageCallback, IZorUiPanelCallback, 0x45adb5353d3bdd75)

    // False skips the page in the direction of travel.
    virtual bool CanActivate(IZorUiWizardControl* /*control*/) { return true; }
    // False keeps the user on the page, for Next and Back alike.
    virtual bool CanLeave(IZorUiWizardControl* /*control*/) { return true; }
};

struct IZorUiWizardPage : IZorBase {
    ZOR_INTERFACE(IZorUiWizardPage, IZorBase, 0x2775d834b8f33108)

    virtual void GetCallback(CZorPtr<IZorUiPanelCallback>& out) = 0;
};

// The application's wizard. Its pages are kept by template id in a registry
// that every AddPage replaces with a new map.
struct IZorUiWizardCallback : IZorBase {
    static constexpr uint64_t kIid = 0xf65705b1d7d40d70;
    using Extends = IZorBase;

    // The template id of the page shown first.
    virtual uint64_t GetStartPage() = 0;
    // True with the template id of the page to go to, or 0 for the page that
    // follows in the registry; false stays on the page.
    virtual bool GetNextPage(IZorUiWizardControl* /*control*/, uint64_t /*current*/, uint64_t& next)
    {
        next = 0;
        return false;
    }
    virtual bool GetPreviousPage(IZorUiWizardControl* /*control*/, uint64_t /*current*/, uint64_t& previous)
    {
        previous = 0;
        return false;
    }
    virtual void OnFinish(IZorUiWizardControl* /*control*/, uint64_t /*current*/) {}
    // Not called by the framework.
    virtual bool Reserved() { return true; }
    virtual void OnPageActivated(IZorUiWizardControl* /*control*/, uint64_t /*templateId*/) {}
    virtual void OnPageDeactivated(IZorUiWizardControl* /*control*/, uint64_t /*templateId*/) {}

    // Registers the page under its template id; an id registered before is
    // traced and replaced.
    void AddPage(IZorUiPanelCallback* page);
    // The page's callback, or null with a trace.
    void GetPage(uint64_t templateId, CZorPtr<IZorUiPanelCallback>& out);
    // The registry as it stands; null before the first page.
    void GetPages(CZorPtr<IZorIntegerMap>& out) const { out = pages_; }

protected:
    ~IZorUiWizardCallback() = default;

private:
    CZorPtr<IZorIntegerMap> pages_;
};

struct IZorUiWinWizardCallback : IZorBase {
    ZOR_INTERFACE(IZorUiWinWizardCallback, IZorBase, 0xd58ff4452d1b0e0b)

    // A property-sheet notification of the page; answers the dispatch code
    // with the page's answer in result.
    virtual int OnNotify(const zor::platform::ui::NMHDR* header, IZorUiWizardControl* control, int64_t& result) = 0;
    virtual void Unused() = 0;
};
