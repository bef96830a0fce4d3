// F4 with a real model node: the node posts the way to its run's error to
// the main window, and the project callback carries the delivered call out.
#include "desktop/MainTree/Callback/CommandIds.h"
#include "desktop/MainTree/Callback/ProjectCallback.h"
#include "desktop/MainTree/StorageRoot/StorageRoot.h"
#include "desktop/Nodes/Model/ModelPostedCalls.h"
#include "desktop/tests/ModelProject.h"
#include "desktop/tests/PostingMainWindow.h"
#include "desktop/tests/ProjectCallbackDoubles.h"

#include "core/common/ReturnCode/ReturnCode.h"
#include "math/ac/Compiler/Error/AccRc.h"
#include "math/ac/Compiler/LinearInput/AccLocation.h"

#include <gtest/gtest.h>

#include <vector>

using namespace qmde_test;

namespace {

class ProjectCallbackPostingTest : public PostingMainWindowTest {};

TEST_F(ProjectCallbackPostingTest, F4TakesTheUserToTheSourceOfTheFailedModelsCompileError)
{
    ModelProject p;
    ASSERT_FALSE(XQmdeStorageRoot::Init(p.tree.Storage()));
    ASSERT_FALSE(XQmdeStorageRoot::GetProjectRootKey(p.tree.Storage())->SetObject(p.project.Get()));
    const auto control = ZorNew<CCallbackControlRecorder>();
    auto callback = ZorNew<CQmdeProjectCallback>(static_cast<IZorUiExpProjectControl*>(control.Get()), nullptr,
                                                 p.tree.Storage(), nullptr);

    // Without a failed run F4 posts nothing.
    EXPECT_FALSE(callback->OnCommand(kQmdeCmdFirstCompileError, nullptr));
    EXPECT_TRUE(DeliverPostedCalls().empty());

    // The run compiled the main source under its node id and failed there.
    CZorPtr<IZorBlockInteger> mainId;
    CZorPtr<IQmdeNodeId>::Query(p.Node(p.main.Get()))->GetNodeId(mainId);
    const auto location = ZorNew<CZorAccLocation>(mainId.Get(), 0, 1, 0);
    const auto results = p.RunResults(0, false);
    results->SetError(ZorAccRcAt(0x7171, 0x3001, location.Get(), u"y").Get());
    p.Store(results);

    EXPECT_FALSE(callback->OnCommand(kQmdeCmdFirstCompileError, nullptr));
    const std::vector<PostedCall> calls = DeliverPostedCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].code, QmdeCallShowCompileError);
    callback->OnPostedCall(calls[0].code, calls[0].object.Get());
    EXPECT_EQ(control->selected, std::vector<uint64_t>{p.main->GetId()});
    CZorPtr<IZorAccRc> handed;
    static_cast<CQmdeNodeSource*>(CZorPtr<IQmdeNodeSource>::Query(p.Node(p.main.Get())).Get())
        ->TakeCompileError(handed);
    EXPECT_TRUE(handed);
    callback.Reset();
}

} // namespace
