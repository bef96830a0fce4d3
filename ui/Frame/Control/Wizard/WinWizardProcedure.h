// The procedure of a wizard page: a panel's procedure that, while the page
// has a window, registers the page's wizard control and hands the
// property-sheet notifications to the page's adapter.
#pragma once

#include "core/common/Values/Blocks/BlockInterfaces.h"
#include "ui/Frame/Control/Wizard/WizardInterfaces.h"
#include "ui/Frame/Window/WinProcedure.h"

class CZorUiWinWizardProcedure final : public CZorUiWinProcedure {
public:
    CZorUiWinWizardProcedure(IZorUiWindow* page, IZorUiWindowCallback* callback, bool mainWindow,
                             IZorUiWinWizardCallback* adapter, IZorBlockIntegerM* buttons);

    // With a handle: the page's parent is the sheet; the wizard control over
    // it is registered in the page. Without: the control goes.
    void Attach(zor::platform::ui::HWND window) override;
    int OnOtherNotify(const zor::platform::ui::NMHDR* header, int64_t& result) override;

private:
    ~CZorUiWinWizardProcedure() override = default;

    CZorPtr<IZorUiWinWizardCallback> adapter_;
    CZorPtr<IZorUiWizardControl> control_;
    CZorPtr<IZorBlockIntegerM> buttons_;
};
