#include "desktop/MainTree/Empty/EmptyCallback.h"

#include "desktop/Application/WebPages.h"
#include "desktop/Examples/Examples.h"
#include "desktop/MainTree/Callback/CommandIds.h"
#include "desktop/MainTree/Empty/EmptyResources.h"
#include "platform/ui/Resource.h"

namespace pui = zor::platform::ui;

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
    case kQmdeCmdNewProject:
        return OpenNewProject();
    case kQmdeCmdForumPage:
    case kQmdeCmdContactPage:
        QmdeOpenWebPage(command);
        return true;
    default:
        return false;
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
