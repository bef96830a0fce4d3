/*
 * Lets nodes enter the storage on trial. ZorUiExpStoreNewLink asks the tree rules for a link node,
 * stores it under a new key and hands out the key with its collector. ZorUiExpInsertProvisional
 * later turns such a subtree into one executed insert command, or leaves the keys with the
 * collector.
 */
#include "explorer/Commands/ProvisionalInsert.h"

#include "core/common/Object/Tracer.h"
#include "explorer/Commands/CmdInsertNode/CmdInsertNode.h"
#include "explorer/Commands/CommandInterfaces.h"
#include "explorer/MainWindow/MainWindowInterfaces.h"
#include "explorer/TreeView/TreeControl/TreeControlEnum.h"
#include "explorer/TreeView/TreeNodeInterfaces.h"
#include "project/storage/Key/KeyCollector.h"

bool ZorUiExpStoreNewLink(IZorUiExpTreeViewCallback* rules, IZorStnStorage* storage, IZorStnKey* target,
                          CZorPtr<IZorStnKey>& key, CZorPtr<IZorStxKeyCollector>& collector)
{
    if (!rules || !storage) {
        ZOR_TRACE();
        return false;
    }
    // The outs are written only at the very end, so every false return leaves them as the caller
    // had them.
    CZorPtr<IZorUiExpTreeNode> link;
    rules->CreateLink(link, target);
    if (!link)
        return false;
    CZorPtr<IZorStnKey> linkKey;
    // A set return code fails the call even when a key came back.
    if (const CZorPtr<IZorRc> rc = storage->NewKey(linkKey); rc || !linkKey) {
        ZOR_TRACE();
        return false;
    }
    // Held by the collector from here, so every way out removes the key.
    CZorPtr<IZorStxKeyCollector> keys;
    ZorStnCreateKeyCollector(storage, keys);
    if (keys)
        keys->Add(linkKey.Get());
    // Storing in a key only swaps a reference; it never fails.
    (void)linkKey->SetObject(link.Get());
    key = std::move(linkKey);
    collector = std::move(keys);
    return true;
}

void ZorUiExpInsertProvisional(IZorUiExpCommands* commands, IZorUiExpProjectCallback* callback,
                               IZorUiExpProjectControl* control, IZorStnStorage* storage, IZorStnKey* root,
                               IZorStnKey* parent, IZorStnKey* after, IZorStnKey* before,
                               IZorStxKeyCollector* collector)
{
    if (!commands) {
        ZOR_TRACE();
        return;
    }
    // False means the project callback refused a node; no command is made and the collector keeps
    // the keys.
    if (!CZorUiExpAddEnum::Run(callback, root))
        return;
    const auto insert = ZorNew<CZorUiExpCmdInsertNode>(control, storage, root, parent, after, before);
    // Only a successful Execute clears the collector; otherwise it still holds the keys, and its
    // release takes the provisional nodes out again.
    if (commands->Execute(insert.Get()) && collector)
        collector->Clear();
}
