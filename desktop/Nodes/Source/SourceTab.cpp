/*
 * The source node's editor tab. OnCreate builds a multi-line edit control inside the panel, loads
 * the node's text into it and moves the caret to a compile error. OnCommand handles Tab, Copy and
 * Paste only while the editor exists, and returns false for anything it does not take.
 * GetSourceText reads the editor, and the property's Apply uses that as the edited text.
 */
#include "desktop/Nodes/Source/SourceTab.h"

#include "core/common/Object/Tracer.h"
#include "desktop/Nodes/Source/ClipboardText.h"
#include "desktop/Nodes/Source/CompileErrorCaret.h"
#include "desktop/Nodes/Source/SourceNode.h"
#include "desktop/Nodes/Tabs/PanelTemplate.h"
#include "math/ac/Compiler/Error/AccRc.h"
#include "ui/Geometry/Point.h"
#include "ui/Geometry/Rectangle.h"

namespace pui = zor::platform::ui;

CQmdeNodeSourceCallback::CQmdeNodeSourceCallback(CQmdeNodeSource* node)
    : CQmdeNodeTab(node, {.classId = kClassId,
                          .templateId = kTemplateId,
                          .focusStaysInTree = true,
                          .helpTopic = u"Syntax.Overview.htm"})
{
}

CQmdeNodeSourceCallback::~CQmdeNodeSourceCallback() = default;

void CQmdeNodeSourceCallback::AddResources(pui::HINSTANCE instance)
{
    QmdeAddPanelTemplate(instance, kTemplateId, 212, 158, {});
}

void CQmdeNodeSourceCallback::OnDetach()
{
    CQmdeNodeTab::OnDetach();
    // The editor's window is gone: its empty text must not pass for an edit.
    editor_.Reset();
}

void CQmdeNodeSourceCallback::OnCreate()
{
    // Without a panel there is nothing to put the editor in, and without a held node there is
    // nothing to fill it from.
    if (!panel_ || !held_) {
        ZOR_TRACE();
        return;
    }
    CZorPtr<IZorUiPoint> size;
    panel_->GetClientSize(size);
    ZorUiTextControlParams params;
    params.parent.Assign(static_cast<IZorUiFrame*>(panel_.Get()));
    params.rectangle = CZorUiRectangle::New(2, 2, size->GetX() - 2, size->GetY() - 2);
    params.controlId = static_cast<int32_t>(kEditorId);
    params.multiLine = true;
    params.border = true;
    params.verticalScroll = true;
    params.horizontalScroll = true;
    XZorUiExteditControl::Create(params, editor_);
    if (!editor_) {
        ZOR_TRACE();
        return;
    }
    panel_->SetAnchor(kEditorId, false, false, true, true);
    CZorPtr<IZorString> text;
    held_->GetSourceText(text);
    // A node without text opens an empty editor.
    editor_->SetText(text ? text->GetText() : u"");
    ShowCompileError();
}

void CQmdeNodeSourceCallback::ShowCompileError()
{
    CZorPtr<IZorAccRc> error;
    // An error the node holds wins. Only when it holds none is the nearest model's result
    // searched.
    held_->TakeCompileError(error);
    if (!error)
        QmdeFindModelError(static_cast<IZorUiExpTreeNode*>(held_.Get()), error);
    if (!error)
        return;
    CZorPtr<IZorString> text;
    held_->GetSourceText(text);
    // The error offset counts each "\r\n" as two units, while the editor counts it as one, so the
    // offset is converted first. For example, offset 10 with two pairs before it selects at 8. The
    // selection is one unit long.
    editor_->SetSelection(QmdeEditorPosition(XZorString::View(text), error->GetOffset()), 1);
}

bool CQmdeNodeSourceCallback::OnCommand(uint64_t command)
{
    // Before OnCreate or after OnDetach there is no editor, so every command is left for others.
    if (!editor_)
        return false;
    switch (command) {
    case kQmdeCommandTab:
        // Tab keeps its usual meaning (next control) outside the editor.
        if (!editor_->HasFocus())
            return false;
        editor_->ReplaceSelection(u"\t");
        return true;
    case kQmdeCommandCopy:
        return Copy();
    case kQmdeCommandPaste:
    // Both paste commands paste clipboard text into the editor.
    case kQmdeCommandPasteKey:
        return Paste();
    default:
        return false;
    }
}

bool CQmdeNodeSourceCallback::Copy()
{
    CZorPtr<IZorString> selected;
    editor_->GetSelectedText(selected);
    // With nothing selected the command goes on to the tree, which copies nodes.
    if (XZorString::View(selected).empty())
        return false;
    if (!QmdeCopyClipboardText(XZorString::View(selected))) {
        ZOR_TRACE();
        return false;
    }
    return true;
}

bool CQmdeNodeSourceCallback::Paste()
{
    CZorPtr<IZorString> text;
    QmdeReadClipboardText(text);
    // A clipboard without text (a copied subtree) pastes nothing here, and
    // the command must not reach the tree while the editor is shown.
    if (text)
        editor_->ReplaceSelection(text->GetText());
    return true;
}

void CQmdeNodeSourceCallback::GetSourceText(CZorPtr<IZorString>& out)
{
    out.Reset();
    if (editor_)
        editor_->GetText(out);
}
