// A project as an open project's callback holds it: the model project under
// storage-root element 0, the application's class factory, and a project
// control that runs commands as the explorer's history does (done at once,
// kept for one undo) and records the rows it redraws.
#pragma once

#include "client/runtime/Input/Project.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "desktop/Application/ClassFactory.h"
#include "desktop/MainTree/Callback/ProjectCallback.h"
#include "desktop/MainTree/StorageRoot/StorageRoot.h"
#include "desktop/Nodes/Modelling/Input/ProjectInputBuilder.h"
#include "desktop/Nodes/TreeNodeControl/TreeNodeControl.h"
#include "desktop/tests/ApplicationDoubles.h"
#include "desktop/tests/ModelProject.h"
#include "testing/explorer/ProjectControlStub.h"
#include "explorer/TreeView/TreeControl/TreeControl.h"
#include "testing/LeakCheck.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

namespace qmde_test {

// Project control double. ExecuteCommand runs Do at once and keeps only the last command that
// succeeded, so UndoLast can undo one step. Redraws are recorded by key id, and expansion is
// answered from the expanded set.
class CHistoryControl final : public CProjectControlStub {
public:
    // Ids of redrawn keys in call order, with 0 for a null key.
    std::vector<uint64_t> refreshed;
    CZorPtr<IZorUiExpCommand> last;
    // Ids of the keys shown expanded.
    std::set<uint64_t> expanded;

    bool ExecuteCommand(IZorUiExpCommand* command) override
    {
        // A null command, or one whose Do fails, is not kept, so the previous command stays the
        // one UndoLast undoes.
        if (!command || !command->Do())
            return false;
        last.Assign(command);
        return true;
    }
    // False when no command was kept or when its Undo fails.
    bool UndoLast() { return last && last->Undo(); }

    void RefreshNode(IZorStnKey* key, bool) override { refreshed.push_back(key ? key->GetId() : 0); }
    bool IsNodeExpanded(IZorStnKey* key) override { return key && expanded.count(key->GetId()) != 0; }

private:
    // The private destructor means the object cannot be deleted directly or made on the stack. The
    // tests hold it through CZorPtr.
    ~CHistoryControl() override = default;
};

// Members are built first, in declaration order: control, factory, project. The constructor then
// sets up the storage root, puts the project under element 0, fills the factory and creates the
// callback over them.
class BackgroundProjectTest : public ZorLeakChecked<SeriesLockMade> {
protected:
    BackgroundProjectTest()
    {
        EXPECT_FALSE(XQmdeStorageRoot::Init(Storage()));
        EXPECT_FALSE(XQmdeStorageRoot::GetProjectRootKey(Storage())->SetObject(p.project.Get()));
        QmdeBuildClassFactory(factory_);
        callback_ = ZorNew<CQmdeProjectCallback>(static_cast<IZorUiExpProjectControl*>(control_.Get()), nullptr,
                                                 Storage(), factory_.Get());
    }
    // The callback is released before any member is destroyed.
    ~BackgroundProjectTest() override { callback_.Reset(); }

    IZorStnStorage* Storage() { return p.tree.Storage(); }
    // Makes a mode-0 copy for a run and fails the test if the call errors or gives no top key.
    CZorPtr<IZorStnKey> Copy()
    {
        CZorPtr<IZorStnKey> top;
        EXPECT_FALSE(callback_->CopyProjectForRun(0, top));
        EXPECT_TRUE(top);
        return top;
    }
    // Finds the i-th model-class key below top, or null when there are too few.
    static CZorPtr<IZorStnKey> ModelKeyAt(IZorStnKey* top, uint64_t i = 0)
    {
        CZorPtr<IZorArray> keys;
        XZorUiExpTreeControl::FindChildrenByClass(kQmdeNodeModelClassId, true, top, keys);
        if (!keys || i >= keys->GetCount())
            return nullptr;
        CZorPtr<IZorBase> key;
        keys->Get(key, i);
        return CZorPtr<IZorStnKey>::Query(key);
    }
    static CZorPtr<IQmdeNodeModel> ModelUnder(IZorStnKey* top, uint64_t i = 0)
    {
        return CZorPtr<IQmdeNodeModel>::Query(ZorUiExpNodeOf(ModelKeyAt(top, i).Get()));
    }
    static CZorPtr<IQmrtAtomicResults> ResultsOf(const CZorPtr<IQmdeNodeModel>& model)
    {
        CZorPtr<IQmrtAtomicResults> results;
        // A failing GetResults is reported, and the possibly null results are still returned.
        EXPECT_FALSE(model->GetResults(results));
        return results;
    }
    static CZorPtr<IQmdeNodeModelling> StrategyUnder(IZorStnKey* top)
    {
        return CZorPtr<IQmdeNodeModelling>::Query(ZorUiExpNodeOf(XQmdeTreeNodeControl::FindModellingKey(top).Get()));
    }
    static CZorPtr<IQmrtProjectResults> ProjectResultsOf(IZorStnKey* top)
    {
        CZorPtr<IQmrtProjectResults> results;
        StrategyUnder(top)->GetProjectResults(results);
        return results;
    }
    // Project results computed from the tree's present input in the mode.
    static CZorPtr<IQmrtProjectResults> ProjectRunResults(IZorStnKey* top, uint8_t mode)
    {
        CZorPtr<IQmrtProjectInput> input;
        EXPECT_FALSE(XQmdeProjectInput::BuildModellingInput(top, mode, input));
        CZorPtr<IZorBlockInteger> identity;
        if (input)
            input->GetIdentity(identity);
        // The data takes the input's identity, so it matches that input; mode != 0 turns the mode
        // into a flag.
        const auto data = ZorNew<CQmrtProjectData>(2, mode != 0, identity.Get(), XZorString::Of(u"Strategy1").Get());
        CZorPtr<IQmrtProjectResults> out;
        // Queried from the data object as project results.
        out.QueryFrom(data->AsBase());
        return out;
    }
    CZorPtr<IZorStnKey> BackgroundTop() { return XQmdeStorageRoot::GetBackgroundTop(Storage()); }

    // Initialised before the constructor body runs, so the callback can be given it.
    const CZorPtr<CHistoryControl> control_ = ZorNew<CHistoryControl>();
    CZorPtr<IZorIntegerMap> factory_;
    ModelProject p;
    CZorPtr<CQmdeProjectCallback> callback_;
};

} // namespace qmde_test
