/*
 * Checks where ShowModelErrors on a model node sends the user for the error its stored results
 * carry. Each row builds its own ModelProject, stores the results of an interrupted run with the
 * row's error set on them, and may then edit a source. It counts the posted calls before and
 * after. An error without a place should select the model node. A compile error placed in the
 * model's own source, or in one reached through its link, should show that error in the named
 * source. No error, a place the model does not hold, or results made from sources since edited
 * should post nothing.
 */
#include "core/common/Object/Comparable.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "desktop/Nodes/Model/ModelPostedCalls.h"
#include "desktop/tests/ModelProject.h"
#include "desktop/tests/NodeRecords.h"
#include "desktop/tests/PostingMainWindow.h"
#include "math/ac/Compiler/Error/AccRc.h"
#include "math/ac/Compiler/LinearInput/AccLocation.h"

#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

using namespace qmde_test;

namespace {

// Adds nothing to PostingMainWindowTest; the name only groups these tests.
class ModelErrorsTest : public PostingMainWindowTest {};

// A compile error at line 1 of the source that the block names.
CZorPtr<IZorRc> CompileErrorAt(IZorBase* place)
{
    const auto location = ZorNew<CZorAccLocation>(place, 0, 1, 0);
    // The cast makes the constructor take the location; the "without a place" row passes a text in
    // that argument instead.
    return CZorPtr<IZorRc>(ZorNew<CZorAccRc>(0x7171, 0x3001, static_cast<IZorAccLocation*>(location.Get())).Get());
}

// Returns the node's id block, which is what a compile location names its source by; the rows
// expect the posted key to be the node owning that id.
CZorPtr<IZorBase> NodeIdBlock(const ModelProject& p, IZorStnKey* key)
{
    CZorPtr<IZorBlockInteger> id;
    CZorPtr<IQmdeNodeId>::Query(p.Node(key))->GetNodeId(id);
    return CZorPtr<IZorBase>(id.Get());
}

} // namespace

TEST_F(ModelErrorsTest, ARunErrorTakesTheUserToTheModelOrToTheSourceItNames)
{
    // One case: the error to store, the call it should post and the node key that call should
    // name.
    struct Row {
        const char* what;
        // The error the failed run kept; null for a run without one.
        std::function<CZorPtr<IZorRc>(const ModelProject&)> error;
        // The call expected and the key it names; no code for nothing posted.
        uint64_t code = 0;
        std::function<IZorStnKey*(const ModelProject&)> key = nullptr;
        // True: the main source is edited after the results are stored, so they no longer match
        // the model's input.
        bool editAfterRun = false;
    };
    const Row rows[] = {
        {"no error", [](const ModelProject&) { return CZorPtr<IZorRc>(); }},
        {"error without a place", [](const ModelProject&) { return ZorRcNew(0x7272, ZorErrBadData); },
         QmdeCallSelectNode, [](const ModelProject& p) { return p.model.Get(); }},
        {"compile error without a place",
         [](const ModelProject&) { return CZorPtr<IZorRc>(ZorNew<CZorAccRc>(0x7171, 0x3001, u"y").Get()); },
         QmdeCallSelectNode, [](const ModelProject& p) { return p.model.Get(); }},
        {"compile error in a source below the model",
         [](const ModelProject& p) { return CompileErrorAt(NodeIdBlock(p, p.main.Get()).Get()); },
         QmdeCallShowCompileError, [](const ModelProject& p) { return p.main.Get(); }},
        {"compile error in a source reached through a link",
         [](const ModelProject& p) { return CompileErrorAt(NodeIdBlock(p, p.shared.Get()).Get()); },
         QmdeCallShowCompileError, [](const ModelProject& p) { return p.shared.Get(); }},
        {"compile error in a text the model does not hold",
         [](const ModelProject&) { return CompileErrorAt(IdBlock({1, 2, 3, 4, 5, 6, 7, 8}).Get()); }},
        {"error of results made from other sources",
         [](const ModelProject&) { return ZorRcNew(0x7272, ZorErrBadData); }, 0, nullptr, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ZorTraceCapture traces;
        // A fresh project per row keeps one row's stored results and edits from reaching the next.
        ModelProject p;
        const auto results = p.RunResults(0, false);
        const auto error = row.error(p);
        results->SetError(error.Get());
        p.Store(results);
        if (row.editAfterRun)
            p.EditSource(p.main.Get(), u"x = 2;\r\n");

        // Calls already delivered are counted first, so the checks below see only what
        // ShowModelErrors adds.
        const size_t before = DeliverPostedCalls().size();
        p.Model()->ShowModelErrors();
        const std::vector<PostedCall>& calls = DeliverPostedCalls();
        if (row.code == 0) {
            EXPECT_EQ(calls.size(), before);
            continue;
        }
        ASSERT_EQ(calls.size(), before + 1);
        const PostedCall& call = calls.back();
        EXPECT_EQ(call.code, row.code);
        const auto array = CZorPtr<IZorArray>::Query(call.object);
        ASSERT_TRUE(array);
        // A select call carries just the node key; a compile-error call carries the source's key
        // and then the error itself.
        ASSERT_EQ(array->GetCount(), row.code == QmdeCallSelectNode ? 1u : 2u);
        CZorPtr<IZorBase> element;
        array->Get(element, 0);
        EXPECT_TRUE(ZorComparable::IsSame(element.Get(), row.key(p)));
        if (row.code == QmdeCallShowCompileError) {
            array->Get(element, 1);
            EXPECT_TRUE(ZorComparable::IsSame(element.Get(), error.Get()));
        }
        // Delivered and let go by the window: besides the record, only the
        // two references asked for here hold the array.
        const auto counted = CZorPtr<IZorClassId>::Query(call.object);
        EXPECT_EQ(CZorObject::FromClassId(counted.Get())->CountWord(), 3);
    }
}
