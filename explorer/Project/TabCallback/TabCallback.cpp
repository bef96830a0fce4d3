/*
 * Shows a node's property tabs, one lazily made panel per tab. The constructor sizes panels_ to
 * the tab count, and every later call checks the index against that size. OnTabSelected makes the
 * tab's panel on its first selection, inside the tab control's page rectangle, then records the
 * index on the property and shows the panel. CanLeaveTab hides the outgoing panel. MovePanels and
 * SetPanelsFont reach only the panels made so far. Close destroys them and empties the vector, so
 * every index is out of range afterwards.
 */
#include "explorer/Project/TabCallback/TabCallback.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "explorer/Project/PanelInArea.h"
#include "ui/Font/FontInterfaces.h"
#include "ui/Geometry/Rectangle.h"

CZorPtr<IZorUiExpTabCallback> CZorUiExpTabCallback::Create(IZorUiWindow* window, IZorArray* tabs,
                                                           IZorUiExpProperty* property)
{
    return ZorNew<CZorUiExpTabCallback>(window, tabs, property);
}

CZorUiExpTabCallback::CZorUiExpTabCallback(IZorUiWindow* window, IZorArray* tabs, IZorUiExpProperty* property)
    : window_(window), tabs_(tabs), property_(property), panels_(tabs ? tabs->GetCount() : 0)
{
}

bool CZorUiExpTabCallback::CanLeaveTab(IZorUiTabControl* /*control*/, uint64_t /*controlId*/,
                                       IZorUiTabItem* /*item*/, uint64_t index)
{
    // An index past the tabs or a tab whose panel was never made is simply skipped; leaving is
    // never refused.
    if (index < panels_.size() && panels_[index])
        panels_[index]->Hide(true);
    return true;
}

void CZorUiExpTabCallback::OnTabSelected(IZorUiTabControl* control, uint64_t controlId, IZorUiTabItem* item,
                                         uint64_t index)
{
    if (index >= panels_.size()) {
        ZOR_TRACE();
        return;
    }
    CZorPtr<IZorUiPanelCallback> panelCallback;
    if (item)
        item->GetPanelCallback(panelCallback);
    CZorPtr<IZorUiFrame>& panel = panels_[index];
    if (!panel && control) {
        CZorPtr<IZorUiRectangle> page;
        control->GetPageRectangle(page);
        // The panel id is controlId + index + 1, so with controlId 100 tab 2 gets 103, and tab 0
        // gets 101 rather than the control's own id.
        panel = ZorUiExpCreatePanel(window_.Get(), page.Get(), panelCallback.Get(), controlId + index + 1);
        // The strip takes the font of the panels' templates, once.
        if (panel && !fontTaken_) {
            CZorPtr<IZorUiFont> font;
            panel->GetFont(font);
            control->SetFont(font.Get());
            fontTaken_ = true;
        }
    }
    // The index is recorded even when no panel could be made.
    if (property_)
        property_->SetSelectedTab(index);
    if (panel)
        panel->Hide(false);
    // The panel hears of its activation last, after it is visible and the tab is recorded.
    if (const auto activated = CZorPtr<IZorUiFrameTabCallback>::Query(panelCallback))
        activated->OnActivate(control, index);
}

void CZorUiExpTabCallback::MovePanels(IZorUiRectangle* rectangle)
{
    for (const CZorPtr<IZorUiFrame>& panel : panels_)
        if (panel)
            panel->Move(rectangle);
}

void CZorUiExpTabCallback::SetPanelsFont(IZorUiFont* font)
{
    for (const CZorPtr<IZorUiFrame>& panel : panels_)
        if (panel)
            panel->SetFont(font);
}

void CZorUiExpTabCallback::Close()
{
    for (CZorPtr<IZorUiFrame>& panel : panels_) {
        if (panel)
            panel->Destroy();
        // Reset after Destroy lets go of each reference; clear then leaves no slots, so later tab
        // calls fall into their out-of-range paths.
        panel.Reset();
    }
    panels_.clear();
    window_.Reset();
    tabs_.Reset();
}
