// What the framework's tests share: a window callback that records what it
// is told and answers what the test sets, a counted object to hand around,
// and a fixture that holds a UI session for the test's windows.
#pragma once

#include "core/common/System/ProcessReferences.h"
#include "core/common/System/Synchronization/Mutex.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Resource.h"
#include "testing/LeakCheck.h"
#include "testing/ui/UiLockMade.h"
#include "ui/Font/FontInterfaces.h"
#include "ui/Frame/Window/Window.h"
#include "ui/Geometry/Point.h"
#include "ui/Session/WinSession.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CRecordingCallback : public CZorBaseImpl<CZorObject, IZorUiWindowCallback> {
public:
    std::vector<std::string> events;
    std::vector<std::pair<int64_t, int64_t>> downPoints;
    std::vector<std::pair<uint64_t, IZorBase*>> postedCalls;
    std::vector<uint64_t> commands;
    bool canClose = true;
    bool tracksActivation = false;
    int64_t minWidth = 0;
    int64_t minHeight = 0;
    std::function<void()> onTimer;
    std::function<void()> onCreate;
    bool handleCommands = true;

    void OnAttach(IZorUiWindow* window) override
    {
        events.push_back("attach");
        window_.Assign(window);
    }
    void OnCreate() override
    {
        events.push_back("create");
        if (onCreate)
            onCreate();
    }
    void OnDestroy() override { events.push_back("destroy"); }
    void OnDetach() override
    {
        events.push_back("detach");
        window_.Reset();
    }
    bool CanClose() override { return canClose; }
    void OnTimer() override
    {
        events.push_back("timer");
        if (onTimer)
            onTimer();
    }
    void OnLButtonDown(IZorUiPoint* point) override { downPoints.emplace_back(point->GetX(), point->GetY()); }
    void OnLButtonUp(IZorUiPoint*) override { events.push_back("up"); }
    bool OnCommand(uint64_t command) override
    {
        commands.push_back(command);
        return handleCommands;
    }
    void OnPostedCall(uint64_t code, IZorBase* object) override { postedCalls.emplace_back(code, object); }
    bool TracksActivation() override { return tracksActivation; }
    void GetMinMaxInfo(IZorUiWindow*, IZorUiPoint*, IZorUiPoint*, CZorPtr<IZorUiPoint>& newMinimum,
                       CZorPtr<IZorUiPoint>&) override
    {
        if (minWidth > 0)
            newMinimum = CZorUiPoint::New(minWidth, minHeight);
    }
    int64_t References() const noexcept { return CountWord(); }

private:
    CZorPtr<IZorUiWindow> window_;
};

// A counted object whose references the tests watch.
class CCountedThing final : public CZorBaseImpl<CZorObject> {
public:
    int64_t References() const noexcept { return CountWord(); }
};

// A font token without the window layer's font behind it.
class CNotAFont final : public CZorBaseImpl<CZorObject, IZorUiFont> {
public:
    uint64_t GetClassId() override { return 0x7e57f0e8; }

private:
    ~CNotAFont() override = default;
};

using UiLeakCheckTest = ZorLeakChecked<UiLockMade>;

// A UI session for the test's windows; the session slot is emptied at the end.
class UiSessionTest : public UiLeakCheckTest {
protected:
    UiSessionTest()
        : instance_(zor::platform::ui::GetModuleHandleW(nullptr)), session_(ZorNew<CZorUiWinSession>(instance_))
    {
    }
    ~UiSessionTest() override
    {
        session_.Reset();
        ZorProcessReferenceSet(ZorProcessReference::UiSession, nullptr);
    }

    // A main-style top-level window (not the program's main window) of the
    // given client-independent size.
    CZorPtr<IZorUiWindow> NewWindow(CRecordingCallback* callback, int64_t width = 300, int64_t height = 200,
                                    bool main = false)
    {
        ZorUiWindowRecord record;
        record.callback.Assign(callback);
        record.x = 40;
        record.y = 40;
        record.width = width;
        record.height = height;
        record.resizable = true;
        record.main = main;
        CZorPtr<IZorUiWindow> window;
        ZorUiCreateWindow(record, window);
        return window;
    }

    static zor::platform::ui::HWND Handle(const CZorPtr<IZorUiWindow>& window)
    {
        auto frame = CZorPtr<IZorUiWinFrame>::Query(window);
        return frame ? frame->GetHwnd() : nullptr;
    }

    zor::platform::ui::HINSTANCE instance_;
    CZorPtr<IZorUiWinSession> session_;
};

// Registers a dialog template in the program's resources once per process:
// later calls for the same id keep the first. The font is the program's
// usual 8-point "MS Shell Dlg".
inline bool AddTestDialog(uint16_t id, zor::platform::ui::DWORD style,
                          std::vector<zor::platform::ui::DialogItemTemplate> items, int cx = 200, int cy = 120)
{
    namespace pui = zor::platform::ui;
    const pui::HINSTANCE instance = pui::GetModuleHandleW(nullptr);
    if (pui::FindResourceData(instance, pui::ResourceKind::Dialog, id))
        return true;
    auto dialog = std::make_shared<pui::DialogTemplate>();
    dialog->cx = cx;
    dialog->cy = cy;
    dialog->pointSize = 8;
    dialog->face = u"MS Shell Dlg";
    dialog->style = style;
    dialog->items = std::move(items);
    return pui::AddResource(instance, pui::ResourceKind::Dialog, id, dialog);
}
