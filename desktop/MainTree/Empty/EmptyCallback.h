// CQmdeEmptyCallback: the controller of the main window while no project is
// open. It gives the pane its menu, opens the new-project template and the
// maker's web pages; every other command is left to the explorer.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "explorer/MainWindow/MainWindowInterfaces.h"
#include "explorer/Project/EmptyControlInterfaces.h"

#include <cstdint>

class CQmdeEmptyCallback final : public CZorBaseImpl<CZorObject, IZorUiExpEmptyCallback> {
public:
    static constexpr uint64_t kClassId = 0x8b6b07ab9f73d3b7;

    // The control is kept when it answers IZorUiExpEmptyControl.
    explicit CQmdeEmptyCallback(IZorBase* control);

    uint64_t GetClassId() override { return kClassId; }

    uint64_t GetMenuId() override;
    // Answers no command: the explorer's state stands.
    void GetCommandState(uint64_t /*command*/, ZorUiCommandState& /*state*/) override {}
    // Posts the examples command once per process while the start-up
    // setting is on.
    void OnActivated() override;
    bool OnCommand(uint64_t command) override;
    void OnPostedCall(uint64_t /*code*/, IZorBase* /*object*/) override {}

private:
    ~CQmdeEmptyCallback() override = default;

    // Opens the new-project template; a failure shows the example-open box.
    bool OpenNewProject();
    // Runs the examples wizard and opens what was chosen.
    void OpenExample();

    CZorPtr<IZorUiExpEmptyControl> control_;
};

// Tests only: whether a controller has started the examples wizard in this
// process, and forgetting it.
bool QmdeExamplesWizardStarted();
void QmdeResetExamplesWizardStarted();
