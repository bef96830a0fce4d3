// XQmdeBackgroungProject: carries the results of the background copy into
// the project tree once a run is done with the copy, tells whether the
// project tree has changed since the copy was taken, and removes the copy.
// Made on the caller's stack for one merge; it pushes nothing on the undo
// stack.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "desktop/MainTree/Callback/ProjectCallback.h"
#include "project/storage/Storage/StorageInterfaces.h"

#include <cstdint>

class XQmdeBackgroungProject {
public:
    static constexpr uint64_t kNoBackgroundElementSite = 0x8a8dae5e2db85585;
    static constexpr uint64_t kNoBackgroundTopSite = 0x6e87fbd1dd323ac6;
    static constexpr uint64_t kNoBackgroundProjectSite = 0x628de372c41f129d;
    static constexpr uint64_t kNoProjectTopSite = 0xb4222d20cca7622d;
    static constexpr uint64_t kNoStrategyKeySite = 0x2798179c4e9cdcb6;
    static constexpr uint64_t kNoStrategyNodeSite = 0x6ff8edef9b75cb45;

    explicit XQmdeBackgroungProject(CQmdeProjectCallback* callback);
    XQmdeBackgroungProject(const XQmdeBackgroungProject&) = delete;
    XQmdeBackgroungProject& operator=(const XQmdeBackgroungProject&) = delete;
    ~XQmdeBackgroungProject() = default;

    // Carries the strategy's results first, then the models' by position.
    // A failure stops where it is: what was carried stays carried and the
    // copy stays in the storage.
    [[nodiscard]] CZorPtr<IZorRc> Merge();

    // The run mode the inputs are built in; project results of the copy
    // replace it with their own.
    uint8_t Mode = 0;
    // Set by Merge when the project tree no longer describes what the run
    // computed.
    bool Changed = false;
    // The project tree keeps its strategy's results where the copy carries
    // none, as a run's first copy does, so long as every model's solutions
    // after the merge are the ones the tree holds now: the strategy's
    // results were computed from those, so they still hold. A merge without
    // it leaves the strategy with the copy's results, or none.
    bool KeepProjectResults = false;

private:
    CZorPtr<CQmdeProjectCallback> callback_;
    CZorPtr<IZorStnStorage> storage_;
};
