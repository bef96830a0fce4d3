// The twenty dialog procedures of wizard pages and their pending slots. The
// sheet makes a page long after the wizard was described, so each page
// position has a procedure of its own that finds the page's procedure object
// in its slot on the page's first message.
#pragma once

#include "core/common/Object/Ptr.h"
#include "platform/ui/Dialog.h"
#include "ui/Frame/Window/WinProcedure.h"

#include <cstddef>

inline constexpr std::size_t ZorUiWizardMaxPages = 20;

// The slot of page position 0 to 19.
CZorPtr<IZorUiWinProcedure>& ZorUiWizardPageSlot(std::size_t position);
// The procedure of page position 0 to 19.
zor::platform::ui::DLGPROC ZorUiWizardPageProcedure(std::size_t position);

#define ZOR_UI_WIZARD_PAGE_PROC(n)                                                                                   \
    zor::platform::ui::INT_PTR ZorUiWizardPageProc##n(zor::platform::ui::HWND window, zor::platform::ui::UINT message, \
                                                      zor::platform::ui::WPARAM wParam, zor::platform::ui::LPARAM lParam)
ZOR_UI_WIZARD_PAGE_PROC(1);
ZOR_UI_WIZARD_PAGE_PROC(2);
ZOR_UI_WIZARD_PAGE_PROC(3);
ZOR_UI_WIZARD_PAGE_PROC(4);
ZOR_UI_WIZARD_PAGE_PROC(5);
ZOR_UI_WIZARD_PAGE_PROC(6);
ZOR_UI_WIZARD_PAGE_PROC(7);
ZOR_UI_WIZARD_PAGE_PROC(8);
ZOR_UI_WIZARD_PAGE_PROC(9);
ZOR_UI_WIZARD_PAGE_PROC(10);
ZOR_UI_WIZARD_PAGE_PROC(11);
ZOR_UI_WIZARD_PAGE_PROC(12);
ZOR_UI_WIZARD_PAGE_PROC(13);
ZOR_UI_WIZARD_PAGE_PROC(14);
ZOR_UI_WIZARD_PAGE_PROC(15);
ZOR_UI_WIZARD_PAGE_PROC(16);
ZOR_UI_WIZARD_PAGE_PROC(17);
ZOR_UI_WIZARD_PAGE_PROC(18);
ZOR_UI_WIZARD_PAGE_PROC(19);
ZOR_UI_WIZARD_PAGE_PROC(20);
