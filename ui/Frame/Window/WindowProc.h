// The framework's two system-level procedures, the binding of a window to its
// procedure object and the slot through which a creator hands the procedure
// to the window it is about to create.
#pragma once

#include "core/common/Object/Ptr.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Types.h"
#include "ui/Frame/Window/WinProcedure.h"

#include <string_view>

// The window property whose value is the bound procedure (one reference).
inline constexpr std::u16string_view ZorUiProcedureProperty = u"ZORPROPGE411B115C616E4";

// The window class's procedure.
zor::platform::ui::LRESULT ZorUiWindowProc(zor::platform::ui::HWND window, zor::platform::ui::UINT message,
                                           zor::platform::ui::WPARAM wParam, zor::platform::ui::LPARAM lParam);
// The procedure of modal dialogs, panels and wizard pages.
zor::platform::ui::INT_PTR ZorUiDialogProc(zor::platform::ui::HWND window, zor::platform::ui::UINT message,
                                           zor::platform::ui::WPARAM wParam, zor::platform::ui::LPARAM lParam);

// Binds and dispatches; after WM_NCDESTROY unbinds. Answers the dispatch code.
int ZorUiDispatchWindowMessage(zor::platform::ui::HWND window, zor::platform::ui::UINT message,
                               zor::platform::ui::WPARAM wParam, zor::platform::ui::LPARAM lParam, int64_t& result);

// The window's bound procedure; an unbound window takes the pending one.
void ZorUiFindWindowProcedure(zor::platform::ui::HWND window, CZorPtr<IZorUiWinProcedure>& out);

// The procedure the next window created on the UI thread binds on its first
// message. The slot holds a reference of its own; every creator clears it
// once its system call has returned, so that no later window can bind a
// procedure whose window was never made.
CZorPtr<IZorUiWinProcedure>& ZorUiPendingProcedure();
// Stores a procedure, tracing one that is still there.
void ZorUiSetPendingProcedure(IZorUiWinProcedure* procedure);
// Empties the slot, tracing a procedure that was never bound.
void ZorUiClearPendingProcedure();
