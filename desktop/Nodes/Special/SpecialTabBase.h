// CQmdeSpecialTabBase: what every special kind's tab shares: the panel it is
// shown on (none when the tab only generates text), the node's key, the
// template id, and identity by kind and settings.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "desktop/Nodes/Special/NodeSpecial.h"
#include "project/storage/Key/KeyInterfaces.h"
#include "ui/Frame/Control/Edit/EditInterfaces.h"
#include "ui/Frame/Control/Panel/PanelControl.h"
#include "ui/Frame/Window/WindowCallback.h"

#include <cstdint>
#include <string_view>

struct IZorUiButtonControl;

class CQmdeSpecialTabBase : public CZorBaseImpl<CZorObject, IZorUiPanelCallback, IQmdeNodeSpecialTab> {
public:
    CQmdeSpecialTabBase(IZorStnKey* key, uint64_t dialogId) : key_(key), dialogId_(dialogId) {}

    uint64_t GetTemplateId() override { return dialogId_; }
    void OnAttach(IZorUiWindow* window) override { panel_.QueryFrom(window); }
    // The panel's window is gone: later reads use the values last read.
    void OnDetach() override
    {
        key_.Reset();
        panel_.Reset();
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
    IZorStnKey* Key() const noexcept { return key_.Get(); }

private:
    CZorPtr<IZorUiPanelControl> panel_;
    CZorPtr<IZorStnKey> key_;
    uint64_t dialogId_;
};
