#include "desktop/Application/ProgramEntry.h"

#include "desktop/Application/Application.h"
#include "explorer/MainWindow/CZorUiExpMainCallback.h"
#include "platform/ui/Application.h"
#include "platform/ui/Resource.h"
#include "ui/WinMain/WinMain.h"

#include <memory>

namespace pui = zor::platform::ui;

int32_t QmdeRunProgram(int argc, char** argv)
{
    // Qt keeps a reference to argc: it lives in this frame as long as the
    // session does.
    const std::unique_ptr<pui::UiApplication> session = pui::StartUiApplication(argc, argv);
    ZorUiWinMainHooks hooks;
    hooks.createMainCallback = [] {
        CZorPtr<IZorUiExpApplication> application;
        CQmdeApplication::Create(application);
        return CreateExpMainCallback(application.Get());
    };
    return ZorUiWinMain(pui::GetModuleHandleW(nullptr), hooks);
}
