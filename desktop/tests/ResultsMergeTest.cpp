// What carried project results lead to: merge, stop and save.
#include "desktop/MainTree/Callback/ResultsMerge.h"

#include <gtest/gtest.h>

namespace {

TEST(ResultsMergeTest, OnlyFailedOrCompleteResultsAreMerged)
{
    struct Case {
        const char* name;
        QmdeCarriedResults carried;
        bool merge;
        QmdeRunAfterMerge run;
        bool saveNow;
    };
    using enum QmdeRunAfterMerge;
    const Case cases[] = {
        // Nothing carried: the run goes on, saved now and then.
        {"none", {false, false, false}, false, GoesOn, false},
        {"partial", {true, false, false}, false, GoesOn, false},
        {"failed", {true, true, false}, true, Stops, true},
        {"failed, though complete", {true, true, true}, true, Stops, true},
        // A complete merge that changes nothing lets the run look further.
        {"complete", {true, false, true}, true, StopsOnChange, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QmdeResultsMerge step = QmdeMergeOfProjectResults(c.carried);
        EXPECT_EQ(step.merge, c.merge);
        EXPECT_EQ(step.run, c.run);
        EXPECT_EQ(step.saveNow, c.saveNow);
    }
}

} // namespace
