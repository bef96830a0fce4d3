/*
 * Runs one realtime request. It checks that it is idle and has a window, walks from the node's
 * parent key to the project root, and builds the trading input through the replaceable entry. It
 * then stores the strategy's exposure, starts the runtime procedure and posts command, input and,
 * if given, item. Finally it shows the calculating text and starts the panel's timer. A fetch
 * takes one message and ends the request; a cancel stops the procedure and clears the status text;
 * a release forgets the status id first, so no text is touched.
 */
#include "desktop/Nodes/Trading/RealtimeUtility/RealtimeUtility.h"

#include "client/runtime/Input/RuntimeInputs.h"
#include "client/runtime/Port/SymbolPortItemInterface.h"
#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Arrays/Array.h"
#include "core/common/Values/Integers.h"
#include "desktop/Nodes/TreeNodeControl/TreeNodeControl.h"
#include "desktop/Nodes/Trading/RealtimeUtility/TimeToSence.h"
#include "desktop/Nodes/Trading/RealtimeEntries.h"
#include "explorer/TreeView/TreeNodeInterfaces.h"
#include "project/storage/Key/KeyInterfaces.h"

namespace {

// Follows input, project, config and parameters, and falls back to 1.0 when any link is missing.
// An exposure of 0 or -0.5 becomes 1.0, while 0.8 stays 0.8.
double ExposureOf(IQmrtTradingInput* input)
{
    CZorPtr<IQmrtProjectInput> project;
    input->GetProjectInput(project);
    CZorPtr<IQmrtProjectConfig> config;
    if (project)
        project->GetProjectConfig(config);
    CZorPtr<IQmrtPortParams> params;
    if (config)
        config->GetPortParams(params);
    const double exposure = params ? params->GetExposure() : 1.0;
    // A strategy that exposes nothing would make every hold period endless.
    return exposure > 0.0 ? exposure : 1.0;
}

} // namespace

bool XQmdeRealtimeUtility::RunRealtimeUtility(IZorUiWindow* window, int64_t command, IZorBase* node,
                                              IQmrtSymbolPortItem* item)
{
    // A running request is kept, and the new one is refused rather than replacing it.
    if (process) {
        ZOR_TRACE();
        return false;
    }
    if (!window) {
        ZOR_TRACE();
        return false;
    }
    // A node without the tree-node interface is traced, and the walk to the root starts from a
    // null key.
    const auto treeNode = CZorPtr<IZorUiExpTreeNode>::Query(node);
    CZorPtr<IZorStnKey> parent;
    if (treeNode)
        treeNode->GetParentKey(parent);
    else
        ZOR_TRACE();
    const CZorPtr<IZorStnKey> root = XQmdeTreeNodeControl::WalkToRoot(parent.Get());
    CZorPtr<IQmrtTradingInput> input;
    // A builder that fails leaves no input, which is all that counts here.
    (void)QmdeBuildTradingInput(root.Get(), input);
    if (!input) {
        ZOR_TRACE();
        return false;
    }
    // Returns false without a trace; the tab then shows no figures.
    if (resultsRequired && !input->HasProjectResults())
        return false;
    // Stored before the start below, so it holds this project's value even if starting fails.
    exposure = ExposureOf(input.Get());
    CZorPtr<IQmrtMessageBox> started;
    if (CZorPtr<IZorRc> rc = QmdeStartRealtimeUtility(started); rc || !started) {
        ZOR_TRACE();
        return false;
    }
    process = started;
    // Index 0 is the command and 1 the trading input; index 2, the position, is present only when
    // item is given.
    auto request = CZorArray::NewPlain(item ? 3 : 2);
    request->Set(0, ZorNew<CZorInteger>(command)->AsBase());
    request->Set(1, input.Get());
    if (item)
        request->Set(2, item);
    // A refused post shows as an answer that never comes; the tab's texts
    // say as much, and the next tab opened asks again.
    (void)process->PostRequest(request->AsBase());
    // Held so that CancelRealtimeUtility can clear the status text later; if the window is not a
    // panel control, no text is cleared.
    panel = CZorPtr<IZorUiPanelControl>::Query(window);
    if (statusControlId != 0) {
        if (const auto status = QmdePanelText(window, statusControlId))
            status->SetText(kQmdeCalculatingText);
    }
    // 20000 microseconds, so the panel is polled every 20 ms.
    window->StartTimer(kQmdeRealtimePollInterval);
    return true;
}

void XQmdeRealtimeUtility::FetchRealtimeUtility(CZorPtr<IZorBase>& out)
{
    // Reset first, so every path without an answer gives null.
    out.Reset();
    if (!process) {
        ZOR_TRACE();
        return;
    }
    bool finished = false;
    process->FetchMessage(out, finished);
    if (!out)
        return;
    // The process is dropped before the cancel, so a procedure that has already answered is not
    // stopped; the cancel still clears the status text and lets go of the panel.
    process.Reset();
    CancelRealtimeUtility();
}

void XQmdeRealtimeUtility::CancelRealtimeUtility()
{
    if (process) {
        process->Stop();
        process.Reset();
    }
    if (panel) {
        if (statusControlId != 0) {
            if (const auto status = QmdePanelText(panel.Get(), statusControlId))
                status->SetText(u"");
        }
        panel.Reset();
    }
}

void XQmdeRealtimeUtility::ReleaseRealtimeUtility()
{
    // With the id zeroed, the cancel skips the text; the destructor relies on this when the panel
    // may already be gone.
    statusControlId = 0;
    CancelRealtimeUtility();
}
