// CQmdeSpecialTabBase: what every special kind's tab shares beyond a node's
// tab: identity by kind and settings, and the panel's controls (none when
// the tab only generates text).
#pragma once

#include "core/common/Object/Ptr.h"
#include "desktop/Nodes/Special/NodeSpecial.h"
#include "desktop/Nodes/Tabs/NodeTab.h"
#include "project/storage/Key/KeyInterfaces.h"
#include "ui/Frame/Control/Edit/EditInterfaces.h"
#include "ui/Frame/Control/Panel/PanelControl.h"

#include <cstdint>

struct IZorUiButtonControl;

class CQmdeSpecialTabBase : public CQmdeNodeTab<IZorStnKey, IQmdeNodeSpecialTab> {
public:
    // Once the panel's window is gone, reads use the values last read.
    CQmdeSpecialTabBase(IZorStnKey* key, uint64_t kind, uint64_t dialogId)
        : CQmdeNodeTab(key, {.classId = kind, .templateId = dialogId, .detachDropsPanel = true})
    {
    }

    // Kinds of one class order by their settings; other objects by class id.
    int64_t Compare(IZorClassId* other) override;
    uint64_t Hash() override;

    // False when the panel has no such edit control; null writes "".
    bool SetControlText(uint64_t controlId, IZorString* text);

protected:
    ~CQmdeSpecialTabBase() override = default;

    bool HasPanel() const noexcept { return !panel_.IsNull(); }
    // Null without a panel or without the control.
    CZorPtr<IZorUiEditControl> Edit(uint64_t controlId) const;
    CZorPtr<IZorUiButtonControl> Button(uint64_t controlId) const;
    IZorUiPanelControl* Panel() const noexcept { return panel_.Get(); }
    IZorStnKey* Key() const noexcept { return held_.Get(); }
};
