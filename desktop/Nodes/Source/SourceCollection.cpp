/*
 * Gathers the source nodes reached from a first key into one named standard source factory.
 * CollectSources supplies the keys. Each key's tree node must answer both as a source, which gives
 * its text, and as a node with an id, which becomes its entry's source object.
 */
#include "desktop/Nodes/Source/SourceCollection.h"

#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "desktop/Nodes/Model/NodeModel.h"
#include "desktop/Nodes/Source/NodeSource.h"
#include "desktop/Nodes/TreeNodeControl/TreeNodeControl.h"
#include "desktop/Nodes/TreeViewNode/NodeId.h"
#include "explorer/TreeView/TreeControl/NodeLinks.h"
#include "math/ac/Interface/SourceFactory/StdSourceFactory/AcStdSourceFactory.h"
#include "project/storage/Key/KeyInterfaces.h"

CZorPtr<IZorRc> XQmdeSourceCollection::Build(IZorStnKey* first, IZorString* name, uint64_t site,
                                             CZorPtr<IZorAcStdSourceFactory>& out)
{
    out = nullptr;
    CZorPtr<IZorArray> keys;
    // With no first key, keys stays null and the loop adds nothing, so the result is an empty
    // factory under the given name.
    if (first && !XQmdeTreeNodeControl::CollectSources(first, true, &keys))
        return ZorRcNew(site, QmdeErrSourceStructure);
    const auto sources = ZorNew<CZorAcStdSourceFactory>(name);
    for (uint64_t i = 0; keys && i < keys->GetCount(); ++i) {
        CZorPtr<IZorBase> element;
        keys->Get(element, i);
        const CZorPtr<IZorUiExpTreeNode> node = ZorUiExpNodeOf(CZorPtr<IZorStnKey>::Query(element).Get());
        const auto source = CZorPtr<IQmdeNodeSource>::Query(node);
        const auto ided = CZorPtr<IQmdeNodeId>::Query(node);
        // A node lacking either interface is traced and skipped rather than failing the whole
        // build.
        if (!source || !ided) {
            ZOR_TRACE();
            continue;
        }
        CZorPtr<IZorBlockInteger> nodeId;
        ided->GetNodeId(nodeId);
        CZorPtr<IZorString> text;
        source->GetSourceText(text);
        sources->Add(nodeId.Get(), text.Get());
    }
    out.Assign(static_cast<IZorAcStdSourceFactory*>(sources.Get()));
    return nullptr;
}
