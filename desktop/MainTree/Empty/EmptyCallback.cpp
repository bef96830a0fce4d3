#include "desktop/MainTree/Empty/EmptyCallback.h"

#include "core/common/Object/Tracer.h"
#include "desktop/Application/WebPages.h"
#include "desktop/Examples/Examples.h"
#include "desktop/MainTree/Callback/CommandIds.h"
#include "desktop/MainTree/Empty/EmptyResources.h"
#include "platform/ui/Resource.h"
#include "project/storage/Settings/ProgramSettings.h"
#include "ui/Frame/Window/Window.h"

namespace pui = zor::platform::ui;

namespace {

// Set when a controller starts the wizard, from the start-up post or the
// menu alike, so that it opens by itself at most once per process.
bool wizardStarted = false;

} // namespace

bool QmdeExamplesWizardStarted()
{
    return wizardStarted;
}

void QmdeResetExamplesWizardStarted()
{
    wizardStarted = false;
}

CQmdeEmptyCallback::CQmdeEmptyCallback(IZorBase* control)
{
    control_.QueryFrom(control);
    QmdeAddEmptyResources(pui::GetModuleHandleW(nullptr));
}

uint64_t CQmdeEmptyCallback::GetMenuId()
{
    return kQmdeEmptyMenu;
}

bool CQmdeEmptyCallback::OnCommand(uint64_t command)
{
    // A successful open lets this controller go while the command runs.
    const CZorPtr<CQmdeEmptyCallback> self(this);
    switch (command) {
    case kQmdeCmdExamples:
        OpenExample();
        return true;
    case kQmdeCmdNewProject:
        return OpenNewProject();
    default:
        // The web pages of the Help menu, or a command that is not ours.
        return QmdeOpenWebPage(command);
    }
}

bool CQmdeEmptyCallback::OpenNewProject()
{
    if (!control_)
        return false;
    // The control is held here: the open detaches it from the pane.
    const CZorPtr<IZorUiExpEmptyControl> control = control_;
    XQmdeExamples::OpenWith(control.Get(), kQmdeExampleNewProject);
    return true;
}

void CQmdeEmptyCallback::OnActivated()
{
    if (wizardStarted || !QmxxGetShowExamplesWizardAtStartup() || !control_)
        return;
    CZorPtr<IZorUiWindow> window;
    control_->GetWindow(window);
    if (!window || !window->PostCommand(kQmdeCmdExamples, 0))
        ZOR_TRACE();
}

void CQmdeEmptyCallback::OpenExample()
{
    if (!control_)
        return;
    wizardStarted = true;
    const CZorPtr<IZorUiExpEmptyControl> control = control_;
    XQmdeExamples::OpenChosenWith(control.Get());
}
