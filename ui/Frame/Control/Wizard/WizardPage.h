// A page of a wizard's registry: the page's callback, kept as the panel
// callback that builds the page's window.
#pragma once

#include "ui/Frame/Control/Wizard/WizardInterfaces.h"

class CZorUiWizardPage final : public CZorBaseImpl<CZorObject, IZorUiWizardPage> {
public:
    static constexpr uint64_t kClassId = 0x2683227125e1fe88;

    explicit CZorUiWizardPage(IZorUiPanelCallback* callback) : callback_(callback) {}

    void GetCallback(CZorPtr<IZorUiPanelCallback>& out) override { out = callback_; }
    uint64_t GetClassId() override { return kClassId; }

private:
    ~CZorUiWizardPage() override = default;

    CZorPtr<IZorUiPanelCallback> callback_;
};
