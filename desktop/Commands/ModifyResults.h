// The two commands that change run results in the tree: one puts model
// results (or none) into a model node, the other project results (or none)
// into the first strategy node under a tree's top. Do and Undo each exchange
// the node's results with the command's spare field, so they alternate any
// number of times; run messages execute them directly on the background copy,
// the user's commands through the undo stack.
#pragma once

#include "client/runtime/Input/RuntimeInputs.h"
#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "explorer/Commands/CommandInterfaces.h"
#include "explorer/Project/ProjectInterfaces.h"
#include "project/storage/Key/KeyInterfaces.h"
#include "project/storage/Storage/StorageInterfaces.h"

#include <cstdint>

class CQmdeCmdModifyAtomicResults final : public CZorBaseImpl<CZorObject, IZorUiExpCommand> {
public:
    static constexpr uint64_t kClassId = 0x6f3f5f3bcdf0a4a2;

    // results may be null: the command then clears the model's results.
    CQmdeCmdModifyAtomicResults(IZorBase* control, IZorBase* storage, IZorBase* modelKey, IZorBase* results);

    uint64_t GetClassId() override { return kClassId; }
    bool Do() override { return Exchange(toPut_, displaced_); }
    bool Undo() override { return Exchange(displaced_, toPut_); }
    bool CanUndo() override { return true; }

private:
    ~CQmdeCmdModifyAtomicResults() override = default;

    // The node takes put; its former results go to taken.
    bool Exchange(CZorPtr<IQmrtAtomicResults>& put, CZorPtr<IQmrtAtomicResults>& taken);

    CZorPtr<IZorUiExpProjectControl> control_;
    CZorPtr<IZorStnStorage> storage_;
    CZorPtr<IQmrtAtomicResults> toPut_;
    CZorPtr<IQmrtAtomicResults> displaced_;
    CZorPtr<IZorStnKey> key_;
};

class CQmdeCmdModifyProjectResults final : public CZorBaseImpl<CZorObject, IZorUiExpCommand> {
public:
    static constexpr uint64_t kClassId = 0x883e5dfb3a9b729c;

    // The command acts on the first strategy node under topKey.
    CQmdeCmdModifyProjectResults(IZorBase* control, IZorBase* storage, IZorBase* topKey, IZorBase* results);

    uint64_t GetClassId() override { return kClassId; }
    bool Do() override { return Exchange(toPut_, displaced_); }
    bool Undo() override { return Exchange(displaced_, toPut_); }
    bool CanUndo() override { return true; }

private:
    ~CQmdeCmdModifyProjectResults() override = default;

    bool Exchange(CZorPtr<IQmrtProjectResults>& put, CZorPtr<IQmrtProjectResults>& taken);

    CZorPtr<IZorUiExpProjectControl> control_;
    CZorPtr<IZorStnStorage> storage_;
    CZorPtr<IQmrtProjectResults> toPut_;
    CZorPtr<IQmrtProjectResults> displaced_;
    CZorPtr<IZorStnKey> key_;
};
