/*
 * Gives the project node its description tab: a multiline edit that OnCreate stretches over the
 * pane and fills from the node. GetDescription returns the live edit text while the panel exists
 * and otherwise falls back to the node's stored description. This lets the project's property read
 * a value whether or not the tab was ever opened.
 */
#include "desktop/Nodes/Project/DescriptionTab.h"

#include "desktop/Nodes/Project/ProjectNode.h"
#include "desktop/Nodes/Tabs/PanelEdits.h"
#include "desktop/Nodes/Tabs/PanelTemplate.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Styles.h"
#include "ui/Frame/Control/Edit/EditInterfaces.h"

namespace pui = zor::platform::ui;

namespace {

CZorPtr<IZorUiEditControl> EditOf(IZorUiWindow* panel)
{
    return QmdePanelControl<IZorUiEditControl>(panel, CQmdeProjectDescriptionCallback::kEditId);
}

} // namespace

CQmdeProjectDescriptionCallback::CQmdeProjectDescriptionCallback(CQmdeNodeProject* node)
    : CQmdeNodeTab(node, {.classId = kClassId, .templateId = kTemplateId, .focusStaysInTree = true})
{
}

CQmdeProjectDescriptionCallback::~CQmdeProjectDescriptionCallback() = default;

void CQmdeProjectDescriptionCallback::AddResources(pui::HINSTANCE instance)
{
    // The size here only places the item; OnCreate refits it to the panel with a 2-unit inset on
    // every side.
    pui::DialogItemTemplate edit;
    edit.className = u"EDIT";
    edit.id = static_cast<int>(kEditId);
    edit.x = 10;
    edit.y = 12;
    edit.cx = 184;
    edit.cy = 140;
    // Shown, as the user writes the description here.
    edit.style = pui::WS_VISIBLE | pui::WS_TABSTOP | pui::WS_VSCROLL | pui::ES_MULTILINE | pui::ES_AUTOVSCROLL |
                 pui::ES_WANTRETURN;
    QmdeAddPanelTemplate(instance, kTemplateId, 360, 299, {edit});
}

void CQmdeProjectDescriptionCallback::OnCreate()
{
    constexpr int64_t kInset = 2;
    const auto edit = FillPanelWithMonospaceEdit(
        kEditId, {.left = kInset, .top = kInset, .rightInset = kInset, .bottomInset = kInset});
    if (!edit)
        return;
    CZorPtr<IZorString> description;
    if (held_)
        held_->GetDescription(description);
    // A project without a description leaves the edit empty.
    if (description)
        edit->SetText(description->GetText());
}

void CQmdeProjectDescriptionCallback::GetDescription(CZorPtr<IZorString>& out)
{
    // Reset first, so that with neither an edit nor a node the answer is null.
    out.Reset();
    // The live text wins over the node's, even when it is unchanged.
    if (const auto edit = EditOf(panel_.Get())) {
        edit->GetText(out);
        return;
    }
    if (held_)
        held_->GetDescription(out);
}
