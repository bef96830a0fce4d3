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
    };
    using enum QmdeRunAfterMerge;
    const Case cases[] = {
        // Nothing carried: the run goes on, saved now and then.
        {"none", {false, false, false}, false, GoesOn},
        {"partial", {true, false, false}, false, GoesOn},
        {"failed", {true, true, false}, true, Stops},
        {"failed, though complete", {true, true, true}, true, Stops},
        // A complete merge that changes nothing lets the run look further.
        {"complete", {true, false, true}, true, StopsOnChange},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QmdeResultsMerge step = QmdeMergeOfProjectResults(c.carried);
        EXPECT_EQ(step.merge, c.merge);
        EXPECT_EQ(step.run, c.run);
    }
}

} // namespace
