// The model project opened as the explorer opens one: its tree under
// storage-root element 0, the application's class factory, and a project
// control that records what the callback asks of it.
#pragma once

#include "desktop/Application/ClassFactory.h"
#include "desktop/MainTree/Callback/ProjectCallback.h"
#include "desktop/MainTree/StorageRoot/StorageRoot.h"
#include "desktop/tests/ModelProject.h"
#include "desktop/tests/ProjectCallbackDoubles.h"
#include "explorer/MainWindow/CommandIds.h"

#include <gtest/gtest.h>

namespace qmde_test {

struct OpenModelProject {
    ModelProject p;
    CZorPtr<IZorIntegerMap> factory;
    const CZorPtr<CCallbackControlRecorder> control = ZorNew<CCallbackControlRecorder>();
    CZorPtr<CQmdeProjectCallback> callback;

    OpenModelProject()
    {
        EXPECT_FALSE(XQmdeStorageRoot::Init(Storage()));
        EXPECT_FALSE(XQmdeStorageRoot::GetProjectRootKey(Storage())->SetObject(p.project.Get()));
        QmdeBuildClassFactory(factory);
        callback = ZorNew<CQmdeProjectCallback>(static_cast<IZorUiExpProjectControl*>(control.Get()), nullptr,
                                                Storage(), factory.Get());
    }
    ~OpenModelProject()
    {
        callback.Reset();
        control->onSave = nullptr;
        control->onErrorBox = nullptr;
        control->window.Reset();
        control->shownProperty.Reset();
        control->shownKey.Reset();
    }
    OpenModelProject(const OpenModelProject&) = delete;
    OpenModelProject& operator=(const OpenModelProject&) = delete;

    IZorStnStorage* Storage() { return p.tree.Storage(); }
    // One tick of the main window's timer.
    bool Tick() { return callback->OnCommand(ZorUiExpCmdTimerTick, nullptr); }
};

} // namespace qmde_test
