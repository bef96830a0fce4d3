/*
 * Builds and fills the link's only tab, and applies it. AddResources lays out a fixed template: a
 * caption, a one-line address edit, a second caption, and a multi-line text edit. OnCreate finds
 * those edits by id, stretches them to the panel's client width and fills them from the held
 * node's target. The property object keeps the tab it created, so Apply can compare the tab's
 * target with the node's.
 */
#include "desktop/Nodes/Link/LinkProperty.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "desktop/Nodes/Link/LinkNode.h"
#include "desktop/Nodes/Tabs/MonospaceFont.h"
#include "desktop/Nodes/Tabs/PanelEdits.h"
#include "desktop/Nodes/Tabs/PanelTemplate.h"
#include "desktop/Nodes/TreeNodeControl/TreeNodeControl.h"
#include "platform/ui/Styles.h"
#include "ui/Geometry/Point.h"
#include "ui/Geometry/Rectangle.h"

namespace pui = zor::platform::ui;

namespace {

constexpr int kWidth = 198;
constexpr int kHeight = 177;
constexpr int kEditHeight = 12;
// Single line, read-only, scrolling sideways.
constexpr pui::DWORD kAddressStyle = 0x880;
// Multi-line, read-only, scrolling both ways.
constexpr pui::DWORD kTextStyle = 0x8c4;
constexpr pui::DWORD kEditFrame = pui::WS_VISIBLE | pui::WS_BORDER | pui::WS_TABSTOP;

// The control as an edit field, moved to span the panel from 2 to w - 2.
CZorPtr<IZorUiEditControl> SpanEdit(IZorUiWindow* panel, uint64_t id, int64_t width, int64_t bottom)
{
    // A missing control is traced and answered with null, and OnCreate stops filling when it gets
    // one.
    auto edit = QmdePanelControl<IZorUiEditControl>(panel, id);
    if (!edit) {
        ZOR_TRACE();
        return nullptr;
    }
    CZorPtr<IZorUiRectangle> current;
    edit->GetRectangle(current);
    // Without a rectangle the top is 0 and the bottom equals the top.
    const int64_t top = current ? current->GetTop() : 0;
    const int64_t currentBottom = current ? current->GetBottom() : top;
    // For a panel 300 wide, the edit spans from 2 to 298. A negative bottom keeps the edit's
    // current bottom, which is how the address edit keeps its template height.
    edit->Move(CZorUiRectangle::New(2, top, width - 2, bottom < 0 ? currentBottom : bottom).Get());
    return edit;
}

} // namespace

void CQmdeNodeLinkCallback::AddResources(pui::HINSTANCE instance)
{
    // Both edits are as wide as the panel less a margin on each side. Each row sits below the
    // previous one by a line or by an edit height plus a margin.
    const int width = kWidth - 2 * kQmdePanelMargin;
    const int addressTop = kQmdePanelMargin + kQmdePanelLineHeight;
    const int textLabelTop = addressTop + kEditHeight + kQmdePanelMargin;
    const int textTop = textLabelTop + kQmdePanelLineHeight;
    std::vector<pui::DialogItemTemplate> items = QmdeStaticLines({u"Address of the Source:"}, kWidth);
    items.push_back({u"Edit", u"", static_cast<int>(kQmdeLinkAddressEdit), kQmdePanelMargin, addressTop, width,
                     kEditHeight, kAddressStyle | kEditFrame, 0});
    items.push_back({u"Static", u"Source text:", -1, kQmdePanelMargin, textLabelTop, width, kQmdePanelStaticHeight,
                     pui::WS_VISIBLE, 0});
    // The text edit's height, kHeight - margin - textTop, puts its bottom one margin above the
    // panel's bottom.
    items.push_back({u"Edit", u"", static_cast<int>(kQmdeLinkTextEdit), kQmdePanelMargin, textTop, width,
                     kHeight - kQmdePanelMargin - textTop, kTextStyle | kEditFrame, 0});
    QmdeAddPanelTemplate(instance, static_cast<uint16_t>(kQmdeLinkTemplate), kWidth, kHeight, std::move(items));
}

