/*
 * Implements the main window's control for the state with no project open, holding the main
 * callback and window as queried interfaces. Each call forwards to one of them, and Detach drops
 * both so that later calls answer null or do nothing.
 */
#include "explorer/Project/EmptyControl/EmptyControl.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Values/String.h"

CZorPtr<IZorUiExpEmptyControl> CZorUiExpEmptyControl::Create(IZorBase* mainCallback, IZorBase* window)
{
    return ZorNew<CZorUiExpEmptyControl>(mainCallback, window);
}

// An argument that lacks the asked interface leaves its member null, the same state that Detach
// leaves behind.
CZorUiExpEmptyControl::CZorUiExpEmptyControl(IZorBase* mainCallback, IZorBase* window)
    : mainCallback_(CZorPtr<IZorUiExpMainCallback>::Query(mainCallback)),
      window_(CZorPtr<IZorUiWindow>::Query(window))
{
}

CZorPtr<IZorRc> CZorUiExpEmptyControl::OpenPath(const char16_t* path)
{
    if (!mainCallback_) {
        ZOR_TRACE();
        return nullptr;
    }
    // A successful open detaches this control on the way, so the call holds
    // its own reference to the main callback.
    const CZorPtr<IZorUiExpMainCallback> mainCallback = mainCallback_;
    return mainCallback->OpenPath(path);
}

void CZorUiExpEmptyControl::GetWindow(CZorPtr<IZorUiWindow>& out) { out = window_; }

void CZorUiExpEmptyControl::SetTitle(IZorString* title)
{
    if (window_)
        window_->SetText(title ? title->GetText() : u"");
}

// After this, OpenPath returns null without calling anything, GetWindow gives null and SetTitle
// does nothing.
void CZorUiExpEmptyControl::Detach()
{
    mainCallback_.Reset();
    window_.Reset();
}
