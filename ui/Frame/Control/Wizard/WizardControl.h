// The wizard control that every page registers under ZorUiWizardControlId:
// its handle is the property sheet's, and it drives the sheet's buttons over
// the button state that all pages of one run share. ZorUiRunWizard builds
// the sheet from a wizard callback's registry and runs it.
#pragma once

#include "core/common/Values/Blocks/BlockInterfaces.h"
#include "ui/Frame/Control/WinControl.h"
#include "ui/Frame/Control/Wizard/WizardInterfaces.h"
#include "ui/Frame/Window/Window.h"

class CZorUiWizardControl final : public CZorUiWinControl<IZorUiWizardControl> {
public:
    static constexpr uint64_t kClassId = 0xc3377b5887b1e92f;

    // The button state holds the shown buttons (element 0) and the enabled
    // ones (element 1).
    CZorUiWizardControl(zor::platform::ui::HWND sheet, zor::platform::ui::HWND page, IZorBlockIntegerM* buttons);

    // Destroying the control's window, the sheet, ends the wizard with 0.
    void PressNext() override;
    void PressCancel() override;
    void EnableNext(bool enable) override { SetEnabled(ZorUiWizardNext, enable); }
    void EnableBack(bool enable) override { SetEnabled(ZorUiWizardBack, enable); }
    void EnableFinish(bool enable) override { SetEnabled(ZorUiWizardFinish, enable); }
    void SetButtons(int64_t shown, int64_t disabled) override;
    void ShowNext(bool show) override { ShowOne(ZorUiWizardNext, show); }
    void ShowBack(bool show) override { ShowOne(ZorUiWizardBack, show); }
    void ShowFinish(bool show) override { ShowOne(ZorUiWizardFinish, show); }
    void ShowCancel(bool show) override { ShowOne(ZorUiWizardCancel, show); }
    void SetButtonsNextCancel() override;
    void SetButtonsBackNextCancel() override;
    void SetButtonsFinishOnly() override;
    uint64_t GetClassId() override { return kClassId; }

    zor::platform::ui::HWND GetPage() const noexcept { return page_; }

private:
    ~CZorUiWizardControl() override = default;

    void SetEnabled(int64_t bit, bool enable);
    // Posts the enabled buttons to the sheet.
    void ApplyEnabled();
    void ShowOne(int64_t bit, bool show);
    // Shows exactly the given ones among Back, Next and Finish.
    void ShowAmongBackNextFinish(int64_t shown);
    void SetBoth(int64_t buttons);

    const zor::platform::ui::HWND page_;
    CZorPtr<IZorBlockIntegerM> buttons_;
};

struct ZorUiWizardRecord {
    // Its window owns the sheet.
    CZorPtr<IZorUiWindow> owner;
    CZorPtr<IZorUiWizardCallback> callback;
    // The callback's registry, taken by the run.
    CZorPtr<IZorIntegerMap> pages;
};

// True when the sheet ran, whether the user finished or cancelled it; false
// when there was no registry or owner window, or the sheet could not run.
bool ZorUiRunWizard(ZorUiWizardRecord& record);