void CQmdeNodeLinkCallback::GetTarget(CZorPtr<IZorStnKey>& out)
{
    out.Reset();
    if (held_)
        held_->GetTarget(out);
}

void CQmdeNodeLinkCallback::OnCreate()
{
    // Without a panel there are no controls to find, so nothing is laid out or filled.
    if (!panel_) {
        ZOR_TRACE();
        return;
    }
    CZorPtr<IZorUiPoint> size;
    panel_->GetClientSize(size);
    const int64_t w = size ? size->GetX() : 0;
    const int64_t h = size ? size->GetY() : 0;
    font_ = QmdeMonospaceFont();

    // The text edit is stretched down to two units above the client height.
    textEdit_ = SpanEdit(panel_.Get(), kQmdeLinkTextEdit, w, h - 2);
    if (!textEdit_)
        return;
    textEdit_->SetFont(font_.Get());
    panel_->SetAnchor(kQmdeLinkTextEdit, false, false, true, true);
    // Passing -1 keeps the address edit's height and changes only its width.
    const CZorPtr<IZorUiEditControl> address = SpanEdit(panel_.Get(), kQmdeLinkAddressEdit, w, -1);
    if (!address)
        return;
    panel_->SetAnchor(kQmdeLinkAddressEdit, false, false, true, false);

    CZorPtr<IZorStnKey> target;
    // With no held node or no target, both edits stay empty.
    GetTarget(target);
    if (!target)
        return;
    // A detached target gets no source text but still gets its address.
    if (!target->IsDetached()) {
        CZorPtr<IZorString> text;
        // A failed composition shows kQmdeCircularSourceText. A successful one that gives null
        // leaves the edit empty.
        if (!XQmdeTreeNodeControl::ComposeSourceText(target.Get(), text, false))
            textEdit_->SetText(kQmdeCircularSourceText);
        else if (text)
            textEdit_->SetText(text->GetText());
    }
    const CZorPtr<IZorString> where = XQmdeTreeNodeControl::GetNodeLabelText(target.Get());
    // The address is the target's label text, or an empty string when there is none.
    address->SetText(where ? where->GetText() : u"");
}

CZorPtr<IZorUiExpProperty> CQmdeNodeLinkProperty::Create(CQmdeNodeLink* node)
{
    // The one tab is handed to the base as its panel callback and also kept typed in tab_, so
    // Apply can ask it for its target.
    auto tab = ZorNew<CQmdeNodeLinkCallback>(node);
    return CZorPtr<IZorUiExpProperty>(
        ZorNew<CQmdeNodeLinkProperty>(static_cast<IZorUiExpTreeNode*>(node), std::move(tab)).Get());
}

CQmdeNodeLinkProperty::CQmdeNodeLinkProperty(IZorUiExpTreeNode* node, CZorPtr<CQmdeNodeLinkCallback> tab)
    : CQmdeNodeProperty(kClassId, CZorPtr<IZorBase>(node), CZorPtr<IZorUiPanelCallback>(tab.Get()), nullptr),
      tab_(std::move(tab))
{
}

bool CQmdeNodeLinkProperty::Apply(CZorPtr<IZorBase>& outReplacement)
{
    // An empty replacement means the node stays; every path answers true.
    outReplacement.Reset();
    // A tab that has let its node go shows no target; that is no edit.
    if (!tab_->HoldsNode())
        return true;
    const auto link = EditedNode<IQmdeNodeLink>();
    if (!link)
        return true;
    CZorPtr<IZorStnKey> shown, held;
    tab_->GetTarget(shown);
    link->GetTarget(held);
    // Equal keys, including both null, give no replacement. Differing keys give a new link built
    // on the tab's target.
    if (ZorComparable::Compare(shown.Get(), held.Get()) != 0)
        AdoptReplacement<CQmdeNodeLink>(outReplacement, shown.Get());
    return true;
}
