/*
 * Sets up the UI session: loads the rich-edit library, readies standard control classes, registers
 * the object as the process's UI session, registers the window class and adds popup-menu
 * resources; the session also holds the main window and the accelerator suspension flag.
 */
#include "ui/Session/WinSession.h"

#include "core/common/Object/Tracer.h"
#include "core/common/System/ProcessReferences.h"
#include "platform/ui/Controls.h"
#include "ui/Frame/Window/TrackPopupMenu.h"
#include "ui/Session/WinClass.h"

namespace pui = zor::platform::ui;

namespace {

constexpr pui::DWORD kStandardClasses = 0x4000;

} // namespace

CZorUiWinSession::CZorUiWinSession(pui::HINSTANCE instance)
{
    // Never unloaded: rich-edit controls may exist until the process ends.
    if (!pui::LoadLibraryW(u"Riched20.dll"))
        ZOR_TRACE();
    pui::INITCOMMONCONTROLSEX controls;
    controls.dwSize = sizeof(controls);
    controls.dwICC = kStandardClasses;
    if (!pui::InitCommonControlsEx(&controls))
        ZOR_TRACE();
    ZorProcessReferenceSet(ZorProcessReference::UiSession, AsBase());
    instance_ = instance;
    XZorUiWinClass::Register(instance_, registration_);
    XZorUiTrackPopupMenu::AddResources(instance_);
}

pui::HWND CZorUiWinSession::GetMainWindow()
{
    if (!mainWindow_)
        ZOR_TRACE();
    return mainWindow_;
}

void CZorUiWinSession::SetMainWindow(pui::HWND window)
{
    // A second main window or a null one is traced, yet the new value is still stored.
    if (mainWindow_ || !window)
        ZOR_TRACE();
    mainWindow_ = window;
}

bool CZorUiWinSession::EnableAccelerators(bool enable)
{
    // The flag is the inverse of enable, and it is also what the call returns.
    acceleratorsSuspended_ = !enable;
    return acceleratorsSuspended_;
}
