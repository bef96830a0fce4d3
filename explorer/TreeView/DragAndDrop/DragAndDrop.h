// CZorUiExpTreeViewDragAndDrop: the explorer's side of one drag in the project
// tree. While the cursor moves it picks where a drop would go and which of
// move, copy and link the project's edit rules allow there; on the drop it
// turns the chosen command into an undoable explorer command.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Map/IntegerMapInterfaces.h"
#include "explorer/Commands/CommandInterfaces.h"
#include "explorer/MainWindow/MainWindowInterfaces.h"
#include "explorer/Project/ProjectInterfaces.h"
#include "project/storage/Key/KeyInterfaces.h"
#include "project/storage/Storage/StorageInterfaces.h"
#include "ui/Frame/Control/TreeView/TreeViewInterfaces.h"

#include <cstdint>

class CZorUiExpTreeViewDragAndDrop final : public CZorBaseImpl<CZorObject, IZorUiTreeViewDragAndDrop> {
public:
    static constexpr uint64_t kClassId = 0xe06e28023748693f;

    // One object per drag. treeRules decides what may go where; the project
    // callback checks every node a copy or link adds; the class factory
    // (class id to class loader) reads the clones. rightButton: copy and
    // link are offered besides move.
    static CZorPtr<IZorUiTreeViewDragAndDrop> Create(IZorUiExpProjectControl* control,
                                                     IZorUiExpProjectCallback* projectCallback,
                                                     IZorStnStorage* storage, IZorUiExpCommands* commands,
                                                     IZorUiExpTreeViewCallback* treeRules, bool rightButton,
                                                     IZorIntegerMap* classFactory);

    CZorUiExpTreeViewDragAndDrop(IZorUiExpProjectControl* control, IZorUiExpProjectCallback* projectCallback,
                                 IZorStnStorage* storage, IZorUiExpCommands* commands,
                                 IZorUiExpTreeViewCallback* treeRules, bool rightButton,
                                 IZorIntegerMap* classFactory) noexcept;

    // The row objects are the tree's row items (or keys); the target handed
    // back is one of above and below.
    void Evaluate(IZorBase* dragged, IZorBase* above, IZorBase* below, bool lowerHalf, bool nearEdge,
                  uint64_t reserved, uint64_t& mode, CZorPtr<IZorBase>& target, uint64_t& flags) override;
    void Unused() override {}
    // Relies on the flags Evaluate gave for the same mode and target.
    void Drop(IZorBase* dragged, uint64_t mode, IZorBase* target, uint64_t command) override;
    uint64_t GetClassId() override { return kClassId; }

private:
    ~CZorUiExpTreeViewDragAndDrop() override = default;

    // The drop flags the rules give for placing key at mode beside target.
    uint64_t Allowed(IZorStnKey* key, uint64_t mode, IZorStnKey* target);
    // Checks the stored, unlinked subtree with the project callback and
    // inserts it; the collector keeps its keys only when the insert ran.
    void InsertNew(IZorStnKey* root, IZorStxKeyCollector* collector, IZorStnKey* parent, IZorStnKey* after,
                   IZorStnKey* before);

    CZorPtr<IZorUiExpTreeViewCallback> treeRules_;
    CZorPtr<IZorUiExpProjectCallback> projectCallback_;
    CZorPtr<IZorStnStorage> storage_;
    CZorPtr<IZorUiExpCommands> commands_;
    CZorPtr<IZorUiExpProjectControl> control_;
    CZorPtr<IZorIntegerMap> classFactory_;
    bool rightButton_;
};
