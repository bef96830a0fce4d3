// The adapter between one page's property-sheet notifications and the
// wizard's and the page's callbacks.
#pragma once

#include "ui/Frame/Control/Wizard/WizardInterfaces.h"

class CZorUiWinWizardCallback final : public CZorBaseImpl<CZorObject, IZorUiWinWizardCallback> {
public:
    // Either callback may be null. Without a wizard, OnNotify declines every notification. Without
    // a page, activating and leaving are allowed.
    CZorUiWinWizardCallback(IZorUiWizardCallback* wizard, IZorUiWizardPageCallback* page, uint64_t templateId)
        : wizard_(wizard), page_(page), templateId_(templateId)
    {
    }

    int OnNotify(const zor::platform::ui::NMHDR* header, IZorUiWizardControl* control, int64_t& result) override;
    void Unused() override {}

private:
    ~CZorUiWinWizardCallback() override = default;

    CZorPtr<IZorUiWizardCallback> wizard_;
    CZorPtr<IZorUiWizardPageCallback> page_;
    // This page's id, passed to each wizard callback.
    const uint64_t templateId_;
};
