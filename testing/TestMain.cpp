/*
 * Runs every test with private folders and a trace tripwire, exiting 2 when the folders cannot be
 * made.
 */
#include "testing/TestFolders.h"
#include "testing/TraceTripwire.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const zor::testing::IsolatedTestFolders folders;
    if (!folders.Ok())
        return 2;
    zor::testing::TraceTripwire tripwire;
    tripwire.WatchTests();
    return tripwire.Verdict(RUN_ALL_TESTS());
}
