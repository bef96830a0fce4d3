// CQmdeNodeTab: what every node's tab shares: the panel it is shown on, what
// it reads the node through (the node itself, or its storage key for tabs
// that look the node up whenever they need it), its template, where the
// keyboard focus goes as the panel opens, what it lets go of on detach, and
// the monospace edit that fills the panel of a tab that shows text.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "desktop/Nodes/Tabs/MonospaceFont.h"
#include "ui/Font/FontInterfaces.h"
#include "ui/Frame/Control/Edit/EditInterfaces.h"
#include "ui/Frame/Control/Panel/PanelControl.h"
#include "ui/Frame/Window/WindowCallback.h"
#include "ui/Help/Help.h"

#include <cstdint>

struct QmdeTabTraits {
    // The id the tab answers as its class.
    uint64_t classId = 0;
    // The template the panel is made from; a tab whose template depends on
    // what it shows answers GetTemplateId itself.
    uint64_t templateId = 0;
    // The keyboard focus stays in the tree: the tab claims to have set it.
    bool focusStaysInTree = false;
    // Detaching drops the panel too, so that later reads fall back to what
    // the tab kept instead of asking a window that is gone.
    bool detachDropsPanel = false;
    // The help page F1 opens over the tab; none leaves F1 to the window
    // around it.
    const char16_t* helpTopic = nullptr;
};

// Held: the node's interface, or IZorStnKey; Interfaces: what the tab
// answers besides IZorUiPanelCallback.
template <class Held, class... Interfaces>
class CQmdeNodeTab : public CZorBaseImpl<CZorObject, IZorUiPanelCallback, Interfaces...> {
public:
    uint64_t GetClassId() override { return traits_.classId; }
    uint64_t GetTemplateId() override { return traits_.templateId; }
    void OnAttach(IZorUiWindow* window) override { panel_.QueryFrom(window); }
    // The node (or key) goes with the panel's window.
    void OnDetach() override
    {
        held_.Reset();
        if (traits_.detachDropsPanel)
            panel_.Reset();
    }
    bool OnInitFocus(uint64_t) override { return traits_.focusStaysInTree; }
    bool GetHelpTopic(IZorUiHelp* help) override
    {
        if (!traits_.helpTopic)
            return false;
        if (help)
            help->ShowTopic(traits_.helpTopic);
        return true;
    }

    // Whether the tab still holds its node (until it is detached).
    bool HoldsNode() const noexcept { return !held_.IsNull(); }

protected:
    CQmdeNodeTab(Held* held, QmdeTabTraits traits) : held_(held), traits_(traits) {}
    ~CQmdeNodeTab() override = default;

    // The panel's edit of that id in the monospace font, filling the panel as
    // placed; null, traced, without the panel or the edit.
    CZorPtr<IZorUiEditControl> FillPanelWithMonospaceEdit(uint64_t editId, const QmdeFillingEdit& placement)
    {
        return QmdeFillPanelWithMonospaceEdit(panel_.Get(), editId, placement, editFont_);
    }

    CZorPtr<IZorUiPanelControl> panel_;
    CZorPtr<Held> held_;

private:
    QmdeTabTraits traits_;
    // Kept while the edit shows it.
    CZorPtr<IZorUiFont> editFont_;
};
