#include "testing/TestFolders.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const zor::testing::IsolatedTestFolders folders;
    if (!folders.Ok())
        return 2;
    return RUN_ALL_TESTS();
}
