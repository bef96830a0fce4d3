#include "desktop/Nodes/Model/Tabs/SourceCodeTab.h"

#include "core/common/Object/Tracer.h"
#include "desktop/Nodes/Model/NodeModel.h"
#include "desktop/Nodes/Special/SourceCodeTab.h"
#include "desktop/Nodes/TreeNodeControl/TreeNodeControl.h"
#include "explorer/TreeView/TreeNodeInterfaces.h"
#include "project/storage/Key/KeyPointer.h"
#include "ui/Font/StyleFont.h"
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
    ZorUiStyleFontRecord style;
    style.family = ZorUiFontFamilyMonospace;
    style.widthFactor = 1.0;
    ZorUiCreateStyleFont(style, font_);
    CZorPtr<IZorUiFrame> frame;
    panel_->GetControl(kEditId, frame);
    const auto edit = CZorPtr<IZorUiEditControl>::Query(frame);
    if (!edit) {
        ZOR_TRACE();
        return;
    }
    if (font_)
        edit->SetFont(font_.Get());
    CZorPtr<IZorUiRectangle> own;
    edit->GetRectangle(own);
    if (own && size) {
        edit->Move(CZorUiRectangle::New(kInset, own->GetTop(), size->GetX() - kInset, size->GetY() - kInset).Get());
    }
    panel_->SetAnchor(kEditId, false, false, true, true);

    CZorPtr<IQmdeNodeModel> model;
    CZorStxKeyPointer<IQmdeNodeModel>::Get(held_.Get(), model);
    const auto node = CZorPtr<IZorUiExpTreeNode>::Query(model);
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
    CZorPtr<IQmdeNodeModel> model;
    if (held_)
        CZorStxKeyPointer<IQmdeNodeModel>::Get(held_.Get(), model);
    return model && model->GetGeneralFlag();
}
