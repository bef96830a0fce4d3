#include "desktop/Nodes/Project/DescriptionTab.h"

#include "core/common/Object/Tracer.h"
#include "desktop/Nodes/Project/ProjectNode.h"
#include "desktop/Nodes/Tabs/MonospaceFont.h"
#include "desktop/Nodes/Tabs/PanelEdits.h"
#include "desktop/Nodes/Tabs/PanelTemplate.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Styles.h"
#include "ui/Frame/Control/Edit/EditInterfaces.h"
#include "ui/Geometry/Point.h"
#include "ui/Geometry/Rectangle.h"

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
    const auto edit = EditOf(panel_.Get());
    if (!edit) {
        ZOR_TRACE();
        return;
    }
    font_ = QmdeSetMonospaceFont(edit.Get());
    CZorPtr<IZorUiPoint> size;
    panel_->GetClientSize(size);
    auto rectangle = CZorUiRectangle::New(2, 2, size->GetX() - 2, size->GetY() - 2);
    edit->Move(rectangle.Get());
    panel_->SetAnchor(kEditId, false, false, true, true);
    CZorPtr<IZorString> description;
    if (held_)
        held_->GetDescription(description);
    if (description)
        edit->SetText(description->GetText());
}

void CQmdeProjectDescriptionCallback::GetDescription(CZorPtr<IZorString>& out)
{
    out.Reset();
    if (const auto edit = EditOf(panel_.Get())) {
        edit->GetText(out);
        return;
    }
    if (held_)
        held_->GetDescription(out);
}
