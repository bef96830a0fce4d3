/*
 * Registers the framework's window class for a session: it readies the framework's control
 * classes, seeds a random generator, then tries names made of kPrefix and a random 64-bit suffix
 * until RegisterClassW accepts one or kMaxAttempts run out, leaving the suffix, name and atom in
 * the caller's record.
 */
#include "ui/Session/WinClass.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Values/Random/RandomSource.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Styles.h"
#include "platform/ui/WindowClass.h"
#include "ui/Frame/Window/WindowProc.h"

namespace pui = zor::platform::ui;

namespace {

// List view, tree view, bar, tab and cool-bar classes.
constexpr pui::DWORD kFrameworkControlClasses = 0x40f;
// The window background colour: system colour index 5, plus one.
constexpr std::uintptr_t kBackgroundValue = 6;

} // namespace

void XZorUiWinClass::Register(pui::HINSTANCE instance, ZorUiClassRegistration& registration)
{
    pui::INITCOMMONCONTROLSEX controls;
    controls.dwSize = sizeof(controls);
    controls.dwICC = kFrameworkControlClasses;
    if (!pui::InitCommonControlsEx(&controls))
        ZOR_TRACE();

    // Entropy is added to the source before the generator is taken from it.
    ZorRandomSource source;
    XZorRandWin::AddEntropy(source);
    CZorPtr<IZorRandomGenerator> generator;
    source.GetGenerator(generator);

    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
        registration.suffix = generator->Next64();
        XZorString::Builder name;
        XZorString::FromTextLength(name, kPrefix.data(), kPrefix.size());
        XZorString::AppendUnsigned(name, registration.suffix, 0);
        // The name is frozen into the record, which keeps its text alive while the class uses it
        // as lpszClassName.
        XZorString::Freeze(name, registration.name);

        pui::WNDCLASSW windowClass;
        windowClass.style = pui::CS_VREDRAW | pui::CS_HREDRAW;
        windowClass.lpfnWndProc = &ZorUiWindowProc;
        windowClass.hInstance = instance;
        windowClass.hCursor = pui::LoadCursorW(nullptr, pui::IDC_ARROW);
        windowClass.hbrBackground = reinterpret_cast<pui::HBRUSH>(kBackgroundValue);
        windowClass.lpszClassName = registration.name->GetText();
        registration.atom = pui::RegisterClassW(&windowClass);
        // An atom of 0 means the class was not registered, as when another class already has the
        // name, and the loop then tries a new suffix.
        if (registration.atom != 0)
            return;
    }
}
