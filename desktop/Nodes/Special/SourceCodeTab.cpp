/*
 * Builds the "Source Code" panel's template, fills the panel with one monospace edit, and on each
 * activation copies into that edit the source text of the tab control's first tab. The text comes
 * from that first tab's panel callback through IQmdeNodeSpecialTab, so it follows the kind tab's
 * current settings. AddResources has to run before a panel is made from kTemplateId.
 */
#include "desktop/Nodes/Special/SourceCodeTab.h"

#include "core/common/Object/Tracer.h"
#include "desktop/Nodes/Special/NodeSpecial.h"
#include "desktop/Nodes/Tabs/PanelEdits.h"
#include "desktop/Nodes/Tabs/PanelTemplate.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Styles.h"
#include "ui/Frame/Control/Edit/EditInterfaces.h"
#include "ui/Frame/Control/Tab/TabInterfaces.h"

namespace pui = zor::platform::ui;

namespace {

// Multi-line, scrolling both ways, read-only.
constexpr pui::DWORD kEditStyle = 0x8c4;

CZorPtr<IZorUiEditControl> EditOf(IZorUiWindow* panel)
{
    return QmdePanelControl<IZorUiEditControl>(panel, CQmdeSpecialSourceCallback::kEditId);
}

} // namespace

void CQmdeSpecialSourceCallback::AddResources(pui::HINSTANCE instance)
{
    const pui::DialogItemTemplate label{u"Static", u"Source code:", -1, 3, 3, 169, 12, pui::WS_VISIBLE, 0};
    const pui::DialogItemTemplate edit{u"EDIT",        u"", static_cast<int>(kEditId), 3, 15, 124, 66,
                                       kEditStyle | pui::WS_VISIBLE | pui::WS_BORDER | pui::WS_TABSTOP, 0};
    QmdeAddPanelTemplate(instance, kTemplateId, 284, 256, {label, edit});
}

void CQmdeSpecialSourceCallback::OnCreate()
{
    // With an empty placement, left and top stay where the template put the edit (3, 15), and its
    // right and bottom edges reach the panel's.
    FillPanelWithMonospaceEdit(kEditId, {});
}

void CQmdeSpecialSourceCallback::OnActivate(IZorUiTabControl* control, uint64_t)
{
    CZorPtr<IZorUiTabItem> item;
    // A null control or one without tabs leaves item null, and the chain below ends in an empty
    // edit.
    if (control && control->GetTabCount() > 0)
        control->GetTab(0, item);
    CZorPtr<IZorUiPanelCallback> callback;
    if (item)
        item->GetPanelCallback(callback);
    // Null when the first tab is not a kind tab, as when only "Source Code" is shown; text then
    // stays null and the edit is cleared to "".
    const auto tab = CZorPtr<IQmdeNodeSpecialTab>::Query(callback);
    CZorPtr<IZorString> text;
    if (tab)
        tab->GetSourceText(text);
    else
        ZOR_TRACE();
    const auto edit = EditOf(panel_.Get());
    if (!edit) {
        ZOR_TRACE();
        return;
    }
    edit->SetText(text ? text->GetText() : u"");
}
