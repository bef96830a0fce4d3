// A test fixture for code that posts calls to the main window: a main window
// made offscreen as the entry routine makes it, published in the main-window
// slot under the UI lock, over a callback that records every posted call.
// The window layer's loop delivers what was posted when the test asks.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "desktop/tests/MainWindowSlot.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Resource.h"
#include "testing/LeakCheck.h"
#include "testing/ui/UiLockMade.h"
#include "testing/ui/UiTesting.h"
#include "ui/Frame/Window/Window.h"
#include "ui/Frame/Window/WindowCallback.h"
#include "ui/Session/WinSession.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace qmde_test {

struct PostedCall {
    uint64_t code;
    // The posted object, held by the record alone once the call was delivered.
    CZorPtr<IZorBase> object;
};

class CPostedCallRecorder final : public CZorBaseImpl<CZorObject, IZorUiWindowCallback> {
public:
    void OnPostedCall(uint64_t code, IZorBase* object) override { calls.push_back({code, CZorPtr<IZorBase>(object)}); }

    std::vector<PostedCall> calls;

private:
    ~CPostedCallRecorder() override = default;
};

class PostingMainWindowTest : public ZorLeakChecked<UiLockMade> {
protected:
    PostingMainWindowTest()
        : session_(ZorNew<CZorUiWinSession>(zor::platform::ui::GetModuleHandleW(nullptr))),
          recorder_(ZorNew<CPostedCallRecorder>())
    {
        ZorUiWindowRecord record;
        record.callback.QueryFrom(recorder_->AsBase());
        record.x = 0;
        record.y = 0;
        record.resizable = true;
        record.main = true;
        ZorUiCreateWindow(record, window_);
        PublishMainWindow(window_.Get());
        zor::platform::ui::testing::RunUntilIdle();
    }

    ~PostingMainWindowTest() override
    {
        // Whatever is still queued reaches the recorder and goes with it.
        zor::platform::ui::testing::RunUntilIdle();
        PublishMainWindow(nullptr);
        if (window_)
            window_->Destroy();
        window_.Reset();
        // The main window's end asks the loop to quit; no loop runs here, so
        // the request is taken before it reaches another test.
        zor::platform::ui::testing::RunUntilIdle();
        zor::platform::ui::MSG quit;
        zor::platform::ui::PeekMessageW(&quit, nullptr, 0, 0, zor::platform::ui::PM_REMOVE);
        recorder_.Reset();
        session_.Reset();
        ZorProcessReferenceSet(ZorProcessReference::UiSession, nullptr);
    }

    // Runs the loop until it is idle; the calls delivered so far, in the
    // order they were posted.
    const std::vector<PostedCall>& DeliverPostedCalls()
    {
        zor::platform::ui::testing::RunUntilIdle();
        return recorder_->calls;
    }

    IZorUiWindow* MainWindow() const { return window_.Get(); }

private:
    CZorPtr<IZorUiWinSession> session_;
    CZorPtr<CPostedCallRecorder> recorder_;
    CZorPtr<IZorUiWindow> window_;
};

} // namespace qmde_test
