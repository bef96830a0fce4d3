#include "desktop/Nodes/Source/CompileErrorCaret.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "desktop/Nodes/Model/NodeModel.h"
#include "desktop/Nodes/TreeViewNode/NodeId.h"
#include "explorer/TreeView/TreeNodeInterfaces.h"
#include "math/ac/Compiler/Error/AccRc.h"
#include "project/storage/Key/KeyPointer.h"

int64_t QmdeEditorPosition(std::u16string_view text, uint64_t offset)
{
    if (offset > text.size()) {
        ZOR_TRACE();
        offset = text.size();
    }
    int64_t position = static_cast<int64_t>(offset);
    // A carriage return ending the text or not followed by a line feed is a
    // line break of its own in the editor, so only pairs count.
    for (uint64_t i = 0; i < offset; ++i) {
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            --position;
    }
    return position;
}

namespace {

// The nearest model above the node; null at the top or when a parent key
// holds no tree node.
CZorPtr<IQmdeNodeModel> NearestModel(IZorUiExpTreeNode* node)
{
    CZorPtr<IZorUiExpTreeNode> current(node);
    for (;;) {
        CZorPtr<IZorStnKey> parentKey;
        current->GetParentKey(parentKey);
        if (!parentKey)
            return {};
        auto parent = CZorStxKeyPointer<IZorUiExpTreeNode>::Get(parentKey.Get());
        if (!parent) {
            ZOR_TRACE();
            return {};
        }
        if (auto model = CZorPtr<IQmdeNodeModel>::Query(parent))
            return model;
        current = std::move(parent);
    }
}

} // namespace

void QmdeFindModelError(IZorUiExpTreeNode* node, CZorPtr<IZorAccRc>& out)
{
    out.Reset();
    const auto model = NearestModel(node);
    if (!model)
        return;
    CZorPtr<IZorRc> error;
    model->GetResultsError(error);
    auto compileError = CZorPtr<IZorAccRc>::Query(error);
    if (!compileError)
        return;
    const auto ided = CZorPtr<IQmdeNodeId>::Query(node);
    if (!ided) {
        ZOR_TRACE();
        return;
    }
    CZorPtr<IZorBlockInteger> nodeId;
    ided->GetNodeId(nodeId);
    CZorPtr<IZorBase> source;
    compileError->GetSource(source);
    // Errors found in the model's other sources are not this tab's to show.
    if (ZorComparable::Compare(source.Get(), nodeId.Get()) == 0)
        out = std::move(compileError);
}
