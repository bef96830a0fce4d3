#include "desktop/Nodes/Model/Tabs/SourceCodeTab.h"

#include "core/common/Object/Tracer.h"
#include "desktop/Nodes/Model/NodeModel.h"
#include "desktop/Nodes/Special/SourceCodeTab.h"
#include "desktop/Nodes/Tabs/MonospaceFont.h"
#include "desktop/Nodes/Tabs/NodeUnderKey.h"
#include "desktop/Nodes/Tabs/PanelEdits.h"
#include "desktop/Nodes/TreeNodeControl/TreeNodeControl.h"
#include "explorer/TreeView/TreeNodeInterfaces.h"
#include "project/storage/Key/KeyPointer.h"
#include "ui/Frame/Control/Edit/EditInterfaces.h"
#include "ui/Geometry/Point.h"
#include "ui/Geometry/Rectangle.h"

namespace pui = zor::platform::ui;

static_assert(CQmdeModelGeneralCallback::kTemplateId == CQmdeSpecialSourceCallback::kTemplateId);
static_assert(CQmdeModelGeneralCallback::kEditId == CQmdeSpecialSourceCallback::kEditId);

void CQmdeModelGeneralCallback::AddResources(pui::HINSTANCE instance)
{
    CQmdeSpecialSourceCallback::AddResources(instance);
}

void CQmdeModelGeneralCallback::OnCreate()
{
    if (!panel_) {
        ZOR_TRACE();
        return;
    }
    CZorPtr<IZorUiPoint> size;
    panel_->GetClientSize(size);
    const auto edit = QmdePanelControl<IZorUiEditControl>(panel_.Get(), kEditId);
    if (!edit) {
        ZOR_TRACE();
        return;
    }
    font_ = QmdeSetMonospaceFont(edit.Get());
    CZorPtr<IZorUiRectangle> own;
    edit->GetRectangle(own);
    if (own && size) {
        edit->Move(CZorUiRectangle::New(kInset, own->GetTop(), size->GetX() - kInset, size->GetY() - kInset).Get());
    }
    panel_->SetAnchor(kEditId, false, false, true, true);

    const auto node = CZorPtr<IZorUiExpTreeNode>::Query(CZorStxKeyPointer<IQmdeNodeModel>::Get(held_.Get()));
    CZorPtr<IZorStnKey> firstChild;
    if (node)
        node->GetFirstChildKey(firstChild);
    if (!firstChild)
        return;
    CZorPtr<IZorString> text;
    if (XQmdeTreeNodeControl::ComposeSourceText(firstChild.Get(), text, true))
        edit->SetText(text ? text->GetText() : u"");
    else
        edit->SetText(kQmdeCircularSourceText);
}

bool CQmdeModelGeneralCallback::GetGeneralFlag()
{
    const auto model = QmdeNodeUnderKey<IQmdeNodeModel>(held_.Get());
    return model && model->GetGeneralFlag();
}
