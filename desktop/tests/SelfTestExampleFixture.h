// The offline self-test example as the build generated it, opened at a fixed
// now over a recording project control, with the project callback that
// generates its history and optimizes it.
#pragma once

#include "client/runtime/Execution/ProcessReaper.h"
#include "desktop/Examples/ExampleCatalogue.h"
#include "desktop/Examples/Examples.h"
#include "desktop/MainTree/Callback/ProjectCallback.h"
#include "desktop/tests/PriceLockMade.h"
#include "desktop/tests/ProjectCallbackDoubles.h"
#include "desktop/tests/SettingsFile.h"
#include "desktop/tests/TimerTicks.h"
#include "explorer/TreeView/TreeControl/TreeControl.h"
#include "platform/Text/CodePage.h"
#include "project/storage/Environment/ExecutionEnvironment.h"
#include "testing/LeakCheck.h"
#include "testing/desktop/OpenedProjectFile.h"
#include "testing/runtime/SelfTestPrices.h"
#include "testing/runtime/SelfTestSupport.h"
#include "testing/runtime/TestTime.h"

#include <gtest/gtest.h>

class SelfTestExampleFixture : public QmrtSelfTestFolder<ZorLeakChecked<qmde_test::PriceLockMade>> {
protected:
    // The fixture's SetUp: a fatal failure here skips the test.
    void OpenExample(int64_t workers)
    {
        QmrtSelfTestFolder::SetUp();
        ASSERT_FALSE(QmrtSaveCoreSize(workers));
        entry_ = QmdeFindExample(u"SelfTest_Generic");
        ASSERT_NE(entry_, nullptr);
        CZorPtr<IZorString> path;
        XQmdeExamples::GetExamplePath(entry_->wizardId, path);
        ASSERT_TRUE(path);
        project_ = QmdeOpenProjectFile(path->GetText());
        ASSERT_EQ(project_.error, "");
        control_->saveAnswer = true;
        callback_ = ZorNew<CQmdeProjectCallback>(static_cast<IZorUiExpProjectControl*>(control_.Get()), nullptr,
                                                 project_.storage.Get(), project_.factory.Get());
    }
    void TearDown() override
    {
        if (callback_ && callback_->HoldsRunProcess())
            callback_->StopRun();
        callback_.Reset();
        environment_.Reset();
        if (project_.storage)
            project_.storage->Clear();
        project_.storage.Reset();
        qmde_test::ForgetSettings();
        EXPECT_TRUE(QmrtWaitForReleasedProcesses(qmde_test::kReleasedProcessesTimeout));
        QmrtSelfTestFolder::TearDown();
    }

    CZorPtr<IZorStnKey> FirstOfClass(uint64_t classId)
    {
        CZorPtr<IZorArray> keys;
        XZorUiExpTreeControl::FindChildrenByClass(classId, true, project_.Top().Get(), keys);
        return keys && keys->GetCount() > 0 ? ZorArrayGetAs<IZorStnKey>(keys.Get(), 0) : nullptr;
    }
    void ExpectNoErrorBox()
    {
        for (const auto& [caption, text] : control_->errorBoxes)
            ADD_FAILURE() << zor::platform::Utf16ToUtf8(caption) << ": " << zor::platform::Utf16ToUtf8(text);
        control_->errorBoxes.clear();
    }

    const QmdeExampleEntry* entry_ = nullptr;
    // A fixed now; the example's history reaches its years back from it.
    const ZorScopedClock clock_{QmrtTestTime(2012, 3, 1, 12)};
    const CZorPtr<qmde_test::CCallbackControlRecorder> control_ = ZorNew<qmde_test::CCallbackControlRecorder>();
    QmdeOpenedProjectFile project_;
    CZorPtr<CQmdeProjectCallback> callback_;
    // Set by tests that read the environment's dates themselves.
    CZorPtr<IQmxxInterface> environment_;
};
