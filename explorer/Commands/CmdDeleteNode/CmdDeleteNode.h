// CZorUiExpCmdDeleteNode: unlinks a subtree and detaches its keys, which keep
// their objects and ids while the command can still undo; undo puts the
// same keys back between the neighbours the node had.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "explorer/Commands/CommandInterfaces.h"
#include "explorer/Project/ProjectInterfaces.h"
#include "explorer/TreeView/TreeNodeInterfaces.h"
#include "project/storage/Key/KeyInterfaces.h"
#include "project/storage/Storage/StorageInterfaces.h"

#include <cstdint>

class CZorUiExpCmdDeleteNode final : public CZorBaseImpl<CZorObject, IZorUiExpCommand> {
public:
    static constexpr uint64_t kClassId = 0x7024f4beeaba68c9;

    CZorUiExpCmdDeleteNode(IZorUiExpProjectControl* control, IZorStnStorage* storage, IZorStnKey* key);

    uint64_t GetClassId() override { return kClassId; }
    // The neighbours are read again on every run, so a redo starts from the
    // tree as it is then.
    bool Do() override;
    bool Undo() override;
    bool CanUndo() override { return true; }

private:
    // A done delete that dies releases the subtree's objects.
    ~CZorUiExpCmdDeleteNode() override;

    CZorPtr<IZorUiExpProjectControl> control_;
    CZorPtr<IZorStnStorage> storage_;
    CZorPtr<IZorStnKey> key_;
    CZorPtr<IZorStnKey> parent_;
    CZorPtr<IZorStnKey> previous_;
    CZorPtr<IZorStnKey> next_;
    CZorPtr<IZorUiExpTreeNode> node_; // from Do to Undo
    CZorPtr<IZorArray> heldKeys_;     // only while done
};
